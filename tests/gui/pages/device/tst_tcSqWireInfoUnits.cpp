// The Wire Info page in the main window with emulated units 5 and 7: the wire details the units
// report (messages 92 and 91, pushed by the test), what the tables show of them, reports of the
// other unit, and the saved file as Python's csv module reads it.
#include "gui/pages/device/tcSqWireInfoDlg.h"

#include "common/core/DeviceMessages.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/SignalId.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbColumn.h"
#include "gui/db/tcDbController.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/widgets/tcModelWireInfo.h"
#include "gui/widgets/tcWireInfoTableView.h"
#include "tests/support/PythonCsv.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcWindowTestCase.h"

#include <QAbstractItemModelTester>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

namespace {

using Sets = tcK7TabSets;
using tEntries = std::vector<tcIddK7Gui::tcWireInfoEntry>;

constexpr int kUnit = 5;
constexpr int kOtherUnit = 7;

// Encodes one message of a wire report. The replace flag follows `first`, so only the opening
// message of a report asks for what was held before to be replaced. Each entry is card, circuit
// and details: {0, 1, "=desk"} puts "=desk" on card 0, circuit 1.
std::vector<uint8_t> WireInfo(bool first, bool last, const tEntries& entries)
{
    tcIddK7Gui::tcWireInfo info;
    info.firstChunk = first;
    info.lastChunk = last;
    info.replace = first;
    info.entries = entries;
    std::vector<uint8_t> body;
    info.Encode(body);
    return body;
}

// Each record of the file as Python's csv module reads it: "count|type|circuit|details|assigned".
QStringList ReadByPython(const QString& path)
{
    // A failure of the reader comes back as the only record, so the caller's comparison prints its
    // text. The field count leads each record because a comma left unquoted would split a field
    // and raise the count, and value() gives an empty string where a record is too short.
    QList<QStringList> rows;
    const QString failure = ReadCsvByPython(path, rows);
    if (!failure.isEmpty())
        return {failure};
    QStringList records;
    for (const QStringList& r : rows)
        records << QStringList{QString::number(r.size()), r.value(2), r.value(4), r.value(5),
                               r.value(r.size() - 1)}
                       .join('|');
    return records;
}

} // namespace

class tst_tcSqWireInfoUnits : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup() { Stop(); }

    void detailsReportedAndSaved();

private:
    tcSqWireInfoDlg& Page() const { return TrellPage<tcSqWireInfoDlg>(Sets::kWireInfoPage); }
    tcWireInfoTableView& Table(const char* name) const
    {
        return *Child<tcWireInfoTableView>(Page(), name);
    }
    // The tests take the column's visibility as the sign that a report has reached this table; it
    // starts hidden.
    bool DetailsShown(const char* table) const
    {
        return !Table(table).isColumnHidden(tcModelWireInfo::kColDetails);
    }
    // The model's row of card 0 and the circuit; null when there is none.
    const tcWireInfoRow* Row(const char* table, int circuit) const
    {
        // The pointer leads into the model's own rows, so it holds only until the page refills.
        // Callers look the row up again after each wait.
        for (const tcWireInfoRow& row : Table(table).Model()->Rows())
            if (row.card == 0 && row.circuit == circuit)
                return &row;
        return nullptr;
    }
};

void tst_tcSqWireInfoUnits::init()
{
    // The window must be up first, since the units are started against its hub. Unit 5 is selected
    // only once both units run.
    QVERIFY(StartWindow());
    // Unit 5's sources: "In 1" mono on circuit 0, "In 2" stereo on circuits 1 and 2.
    tcEmulatedTrellConfig config = tcWindowTestFixture::UnitConfig(kUnit, "Studio, A");
    config.sourceWidths = {1, 2};
    config.destinationCount = 2;
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), config));
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(),
                                           tcWindowTestFixture::UnitConfig(kOtherUnit, "Other")));

    QVERIFY(SelectUnit(kUnit));
    m_window->tab_sets().set_widget(Sets::kTrellSet)->setCurrentWidget(&Page());
    // The units' signals reach the page through the event loop, so "In 1" on circuit 0 shows that
    // the table has been filled and a test may begin.
    QVERIFY(tcWindowTestFixture::WaitFor([this] {
        const tcWireInfoRow* row = Row("tableView_src", 0);
        return row != nullptr && row->assigned == QLatin1String("In 1");
    }));
}

void tst_tcSqWireInfoUnits::detailsReportedAndSaved()
{
    const auto mode = QAbstractItemModelTester::FailureReportingMode::QtTest;
    // The view sits on a proxy over the page's model. Both get a tester that lives to the end of
    // the test, so a wrong model signal during any later refill fails the test.
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(Table("tableView_src").model());
    QVERIFY(proxy != nullptr);
    QAbstractItemModelTester sourcesTester(proxy->sourceModel(), mode);
    QAbstractItemModelTester proxyTester(proxy, mode);
    QVERIFY(!DetailsShown("tableView_src"));
    QVERIFY(!DetailsShown("tableView_dst"));

    // A second source on the wire of "In 1", as another operator's wizard would store it.
    tcSrcSignal extra;
    // Channel {0, 0} is the wire "In 1" already uses. Storing the signal does not refill the
    // table, which makes it a marker: the row reads "In 1, Extra" only after the next refill.
    extra.id = MakeSigId(kUnit, kSigDevTrell, 0, 40);
    extra.width = 1;
    extra.SetName("Extra");
    extra.channels[0] = {0, 0};
    QVERIFY(tcDbController::GetInstance().AddSignal(kDbDirSource, extra));

    // The other unit's report changes nothing on unit 5's page.
    QSignalSpy srcReports(m_app->hub(), &tcSquareManager::sig_square_update_wire_info_src);
    QVERIFY(m_emulator->Send(kOtherUnit, kMsgWireInfoSrc, WireInfo(true, true, {{0, 0, "x"}})));
    QVERIFY(srcReports.wait(10000));
    QCOMPARE(srcReports.at(0).at(0).toInt(), kOtherUnit);
    QVERIFY(!DetailsShown("tableView_src"));
    // A refill caused by unit 7's report would have brought in "Extra" here as well.
    QCOMPARE(Row("tableView_src", 0)->assigned, QStringLiteral("In 1"));

    // Unit 5 reports in two messages; the page refills once the last has arrived.
    QVERIFY(m_emulator->Send(kUnit, kMsgWireInfoSrc, WireInfo(true, false, {{0, 0, "a,b"}})));
    QVERIFY(m_emulator->Send(kUnit, kMsgWireInfoSrc,
                             WireInfo(false, true, {{0, 1, "*no lock"}, {0, 2, "say \"hi\""}})));
    // Only the closing message is marked last. Once the column shows, entries from both messages
    // must be there: "a,b" from the first and the circuit 1 row from the second.
    QVERIFY(tcWindowTestFixture::WaitFor([this] { return DetailsShown("tableView_src"); }));
    QCOMPARE(Row("tableView_src", 0)->assigned, QStringLiteral("In 1, Extra"));
    QCOMPARE(Row("tableView_src", 0)->details, QStringLiteral("a,b"));
    const tcModelWireInfo& sources = *Table("tableView_src").Model();
    // Subtracting the start of the rows gives the row number in the source model. It must not be
    // used on the proxy, whose order may differ. Circuit 1, with "*no lock", is expected red in
    // the assigned column.
    const int red = int(Row("tableView_src", 1) - sources.Rows().data());
    QCOMPARE(sources.index(red, tcModelWireInfo::kColAssigned).data(Qt::BackgroundRole),
             QVariant(QBrush(QColor(240, 0, 0))));
    QVERIFY(!DetailsShown("tableView_dst"));

    // A leading "=" would be taken as a formula by a spreadsheet program, so this entry tests how
    // the saved file writes it.
    QVERIFY(m_emulator->Send(kUnit, kMsgWireInfoDst, WireInfo(true, true, {{0, 1, "=desk"}})));
    QVERIFY(tcWindowTestFixture::WaitFor([this] { return DetailsShown("tableView_dst"); }));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("wires.csv"));
    // The path is queued before the click, because the file chooser is answered while the click is
    // handled.
    m_fixture.m_asker->m_files << path;
    QTest::mouseClick(Child<QPushButton>(Page(), "pushButton_saveBoth"), Qt::LeftButton);
    QStringList expected = {QStringLiteral("10|Type|Circuit|Details|Assigned")};
    // One file holds both tables, sources first, each in the order of its model's rows. Hence the
    // expected records come from the models and not from the sorted view.
    for (const auto& [table, type] :
         {std::pair{"tableView_src", "Src"}, {"tableView_dst", "Dst"}}) {
        for (const tcWireInfoRow& row : Table(table).Model()->Rows()) {
            // The saved field has an apostrophe in front of the equals sign: "=desk" is expected
            // as "'=desk". The model keeps the plain text.
            const QString details =
                row.details.startsWith('=') ? QLatin1Char('\'') + row.details : row.details;
            // Details and assigned go in with a single arg() call, so a "%4" inside the details
            // would not be taken for a place marker.
            expected << QStringLiteral("10|%1|%2|%3|%4")
                            .arg(type)
                            .arg(row.circuit)
                            .arg(details, row.assigned);
        }
    }
    const QStringList records = ReadByPython(path);
    QCOMPARE(records, expected);
    // These records are spelled out because `expected` is built from the same models the page
    // saves, and an error in a model would appear on both sides. The count stays 10 although "a,b"
    // holds a comma.
    QVERIFY(records.contains(QStringLiteral("10|Src|0|a,b|In 1, Extra")));
    const QStringList deskRow = records.filter(QStringLiteral("|Dst|1|"));
    QCOMPARE(deskRow.size(), 1);
    QCOMPARE(deskRow.at(0).section('|', 0, 3), QStringLiteral("10|Dst|1|'=desk"));
    QVERIFY(m_fixture.m_asker->m_boxes.isEmpty());

    m_window->resize(1200, 700);
    // Lets the layout take up the new size before the picture is taken.
    QApplication::processEvents();
    QVERIFY(Page().grab().save(QCoreApplication::applicationDirPath() + "/wire-info-units.png"));
}

// The class is declared in this source file, so its moc output has to be included after it.
QTEST_MAIN(tst_tcSqWireInfoUnits)
#include "tst_tcSqWireInfoUnits.moc"
