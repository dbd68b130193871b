// The System View frame over three emulated units: the pages that fill at once, Refresh, the
// tables' CSV (read back by Python's csv module), Save and Copy through the context menu, the
// details pane as the current row changes, and the details button with the splitter.
#include "gui/monitoring/tcSystemViewDlg.h"

#include "common/core/TextHelpers.h"
#include "common/platform/PlainFile.h"
#include "gui/monitoring/tcSysViewPage.h"
#include "gui/monitoring/tcSysViewTable.h"
#include "gui/monitoring/tcSysViewTabs.h"
#include "gui/monitoring/tcSysViewTrells.h"
#include "gui/monitoring/tcTrellModel.h"
#include "gui/monitoring/tcTrellStatusModel.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/PythonCsv.h"
#include "tests/support/WriterlessFifo.h"
#include "tests/support/tcOffscreenLimitsDropped.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcSysViewFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// RowLine() and AllText() take the target because the two texts differ in how they treat quotes
// inside a field.
constexpr auto kFile = tcSysViewTable::teTarget::File;
constexpr auto kCopy = tcSysViewTable::teTarget::Clipboard;

} // namespace

// Each test builds its own view after it has prepared the units, because the pages fill on
// construction. Dialogs and menus are answered by the scripted asker: a test queues the answers
// first, triggers the action, then checks what was asked and what was written. The fixture, the
// temporary folder and the window limits are shared by the whole run, while the asker is renewed
// for each test.
class tst_tcSystemViewDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase() { m_fixture.Close(); }

    void tabsAndPagesThatFillAtOnce();
    void refreshRefills();
    void saveAllOfTrellStatus();
    void hiddenColumnsAndFilteredRowsAreLeftOut();
    void quotesAndTruthValues();
    void savedNamesStayInTheirField_data();
    void savedNamesStayInTheirField();
    void saveSelected_data();
    void saveSelected();
    void saveWritesNothingWhenCancelledOrUnopenable();
    void saveRefusesAFifoAtOnce();
    void contextMenuCopiesToTheClipboard();
    void currentRowRendersIntoTheDetailsPane();
    void detailsButtonAndSplitter();
    void grabForALook();

private:
    std::unique_ptr<tcSystemViewDlg> MakeView() { return m_fixture.MakeView(); }
    QString CsvPath() const { return m_dir.path() + "/out.csv"; }
    // A file that cannot be opened gives an empty text, the same as an empty file. It is read in
    // binary mode, so line ends arrive as they were written.
    static QString FileText(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    tcSysViewFixture m_fixture;
    // Holds the queued answers, m_files for file dialogs and m_menuChoices for menus, and records
    // what was shown. An empty queue acts as the operator cancelling.
    std::unique_ptr<tcScriptedAsker> m_asker;
    std::unique_ptr<tcOffscreenLimitsDropped> m_limitsDropped;
    QTemporaryDir m_dir;
};

void tst_tcSystemViewDlg::initTestCase()
{
    QVERIFY(m_fixture.Open());
    m_limitsDropped = std::make_unique<tcOffscreenLimitsDropped>();
}

void tst_tcSystemViewDlg::init()
{
    QVERIFY(m_fixture.Reset());
    // A new asker for each test and data row, so unused answers and recorded captions do not leak
    // into the next one.
    m_asker = std::make_unique<tcScriptedAsker>();
    // All tests save to the same path in one folder. A file left behind would spoil the check that
    // a cancelled save writes nothing.
    QFile::remove(CsvPath());
}

void tst_tcSystemViewDlg::cleanup()
{
    m_asker.reset();
    m_fixture.Stop();
}

void tst_tcSystemViewDlg::tabsAndPagesThatFillAtOnce()
{
    const auto view = MakeView();
    QCOMPARE(view->windowTitle(), QStringLiteral("System View"));
    QVERIFY(view->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(!(view->windowFlags() & Qt::WindowContextHelpButtonHint));
    // The eight tabs in their order, and no placeholder.
    QStringList shown;
    for (int tab = 0; tab < view->Tabs().count(); ++tab)
        shown << view->Tabs().tabText(tab);
    QCOMPARE(shown,
             QStringList({"Trells", "Trell Status", "Sources", "Destinations", "Source Streams",
                          "Destination Streams", "Latency Resources", "Devices"}));
    QCOMPARE(view->Tabs().currentIndex(), 0);
    // The details button sits in the tab bar's corner, so it is reachable from each of the tabs.
    QCOMPARE(view->Tabs().cornerWidget(Qt::TopRightCorner), &view->DetailsButton());

    // Both pages hold their three rows directly after construction, without having been refreshed
    // or, in the case of page 1, having been the current tab.
    for (int page : {0, 1}) {
        QVERIFY(view->Page(page) != nullptr);
        QCOMPARE(view->Page(page)->Table().model()->rowCount(), 3);
        QVERIFY(!view->Page(page)->LoadsOnDemand());
    }
    // The key also ends up in the file name proposed for saving: "trellstatus" gives
    // sysinfo_trellstatus.
    QCOMPARE(view->Page(0)->Table().Key(), QStringLiteral("trells"));
    QCOMPARE(view->Page(1)->Table().Key(), QStringLiteral("trellstatus"));
    // Sorted by id.
    QCOMPARE(view->Page(1)->Table().model()->index(0, tcTrellStatusModel::kColName).data(),
             QVariant("Alpha, West"));
}

void tst_tcSystemViewDlg::refreshRefills()
{
    const auto view = MakeView();
    // These references are kept across the refresh, so they also require that a refresh refills
    // the existing models rather than replacing them.
    const QAbstractItemModel& trells = *view->Page(0)->Table().model();
    const QAbstractItemModel& status = *view->Page(1)->Table().model();
    QCOMPARE(trells.index(2, tcTrellModel::kColNumSrc).data(), QVariant(0));

    QVERIFY(DbTest::InsertRow(DbTest::kSources,
                              DbTest::SignalRow(MakeSigId(tcSysViewFixture::kCharlie, 0, 0, 1))));
    // The temperature is fed in tenths, so 250 has to appear as 25.0 deg C after the refresh.
    m_fixture.FeedHealth(tcSysViewFixture::kCharlie, 250, 10);
    // Until the refresh the pages keep their snapshot.
    QCOMPARE(trells.index(2, tcTrellModel::kColNumSrc).data(), QVariant(0));
    // No temperature is an empty string here, not an invalid value; the two would not compare
    // equal.
    QCOMPARE(status.index(2, tcTrellStatusModel::kColTemperature).data(), QVariant(""));

    // The duration differs from run to run, hence the pattern. Qt Test also fails the test if the
    // announced message never comes, so this line checks that it is logged.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Refresh System View: \\d+ ms$"));
    view->slot_refresh();
    QCOMPARE(trells.rowCount(), 3);
    QCOMPARE(trells.index(2, tcTrellModel::kColNumSrc).data(), QVariant(1));
    QCOMPARE(status.index(2, tcTrellStatusModel::kColTemperature).data(), QVariant("25.0 deg C"));
}

// The file the Trell Status page writes, as Python's csv module reads it: the header, then one
// record per unit whose every field is followed by a comma, so each ends with an empty field.
void tst_tcSystemViewDlg::saveAllOfTrellStatus()
{
    const auto view = MakeView();
    // The click below saves the page whose tab is current, so the tab is chosen first.
    view->Tabs().setCurrentIndex(1);
    // The answer must be queued before the click, because the file dialog is asked for while the
    // click is being handled.
    m_asker->m_files << CsvPath();
    QTest::mouseClick(view->findChild<QPushButton*>("pushButton_save"), Qt::LeftButton);
    QCOMPARE(m_asker->m_fileCaptions, QStringList{"Save As..."});
    QCOMPARE(m_asker->m_fileFolders,
             QStringList{m_fixture.Prefs().GetDataFolder() + "/sysinfo_trellstatus"});
    QCOMPARE(m_asker->m_fileFilters, QStringList{"CSV files (*.csv)"});

    const QString text = FileText(CsvPath());
    const QStringList lines = text.split('\n');
    // The header, three units and the empty piece after the final line break make five.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines.at(0), QStringLiteral("Status,Id,Name,Type,IP Address,SW Version,Current Time,"
                                         "Temperature,CPU Usage,Uptime"));
    // Checked on the raw text as well, since after parsing the quotes around a name with a comma
    // are gone.
    QVERIFY2(lines.at(1).startsWith("true,3,\"Alpha, West\","), qPrintable(lines.at(1)));
    QVERIFY(lines.at(1).endsWith("42.3 deg C,5.7%,00:00:59,"));
    QVERIFY(lines.at(4).isEmpty());

    QList<QStringList> rows;
    const QString error = ReadCsvByPython(CsvPath(), rows);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(rows.size(), 4);
    // The header has no comma at its end and so gives 10 fields, one fewer than the 11 of each
    // record.
    QCOMPARE(rows.at(0).size(), 10);
    for (int row = 1; row < 4; ++row) {
        QCOMPARE(rows.at(row).size(), 11);
        QCOMPARE(rows.at(row).last(), QString());
    }
    QCOMPARE(rows.at(1).mid(1, 2), QStringList({"3", "Alpha, West"}));
    QCOMPARE(rows.at(1).at(4), QStringLiteral("10.0.0.10"));
    // Fields 7 to 9 are temperature, CPU and uptime. Bravo's CPU value is empty, and its uptime
    // holds a comma and still arrives as a single field.
    QCOMPARE(rows.at(2).mid(7, 3), QStringList({"30.0 deg C", "", "1 day, 01:01:01"}));
    // No meter record: no health values.
    QCOMPARE(rows.at(3).mid(6, 4), QStringList({"", "", "", ""}));
}

void tst_tcSystemViewDlg::hiddenColumnsAndFilteredRowsAreLeftOut()
{
    const auto view = MakeView();
    auto& trells = static_cast<tcSysViewTrells&>(*view->Page(0));
    tcSysViewTable& table = trells.Table();
    const QString all = table.AllText(kFile);
    QVERIFY(all.startsWith("Status,Id,Name,Type,IP Address,Subnet,Gateway,MAC Address,"));
    // Hides the four network columns, IP Address to MAC Address, which the text taken above still
    // contained.
    trells.findChild<QCheckBox*>("checkBox_network")->setChecked(false);
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(table.model());
    QVERIFY(proxy != nullptr);
    // The filter is set on the proxy that the view shows, so the saved rows must come from there
    // and not from the source model.
    proxy->setFilterKeyColumn(tcTrellModel::kColName);
    proxy->setFilterFixedString(QStringLiteral("Bravo"));

    const QStringList lines = table.AllText(kFile).split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(0).startsWith("Status,Id,Name,Type,Route Master,"));
    // With 32 columns less the 4 hidden ones, 28 titles are separated by 27 commas. The record
    // checked below has 28, as its last field is followed by one too.
    QCOMPARE(lines.at(0).count(','), tcTrellModel::kColumnCount - 4 - 1);
    QVERIFY(lines.at(1).startsWith("true,4,Bravo,"));
    QCOMPARE(lines.at(1).count(','), tcTrellModel::kColumnCount - 4);
    QVERIFY(!lines.at(1).contains("10.0.0.9"));
}

// In a file a field holding a quote is quoted with the quote doubled; a copy keeps the value and
// quotes only around a comma. A truth value is written as a word.
void tst_tcSystemViewDlg::quotesAndTruthValues()
{
    // The names and the connection state are set before the view is made, because the Trell Status
    // page copies them when it fills.
    m_fixture.Unit(tcSysViewFixture::kBravo).SetName(QStringLiteral("Say \"hi\""));
    m_fixture.Unit(tcSysViewFixture::kCharlie).SetName(QStringLiteral("A \"b\", c"));
    m_fixture.Unit(tcSysViewFixture::kCharlie).SetConnectionState(0);
    const auto view = MakeView();
    const tcSysViewTable& table = view->Page(1)->Table();
    // The inner quotes are doubled and the field is wrapped, although the name has no comma.
    QVERIFY(table.RowLine(1, kFile).startsWith("true,4,\"Say \"\"hi\"\"\","));
    QVERIFY(table.RowLine(2, kFile).startsWith("false,5,\"A \"\"b\"\", c\","));
    QVERIFY(table.RowLine(1, kCopy).startsWith("true,4,Say \"hi\","));
    // For the clipboard the comma brings the outer quotes, but the inner ones stay single. Such a
    // line is not strict CSV, so it is compared as text and not given to the Python reader.
    QVERIFY(table.RowLine(2, kCopy).startsWith("false,5,\"A \"b\", c\","));
    QVERIFY(!view->findChild<QWidget*>("tab"));
}

void tst_tcSystemViewDlg::savedNamesStayInTheirField_data()
{
    QTest::addColumn<QString>("name");
    // In the first three names a line break stands before a formula. Written without quotes, the
    // break would end the record and the formula would open a new one.
    QTest::newRow("formula after a CR") << QStringLiteral("a\r=1+1");
    QTest::newRow("formula after a LF") << QStringLiteral("b\n=2+2");
    QTest::newRow("CR LF") << QStringLiteral("c\r\n=3+3");
    // If its quotes were not doubled, this name would close its own field and put =4+4 into a cell
    // of its own.
    QTest::newRow("breaking out of quotes") << QStringLiteral("\",=4+4,\"");
    QTest::newRow("a quote and a comma") << QStringLiteral("x\",=5+5");
    QTest::newRow("a lone quote") << QStringLiteral("\"");
    QTest::newRow("a formula") << QStringLiteral("=6+6");
    // This name needs both treatments at once: marking for the leading equals sign and quoting for
    // the comma.
    QTest::newRow("a formula holding a comma") << QStringLiteral("=7,7");
    // A leading minus sign alone does not make a formula, so a negative number is among the names
    // tried.
    QTest::newRow("a number") << QStringLiteral("-6.0");
}

// A unit's name is whatever bytes it sends: whatever it holds, the saved file has one record per
// unit with the name in its own field, marked only where a spreadsheet would run it.
void tst_tcSystemViewDlg::savedNamesStayInTheirField()
{
    QFETCH(QString, name);
    // Gives the expected name by the shared CsvInertCell(), so the test follows its marking rule
    // instead of repeating it.
    const auto inert = [](const QString& text) {
        return QString::fromStdString(CsvInertCell(text.toStdString()));
    };
    m_fixture.Unit(tcSysViewFixture::kBravo).SetName(name);
    // A second unit gets the name twice over, so that special characters also occur in the middle
    // and two such records follow each other.
    m_fixture.Unit(tcSysViewFixture::kCharlie).SetName(name + name);
    const auto view = MakeView();
    m_asker->m_files << CsvPath();
    view->Page(1)->Save();

    QList<QStringList> rows;
    const QString error = ReadCsvByPython(CsvPath(), rows);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(rows.size(), 4);
    for (int row = 1; row < 4; ++row) {
        // One field per column plus the empty one at the end: 10 + 1. A name that broke out of its
        // field would change this count or the number of rows.
        QCOMPARE(rows.at(row).size(), tcTrellStatusModel::kColumnCount + 1);
        // No field may begin with a character that starts a formula. The minus sign is left out of
        // the list because "-6.0" is to pass as a number.
        for (const QString& field : rows.at(row))
            QVERIFY2(field.isEmpty() || !QStringLiteral("=+@\t\r").contains(field.front()),
                     qPrintable(field));
    }
    // Alpha's record stands before the odd names and must come through unchanged.
    QCOMPARE(rows.at(1).mid(1, 2), QStringList({"3", "Alpha, West"}));
    QCOMPARE(rows.at(2).mid(1, 2), QStringList({"4", inert(name)}));
    QCOMPARE(rows.at(3).mid(1, 2), QStringList({"5", inert(name + name)}));
}

void tst_tcSystemViewDlg::saveSelected_data()
{
    QTest::addColumn<QList<int>>("viewRows");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("nothing selected: the header only") << QList<int>() << QStringList();
    // The expected ids follow the order in which the rows were selected, 2 and then 0, and not
    // their order in the view.
    QTest::newRow("two rows") << QList<int>{2, 0} << QStringList({"5", "3"});
}

void tst_tcSystemViewDlg::saveSelected()
{
    QFETCH(QList<int>, viewRows);
    QFETCH(QStringList, ids);
    const auto view = MakeView();
    tcSysViewTable& table = view->Page(1)->Table();
    table.clearSelection();
    for (int row : viewRows)
        table.selectionModel()->select(table.model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    m_asker->m_files << CsvPath();
    m_asker->m_menuChoices << "Save Selected...";
    table.slot_context_menu(QPoint(5, 5));

    QList<QStringList> rows;
    const QString error = ReadCsvByPython(CsvPath(), rows);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // With nothing selected a file is written all the same, holding just the header record.
    QCOMPARE(rows.size(), 1 + ids.size());
    QCOMPARE(rows.at(0).first(), QStringLiteral("Status"));
    QStringList written;
    for (int row = 1; row < rows.size(); ++row)
        written << rows.at(row).at(1);
    QCOMPARE(written, ids);
}

void tst_tcSystemViewDlg::saveWritesNothingWhenCancelledOrUnopenable()
{
    const auto view = MakeView();
    tcSysViewTable& table = view->Page(0)->Table();
    // Cancelled.
    table.SaveAll();
    QCOMPARE(m_asker->m_fileCaptions.size(), 1);
    QVERIFY(!QFile::exists(CsvPath()));
    // A folder that does not exist.
    m_asker->m_files << m_dir.path() + "/missing/out.csv";
    table.SaveAll();
    QVERIFY(!QFile::exists(m_dir.path() + "/missing/out.csv"));
    QVERIFY(m_asker->m_boxes.isEmpty());
}

// A FIFO without a reader chosen to save to: refused at once with a box naming it, left in place.
void tst_tcSystemViewDlg::saveRefusesAFifoAtOnce()
{
    const auto view = MakeView();
    // Opening a FIFO for writing normally waits until somebody reads from it, so a plain open
    // would leave the whole interface hanging.
    const tcWriterlessFifo fifo(m_dir.filePath("fifo.csv"));
    QVERIFY(fifo.IsMade());
    m_asker->m_files << fifo.Path();
    view->Page(0)->Table().SaveAll();
    QVERIFY(!fifo.Released());
    // The refusal must neither delete the FIFO nor put an ordinary file in its place.
    QVERIFY(fifo.IsInPlace());
    QCOMPARE(m_asker->BoxTexts(), QStringList{NotPlainSaveText(fifo.Path())});
    QCOMPARE(m_asker->LastBox().kind, tcAsker::teBox::Warning);
    QCOMPARE(m_asker->LastBox().title, QStringLiteral("Save As..."));
}

void tst_tcSystemViewDlg::contextMenuCopiesToTheClipboard()
{
    const auto view = MakeView();
    tcSysViewTable& table = view->Page(1)->Table();
    m_asker->m_menuChoices << "Copy All";
    table.slot_context_menu(QPoint(5, 5));
    QCOMPARE(m_asker->m_menus.size(), 1);
    QCOMPARE(m_asker->m_menus.first(),
             QStringList({"Select All", "", "Save All...", "Save Selected...", "", "Copy All",
                          "Copy Selected"}));
    QCOMPARE(QApplication::clipboard()->text(), table.AllText(kCopy));
    // Four line breaks: one for the header and one for each of the three units.
    QCOMPARE(QApplication::clipboard()->text().count('\n'), 4);

    table.selectRow(1);
    m_asker->m_menuChoices << "Copy Selected";
    table.slot_context_menu(QPoint(5, 5));
    // The header is copied along with the selected row. It is joined without a separator, so
    // HeaderLine() brings its own line break.
    QCOMPARE(QApplication::clipboard()->text(), table.HeaderLine() + table.RowLine(1, kCopy));
    QVERIFY(table.RowLine(1, kCopy).startsWith("true,4,Bravo,"));
    // A row selected while the first column is hidden is still a selected row.
    table.setColumnHidden(0, true);
    table.clearSelection();
    table.selectRow(2);
    m_asker->m_menuChoices << "Copy Selected";
    table.slot_context_menu(QPoint(5, 5));
    // The line follows the view's columns: with the status hidden it begins at the id.
    QVERIFY(table.RowLine(2, kCopy).startsWith("5,Charlie,"));
    QCOMPARE(QApplication::clipboard()->text(), table.HeaderLine() + table.RowLine(2, kCopy));
    table.setColumnHidden(0, false);

    m_asker->m_menuChoices << "Select All";
    table.slot_context_menu(QPoint(5, 5));
    QCOMPARE(table.selectionModel()->selectedRows().size(), 3);
    // Dismissed: nothing changes.
    QApplication::clipboard()->clear();
    // No choice is queued, so the menu is dismissed. The clipboard was cleared beforehand to make
    // any stray copy visible.
    table.slot_context_menu(QPoint(5, 5));
    QVERIFY(QApplication::clipboard()->text().isEmpty());
    QVERIFY(m_asker->m_fileCaptions.isEmpty());
}

void tst_tcSystemViewDlg::currentRowRendersIntoTheDetailsPane()
{
    const auto view = MakeView();
    // The spy has to exist before the current row changes, or the signal would be missed.
    QSignalSpy details(view->Page(0), &tcSysViewPage::sig_setDetails);
    tcSysViewTable& table = view->Page(0)->Table();
    // The index lies in column 3, yet the signal names the unit of the row: Bravo's id and not a
    // cell's value.
    table.setCurrentIndex(table.model()->index(1, 3));
    QCOMPARE(details.size(), 1);
    QCOMPARE(details.first(), QVariantList({2, tcSysViewFixture::kBravo}));
    QTextDocument expected;
    // The expected HTML goes through a document of its own, because the pane does not keep the
    // markup as it was set. The plain texts can be compared.
    expected.setHtml(m_fixture.Details().Html(2, tcSysViewFixture::kBravo, -1, {}));
    QCOMPARE(view->DetailsPane().toPlainText(), expected.toPlainText());
    QVERIFY(view->DetailsPane().toPlainText().contains("Bravo"));
    // The cursor is at the start, so a new text is shown from its top and not from where the last
    // one was left.
    QCOMPARE(view->DetailsPane().textCursor().position(), 0);

    // The status page names its units the same way; no current row gives -1.
    tcSysViewTable& status = view->Page(1)->Table();
    QSignalSpy statusDetails(view->Page(1), &tcSysViewPage::sig_setDetails);
    status.setCurrentIndex(status.model()->index(2, 0));
    // An invalid index stands for no current row. Exactly two signals are expected, one for each
    // change.
    status.setCurrentIndex(QModelIndex());
    QCOMPARE(statusDetails.size(), 2);
    QCOMPARE(statusDetails.at(0), QVariantList({2, tcSysViewFixture::kCharlie}));
    QCOMPARE(statusDetails.at(1), QVariantList({2, -1}));
}

// The pane starts hidden; the button shows it at the saved sizes and hides it again; sizes the
// operator dragged are the ones restored afterwards.
void tst_tcSystemViewDlg::detailsButtonAndSplitter()
{
    const auto view = MakeView();
    // Wide enough that the tab bar of all eight tabs fits the tabs' share of the splitter.
    view->resize(2000, 600);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    auto* splitter = view->findChild<QSplitter*>("splitter");
    QToolButton& button = view->DetailsButton();
    // The sum of both parts is the width there is to share out. It stays the same as the pane
    // opens and closes, so later sizes can be computed from it.
    const int width = splitter->sizes().at(0) + splitter->sizes().at(1);
    QCOMPARE(splitter->sizes().at(1), 0);
    QVERIFY(!splitter->isCollapsible(0));
    QCOMPARE(button.arrowType(), Qt::LeftArrow);
    // The tool tip is still empty here; the first click sets it.
    QCOMPARE(button.toolTip(), QString());
    QCOMPARE(view->SavedSizes(), QList<int>({400, 80}));

    button.click();
    QCOMPARE(button.arrowType(), Qt::RightArrow);
    QCOMPARE(button.toolTip(), QStringLiteral("Hide Details"));
    // 400 to 80 spread over the splitter's width, or less where the pages need more room.
    QVERIFY(splitter->sizes().at(1) > 0);
    // The pane's share is 80 of 480, a sixth: of a width of 1980 it would get at most 330, plus
    // one pixel for rounding.
    QVERIFY2(splitter->sizes().at(1) <= width * 80 / 480 + 1,
             qPrintable(QString::number(splitter->sizes().at(1))));
    button.click();
    QCOMPARE(splitter->sizes().at(1), 0);
    QCOMPARE(button.arrowType(), Qt::LeftArrow);
    QCOMPARE(button.toolTip(), QStringLiteral("Show Details"));
    // Closing by the button leaves a pane of size 0, which must not overwrite the saved sizes; the
    // next click would have nothing to restore.
    QCOMPARE(view->SavedSizes(), QList<int>({400, 80}));

    button.click();
    splitter->setSizes({width - 300, 300});
    // setSizes() does not emit splitterMoved(), so the signal is sent by hand to stand for the
    // operator's drag. Only then does the view take over the new sizes.
    emit splitter->splitterMoved(width - 300, 1);
    QCOMPARE(view->SavedSizes(), QList<int>({width - 300, 300}));
    button.click();
    QCOMPARE(splitter->sizes().at(1), 0);
    // Dragging the pane shut keeps the sizes it had.
    emit splitter->splitterMoved(width, 1);
    // The pane has size 0 at this signal, and a size of 0 is not saved. The next click can
    // therefore bring back the 300 pixels.
    QCOMPARE(view->SavedSizes(), QList<int>({width - 300, 300}));
    button.click();
    QCOMPARE(splitter->sizes(), QList<int>({width - 300, 300}));
    QCOMPARE(button.toolTip(), QStringLiteral("Hide Details"));
}

// Saves a picture of each tab into a grabs folder under the working directory, for somebody to
// look at. The pictures are compared with nothing; the test fails only if the window does not
// appear or a picture cannot be written.
void tst_tcSystemViewDlg::grabForALook()
{
    m_fixture.SetAdvanced(true);
    const auto view = MakeView();
    view->resize(1400, 500);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    view->DetailsButton().click();
    view->Page(0)->Table().selectRow(1);
    const QString dir = QDir::currentPath() + "/grabs";
    QVERIFY(QDir().mkpath(dir));
    for (int tab = 0; tab < view->Tabs().count(); ++tab) {
        view->Tabs().setCurrentIndex(tab);
        // Lets the pending layout and paint events of the newly chosen tab run before it is
        // grabbed.
        QApplication::processEvents();
        // Spaces in the tab's title become hyphens, as in system-view-Trell-Status.png. Pictures
        // from an earlier run in the same folder are overwritten.
        QVERIFY(view->grab().save(dir + "/system-view-" +
                                  view->Tabs().tabText(tab).replace(' ', '-') + ".png"));
    }
}

QTEST_MAIN(tst_tcSystemViewDlg)
#include "tst_tcSystemViewDlg.moc"
