/*
 * Drives the Wire Info page without a network: init() puts one unit's circuits, wire details and
 * signals into a fake hub reader and the test database, then builds the page over them and reloads
 * it. The tests read the result through the page's tables, call its report slots, click rows and
 * press the save buttons. Files and message boxes go through a scripted asker, which takes its
 * answers beforehand and records what it was asked. Saved files are read back by Python's csv
 * module, so the quoting is judged by an independent reader. Database, asker and page are set up
 * afresh for each test, while the temporary folder is shared by all of them.
 */
#include "gui/pages/device/tcSqWireInfoDlg.h"

#include "common/core/SignalId.h"
#include "common/platform/PlainFile.h"
#include "gui/comm/tcSquare.h"
#include "gui/widgets/tcModelWireInfo.h"
#include "gui/widgets/tcWireInfoTableView.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/PythonCsv.h"
#include "tests/support/WriterlessFifo.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScreenChecks.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

constexpr int kUnit = 5;
constexpr int kOtherUnit = 7;
// The directions as the signal table stores them; the two table views report the same numbers from
// Direction().
constexpr uint32_t kSources = 1;
constexpr uint32_t kDestinations = 0;

uint32_t Id(uint32_t number)
{
    return MakeSigId(kUnit, kSigDevTrell, 0, number);
}

// A mono signal of unit 5 on card 0 and the circuit.
template <class tRecord>
bool AddSignal(uint32_t direction, uint32_t number, const char* name, uint16_t circuit)
{
    // A width of 1 goes with a single filled channel, given as card and circuit. Callers check the
    // result, because a signal that was not stored would make its circuit look free.
    tRecord record;
    record.id = Id(number);
    record.width = 1;
    record.SetName(name);
    record.channels[0] = {0, circuit};
    return DbTest::Db().AddSignal(direction, record);
}

// The file as Python's csv module reads it: per record its field count, its type and its
// details, as "count|type|details".
QStringList ReadByPython(const QString& path)
{
    // If Python cannot read the file, the failure text comes back as the sole entry, so the
    // caller's comparison fails and prints the reason.
    QList<QStringList> rows;
    const QString failure = ReadCsvByPython(path, rows);
    if (!failure.isEmpty())
        return {failure};
    QStringList records;
    // value() gives an empty text for a missing field, so a short record shows up by its count
    // instead of stopping the test. Line breaks inside a field are written as a backslash and n:
    // the details "*dead", line break, "line" become "10|Src|*dead\nline" on one line. Type and
    // details go into one arg() call, so a percent sign in the first cannot be taken for a place
    // marker.
    for (const QStringList& r : rows)
        records << QStringLiteral("%1|%2|%3")
                       .arg(r.size())
                       .arg(r.value(2), QString(r.value(5)).replace('\n', "\\n"));
    return records;
}

} // namespace

// The Wire Info page over the system database and a hub's face without links: its form, the
// tables it fills and refills, what a row click shows, and the three saves with the file that
// Python's csv module reads back.
class tst_tcSqWireInfoDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup();

    void formAndFirstFill();
    void reportsRefillOnlyTheCurrentUnit();
    void rowClicks_data();
    void rowClicks();
    void saves_data();
    void saves();
    void cancelledSaveWritesNothing();
    void unwritableFileIsReported();
    void fifoIsRefusedAtOnce();
    void pageImage();

private:
    tcWireInfoTableView& Table(const char* name) const
    {
        return *Child<tcWireInfoTableView>(*m_page, name);
    }
    QPushButton& Button(const char* name) const { return *Child<QPushButton>(*m_page, name); }
    // The circuits of the table's rows as shown, joined by " ".
    QString Circuits(const char* table) const
    {
        // Goes through the model set on the view, so the order is the one on the screen.
        const QAbstractItemModel& model = *Table(table).model();
        QStringList circuits;
        for (int row = 0; row < model.rowCount(); ++row)
            circuits << model.index(row, tcModelWireInfo::kColCircuit).data().toString();
        return circuits.join(' ');
    }

    tcDbFixture m_fixture;
    tcTestPrefs m_prefs;
    tcFakeHubReader m_units;
    std::unique_ptr<tcScriptedAsker> m_asker;
    // The page in a tab set, as the main window holds it.
    std::unique_ptr<QTabWidget> m_tabs;
    // Owned by m_tabs once init() has added it as a tab; the pointer is stale from cleanup() until
    // the next init().
    tcSqWireInfoDlg* m_page = nullptr;
    QTemporaryDir m_folder;
};

void tst_tcSqWireInfoDlg::init()
{
    m_fixture.Reset();
    // Set outright, so the tests do not depend on how the flag stood before.
    m_fixture.m_app.set_sig_dotted(false);
    // The page takes its data folder from these preferences, which saves() relies on for the
    // proposed paths.
    m_fixture.m_app.m_prefs = &m_prefs.Prefs();
    // Unit 5 of type 5 with three source and two destination circuits; "Mic A" and "Mic B" share
    // source circuit 0, "Spk" uses destination circuit 1.
    tcIddK7Gui::tcTrellAnnounce announce = TestAnnouncement(kUnit);
    announce.info.inputCircuits = 3;
    announce.info.outputCircuits = 2;
    tcSquare& unit = m_units.AddUnit(announce);
    // The comma in the name, the comma in the details of circuit 1 and the line break in those of
    // circuit 2 each force the CSV writer to quote. Circuit 0 is left without details, and no
    // destination has any.
    unit.SetName(QStringLiteral("Studio, A"));
    unit.State().srcWireInfo[{0, 1}] = "a,b";
    unit.State().srcWireInfo[{0, 2}] = "*dead\nline";
    m_units.AddUnit(kOtherUnit);
    // Chosen before the page is built and reloaded, because the page shows the current unit.
    m_units.SetCurrentSquareId(kUnit);
    QVERIFY(AddSignal<tcSrcSignal>(kSources, 1, "Mic A", 0));
    QVERIFY(AddSignal<tcSrcSignal>(kSources, 2, "Mic B", 0));
    QVERIFY(AddSignal<tcDstSignal>(kDestinations, 3, "Spk", 1));

    m_asker = std::make_unique<tcScriptedAsker>();
    m_tabs = std::make_unique<QTabWidget>();
    // Created without a parent; addTab() below hands it to the tab widget, which deletes it.
    m_page = new tcSqWireInfoDlg(TestPageContext(m_units, m_fixture.m_app));
    m_tabs->addTab(m_page, QStringLiteral("Wire Info"));
    // Shown so that the cells have a place on the screen for the row clicks.
    m_tabs->show();
    m_page->Reload();
}

void tst_tcSqWireInfoDlg::cleanup()
{
    // The page goes first, so it is gone before the asker is deleted.
    m_tabs.reset();
    m_asker.reset();
}

void tst_tcSqWireInfoDlg::formAndFirstFill()
{
    QCOMPARE(m_page->windowTitle(), QStringLiteral("Wire Info"));
    QCOMPARE(Child<QGroupBox>(*m_page, "groupBox")->title(), QStringLiteral("Sources"));
    QCOMPARE(Child<QGroupBox>(*m_page, "groupBox_2")->title(), QStringLiteral("Destinations"));
    QCOMPARE(Button("pushButton_saveSrc").text(), QStringLiteral("Save Source Info..."));
    QCOMPARE(Button("pushButton_saveDst").text(), QStringLiteral("Save Destination Info..."));
    QCOMPARE(Button("pushButton_saveBoth").text(), QStringLiteral("Save Wire Info..."));
    QCOMPARE(Table("tableView_src").Direction(), 1);
    QCOMPARE(Table("tableView_dst").Direction(), 0);

    // There is one row for each circuit the unit announced, 3 and 2, whether a signal uses it or
    // not.
    QCOMPARE(Circuits("tableView_src"), QStringLiteral("0 1 2"));
    QCOMPARE(Circuits("tableView_dst"), QStringLiteral("0 1"));
    const QAbstractItemModel& sources = *Table("tableView_src").model();
    // Both signals on circuit 0 share its one row, joined by a comma.
    QCOMPARE(sources.index(0, tcModelWireInfo::kColAssigned).data().toString(),
             QStringLiteral("Mic A, Mic B"));
    // Row 2 is the one whose details begin with an asterisk, and it alone is checked for the red
    // background.
    QCOMPARE(sources.index(2, tcModelWireInfo::kColDetails).data(Qt::BackgroundRole),
             QVariant(QBrush(QColor(240, 0, 0))));
    // The unit reported source details only.
    QVERIFY(!Table("tableView_src").isColumnHidden(tcModelWireInfo::kColDetails));
    QVERIFY(Table("tableView_dst").isColumnHidden(tcModelWireInfo::kColDetails));
}

void tst_tcSqWireInfoDlg::reportsRefillOnlyTheCurrentUnit()
{
    // Changes the unit's state without telling the page, so the table has to stay as it was until
    // a fitting report comes.
    m_units.Square(kUnit)->State().dstWireInfo[{0, 0}] = "new";
    const tcModelWireInfo& destinations = *Table("tableView_dst").Model();

    // One report names the wrong unit and the other the wrong direction; neither may refill the
    // destinations.
    m_page->slot_update_wire_info_gui_dst(kOtherUnit);
    m_page->slot_update_wire_info_gui_src(kUnit);
    QVERIFY(Table("tableView_dst").isColumnHidden(tcModelWireInfo::kColDetails));
    // Rows() counts one further than the circuits here: the detail set for card 0, circuit 0 is
    // expected in entry 1.
    QCOMPARE(destinations.Rows().at(1).details, QString());

    // The first report shows the column.
    m_page->slot_update_wire_info_gui_dst(kUnit);
    QVERIFY(!Table("tableView_dst").isColumnHidden(tcModelWireInfo::kColDetails));
    QCOMPARE(destinations.Rows().at(1).details, QStringLiteral("new"));
}

// The kind is 0 for a source, 1 for a destination and 2 for a unit, where the id is the unit's
// number. The casts on kUnit are needed because a value must have exactly the type of its column.
void tst_tcSqWireInfoDlg::rowClicks_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("kind");
    QTest::addColumn<uint32_t>("id");

    // Circuit 0 carries Mic A and Mic B; the click reports the first of them, id 1.
    QTest::newRow("used source") << "tableView_src" << 0 << 0 << Id(1);
    QTest::newRow("free source: the unit") << "tableView_src" << 1 << 2 << uint32_t(kUnit);
    QTest::newRow("used destination") << "tableView_dst" << 1 << 1 << Id(3);
    QTest::newRow("free destination: the unit") << "tableView_dst" << 0 << 2 << uint32_t(kUnit);
}

void tst_tcSqWireInfoDlg::rowClicks()
{
    QFETCH(QString, table);
    QFETCH(int, row);
    QFETCH(int, kind);
    QFETCH(uint32_t, id);

    // The spy has to be connected before the click, or the signal goes by unseen.
    QSignalSpy shown(m_page, &tcSqWireInfoDlg::sig_show_details);
    tcWireInfoTableView& view = Table(table.toLatin1().constData());
    const QRect cell = view.visualRect(view.model()->index(row, tcModelWireInfo::kColWire));
    // The click goes to the viewport, since item views take mouse events there and visualRect() is
    // given in its coordinates.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.at(0).at(0).toInt(), kind);
    QCOMPARE(shown.at(0).at(1).toUInt(), id);
}

void tst_tcSqWireInfoDlg::saves_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QStringList>("records");

    // Records are written as ReadByPython() returns them; each has ten fields, including the ones
    // left empty.
    const QString header = QStringLiteral("10|Type|Details");
    const QStringList sources = {"10|Src|", "10|Src|a,b", "10|Src|*dead\\nline"};
    const QStringList destinations = {"10|Dst|", "10|Dst|"};
    QTest::newRow("sources") << "pushButton_saveSrc"
                             << "/wireInfoSrc.csv" << QStringList{header} + sources;
    QTest::newRow("destinations") << "pushButton_saveDst"
                                  << "/wireInfoDst.csv" << QStringList{header} + destinations;
    // Six records in all: one header, three sources and two destinations, with no second header
    // between the tables.
    QTest::newRow("both: one header, sources, then destinations")
        << "pushButton_saveBoth"
        << "/wireInfo.csv" << QStringList{header} + sources + destinations;
}

void tst_tcSqWireInfoDlg::saves()
{
    QFETCH(QString, button);
    QFETCH(QString, proposed);
    QFETCH(QStringList, records);

    // A file from before is replaced, not added to.
    const QString path = m_folder.filePath(QStringLiteral("saved.csv"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old line\n");
    // Closed so that the old text is on disk before the page writes to the same path.
    old.close();
    // The asker hands out this path when the page asks where to save.
    m_asker->m_files << path;
    QTest::mouseClick(&Button(button.toLatin1().constData()), Qt::LeftButton);

    QCOMPARE(m_asker->m_fileCaptions, QStringList{"Save As..."});
    // The proposal is a full path in the data folder, for example that folder followed by
    // "/wireInfoSrc.csv"; the file itself goes to the path chosen.
    QCOMPARE(m_asker->m_fileFolders, QStringList{m_prefs.Prefs().GetDataFolder() + proposed});
    QCOMPARE(m_asker->m_fileFilters, QStringList{"CSV files (*.csv)"});
    // The whole list is compared, so the old line would be noticed if it were still there.
    QCOMPARE(ReadByPython(path), records);
    QVERIFY(m_asker->m_boxes.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readLine().startsWith("Trell Id,Trell Name,Type,Card,Circuit,Details,"));
    // The raw text is looked at too: the unit's name must stand in quotes because of its comma.
    QVERIFY(file.readLine().startsWith("5,\"Studio, A\","));
}

void tst_tcSqWireInfoDlg::cancelledSaveWritesNothing()
{
    // No path is queued in m_files, so each of the three questions is answered as if the operator
    // had cancelled.
    const QStringList before = QDir(m_prefs.Prefs().GetDataFolder()).entryList(QDir::Files);
    for (const char* button : {"pushButton_saveSrc", "pushButton_saveDst", "pushButton_saveBoth"})
        QTest::mouseClick(&Button(button), Qt::LeftButton);
    QCOMPARE(m_asker->m_fileCaptions.size(), 3);
    // Compares file names; the questions are counted first, so the check cannot pass merely
    // because the buttons did nothing.
    QCOMPARE(QDir(m_prefs.Prefs().GetDataFolder()).entryList(QDir::Files), before);
    QVERIFY(m_asker->m_boxes.isEmpty());
}

void tst_tcSqWireInfoDlg::unwritableFileIsReported()
{
    // The folder "missing" is not created, so opening the file fails whatever rights the test runs
    // with.
    const QString path = m_folder.filePath(QStringLiteral("missing/wires.csv"));
    m_asker->m_files << path;
    QTest::mouseClick(&Button("pushButton_saveBoth"), Qt::LeftButton);
    // One box is expected although two tables were to be saved.
    QCOMPARE(m_asker->m_boxes.size(), 1);
    QCOMPARE(m_asker->LastBox().kind, tcAsker::teBox::Warning);
    QCOMPARE(m_asker->LastBox().text, QStringLiteral("Could not write %1.").arg(path));
}

// A FIFO without a reader chosen to save both tables to: refused at once with a box naming it,
// left in place.
void tst_tcSqWireInfoDlg::fifoIsRefusedAtOnce()
{
    // Opening a FIFO for writing normally blocks until a reader comes, so a page that simply
    // opened the path would hang the test here.
    const tcWriterlessFifo fifo(m_folder.filePath(QStringLiteral("fifo.csv")));
    QVERIFY(fifo.IsMade());
    m_asker->m_files << fifo.Path();
    QTest::mouseClick(&Button("pushButton_saveBoth"), Qt::LeftButton);
    QVERIFY(!fifo.Released());
    QVERIFY(fifo.IsInPlace());
    // The expected text comes from NotPlainSaveText() itself, so this pins the path that is named
    // and the number of boxes, not the wording.
    QCOMPARE(m_asker->BoxTexts(), QStringList{NotPlainSaveText(fifo.Path())});
    QCOMPARE(m_asker->LastBox().kind, tcAsker::teBox::Warning);
    QCOMPARE(m_asker->LastBox().title, QStringLiteral("Save As..."));
}

void tst_tcSqWireInfoDlg::pageImage()
{
    // Wide enough for both tables to show every column without scrolling.
    m_tabs->resize(1600, 420);
    // The layouts take up the new size here, before the picture and the measurements.
    QApplication::processEvents();
    // Saved ahead of the checks, so there is a picture to look at when one of them fails.
    QVERIFY(m_page->grab().save(QCoreApplication::applicationDirPath() + "/wire-info-page.png"));
    QCOMPARE(ScreenChecks::NotWhollyShown(*m_page,
                                          {"tableView_src", "tableView_dst", "pushButton_saveSrc",
                                           "pushButton_saveDst", "pushButton_saveBoth"}),
             QString());
    QCOMPARE(ScreenChecks::CutTexts(*m_page), QString());
    for (const char* button : {"pushButton_saveSrc", "pushButton_saveDst", "pushButton_saveBoth"})
        QVERIFY(Button(button).width() >= 75);
}

// The class with Q_OBJECT is defined in this source file, so the .moc must be included after it or
// its meta-object code is missing at link time.
QTEST_MAIN(tst_tcSqWireInfoDlg)
#include "tst_tcSqWireInfoDlg.moc"
