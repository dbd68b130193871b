// The Version Manager page: which table lists a unit, rows kept current as units report their
// configuration, the height of the "not available" tables, a click shown in the Details pane, and
// a look at the page.
#include "gui/transfer/dialogs/tcSysVerMgrDlg.h"

#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcOffscreenLimitsDropped.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"

#include <QtTest>
#include <QtWidgets>

#include <memory>

namespace {

constexpr int kTrells = 0;
constexpr int kCpuNotOn = 1;
constexpr int kUnavail = 2;
const char* const kTableNames[] = {"tableWidget_trells", "tableWidget_trellsUnavail_cpuNotOn",
                                   "tableWidget_trellsUnavail"};
const char* const kGroupNames[] = {"groupBox_trells", "groupBox_trellsUnavail_cpuNotOn",
                                   "groupBox_trellsUnavail"};

// The unit ids a table lists, top to bottom.
QList<int> Ids(const QTableWidget& table)
{
    QList<int> ids;
    for (int row = 0; row < table.rowCount(); ++row)
        ids << table.item(row, 0)->data(Qt::UserRole).toInt();
    return ids;
}

QStringList RowTexts(const QTableWidget& table, int row)
{
    QStringList texts;
    for (int column = 0; column < table.columnCount(); ++column)
        texts << table.item(row, column)->text();
    return texts;
}

void SaveImage(QWidget& widget, const QString& name)
{
    QVERIFY(widget.grab().save(QCoreApplication::applicationDirPath() + "/" + name + ".png"));
}

} // namespace

class tst_tcSysVerMgrDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tableOfAUnit_data();
    void tableOfAUnit();
    void rowCells();
    void unavailableTablesShowFiveRows_data();
    void unavailableTablesShowFiveRows();
    void configuredUpdatesInPlace();
    void clickShowsTheUnit_data();
    void clickShowsTheUnit();
    void selectAndClearAll();
    void grabForALook();

private:
    QTableWidget& Table(int which) const
    {
        return *Child<QTableWidget>(*m_page, kTableNames[which]);
    }
    QGroupBox& Group(int which) const { return *Child<QGroupBox>(*m_page, kGroupNames[which]); }
    // A unit of the type with its reports; a dual-processor unit when `spare` is 0 or 1.
    tcSquare& AddUnit(int id, uint32_t type, int spare = -1, const char* version = "3.7.0 Rev2")
    {
        tcSquare& square = m_units.AddUnit(id, type);
        square.State().swVersionText = version;
        square.State().hwVersionText = "FPGA 2.1";
        if (spare >= 0) {
            square.State().cpuRole = 1;
            square.State().backupCpuReady = uint8_t(spare);
        }
        return square;
    }

    tcTestApp m_app;
    tcFakeHubReader m_units;
    std::unique_ptr<tcTestPrefs> m_prefs;
    std::unique_ptr<tcSysVerMgrDlg> m_page;
    std::unique_ptr<tcOffscreenLimitsDropped> m_limitsDropped;
};

void tst_tcSysVerMgrDlg::initTestCase()
{
    m_limitsDropped = std::make_unique<tcOffscreenLimitsDropped>();
}

void tst_tcSysVerMgrDlg::init()
{
    for (const int id : QList<int>(m_units.SquareIds()))
        m_units.RemoveUnit(id);
    m_prefs = std::make_unique<tcTestPrefs>();
    m_app.m_prefs = &m_prefs->Prefs();
    m_page = std::make_unique<tcSysVerMgrDlg>(TestPageContext(m_units, m_app));
}

void tst_tcSysVerMgrDlg::cleanup()
{
    m_page.reset();
    m_app.m_prefs = nullptr;
    m_prefs.reset();
}

// A unit of the PC driver type or type 0xFFFD is listed in the last table only; a dual-processor
// unit whose spare is not on in the middle one only, whatever its type; a configuration report
// puts a new unit where a refresh would.
void tst_tcSysVerMgrDlg::tableOfAUnit_data()
{
    QTest::addColumn<uint>("type");
    QTest::addColumn<int>("spare");
    QTest::addColumn<int>("table");
    QTest::newRow("unit model") << 5u << -1 << kTrells;
    QTest::newRow("PC audio driver") << 0xFFFEu << -1 << kUnavail;
    QTest::newRow("type 0xFFFD") << 0xFFFDu << -1 << kUnavail;
    QTest::newRow("type 0xFFFC is a unit") << 0xFFFCu << -1 << kTrells;
    QTest::newRow("spare not on") << 5u << 0 << kCpuNotOn;
    QTest::newRow("spare ready") << 5u << 1 << kTrells;
    QTest::newRow("spare not on, PC audio driver type") << 0xFFFEu << 0 << kCpuNotOn;
    QTest::newRow("spare ready, type 0xFFFD") << 0xFFFDu << 1 << kUnavail;
}

void tst_tcSysVerMgrDlg::tableOfAUnit()
{
    QFETCH(uint, type);
    QFETCH(int, spare);
    QFETCH(int, table);
    AddUnit(7, type, spare);
    for (const bool refresh : {true, false}) {
        m_page = std::make_unique<tcSysVerMgrDlg>(TestPageContext(m_units, m_app));
        if (refresh)
            m_page->RefreshTrells();
        else
            m_page->slot_square_configured(7);
        for (int which : {kTrells, kCpuNotOn, kUnavail})
            QCOMPARE(Ids(Table(which)), which == table ? QList<int>{7} : QList<int>{});
    }
    // After a refresh an empty "not available" table hides its whole group box.
    m_page->RefreshTrells();
    QVERIFY(!Group(kTrells).isHidden());
    for (int which : {kCpuNotOn, kUnavail})
        QCOMPARE(Group(which).isHidden(), which != table);
}

// Name, software and FPGA versions, each its own tool tip, in the unit's colour; the id under
// role 256; a check box, unticked, only where units can be updated.
void tst_tcSysVerMgrDlg::rowCells()
{
    AddUnit(3, 5).SetName("Studio <b>A</b>");
    AddUnit(4, 0xFFFE);
    m_prefs->Prefs().m_trellColors[3] = QColor(0, 0, 200);
    m_prefs->Prefs().m_trellColors.remove(4);
    m_page->RefreshTrells();
    const QTableWidget& trells = Table(kTrells);
    QCOMPARE(RowTexts(trells, 0), (QStringList{"Studio <b>A</b>", "3.7.0 Rev2", "FPGA 2.1"}));
    QCOMPARE(trells.item(0, 0)->data(256).toInt(), 3);
    QCOMPARE(trells.item(0, 0)->checkState(), Qt::Unchecked);
    QVERIFY(trells.item(0, 0)->flags() & Qt::ItemIsUserCheckable);
    // A name from the unit shows in its tool tip as it is, never as markup.
    QVERIFY(!trells.item(0, 0)->toolTip().contains("<b>A</b>"));
    QCOMPARE(trells.item(0, 1)->toolTip(), QString("3.7.0 Rev2"));
    for (int column = 0; column < 3; ++column)
        QCOMPARE(trells.item(0, column)->foreground().color(), QColor(0, 0, 200));
    const QTableWidget& unavail = Table(kUnavail);
    QCOMPARE(unavail.item(0, 0)->data(Qt::CheckStateRole), QVariant());
    // A unit without a colour takes the table's own text colour.
    QCOMPARE(unavail.item(0, 0)->data(Qt::ForegroundRole), QVariant());
    QCOMPARE(trells.horizontalHeaderItem(2)->text(), QString("FPGA Version"));
    QVERIFY(!trells.verticalHeader()->isVisible());
    QVERIFY(trells.isSortingEnabled());
}

// At five rows a "not available" table shows them all; past five it keeps that height and
// scrolls.
void tst_tcSysVerMgrDlg::unavailableTablesShowFiveRows_data()
{
    QTest::addColumn<int>("table");
    QTest::newRow("CPU not on") << kCpuNotOn;
    QTest::newRow("not available") << kUnavail;
}

void tst_tcSysVerMgrDlg::unavailableTablesShowFiveRows()
{
    QFETCH(int, table);
    const auto addUnits = [this, table](int first, int count) {
        for (int id = first; id < first + count; ++id) {
            if (table == kCpuNotOn)
                AddUnit(id, 5, 0);
            else
                AddUnit(id, 0xFFFE);
        }
    };
    m_page->resize(900, 700);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    QTableWidget& view = Table(table);
    int heights[3] = {};
    int scrolls[3] = {};
    const int counts[3] = {4, 5, 6};
    for (int step = 0; step < 3; ++step) {
        addUnits(10 + (step == 0 ? 0 : counts[step - 1]),
                 counts[step] - (step == 0 ? 0 : counts[step - 1]));
        m_page->RefreshTrells();
        QCoreApplication::processEvents();
        QCOMPARE(view.rowCount(), counts[step]);
        heights[step] = view.height();
        scrolls[step] = view.verticalScrollBar()->maximum();
        QCOMPARE(view.minimumHeight(), view.maximumHeight());
        // The group box holds the whole table below its title.
        QVERIFY(Group(table).contentsRect().contains(view.geometry()));
    }
    QCOMPARE(heights[0] + view.verticalHeader()->defaultSectionSize(), heights[1]);
    QCOMPARE(heights[2], heights[1]);
    QCOMPARE(scrolls[0], 0);
    QCOMPARE(scrolls[1], 0);
    QVERIFY(scrolls[2] > 0);
}

// A unit that reports again changes its row in place; one that moved to another table since the
// refresh gets a second row there; an unknown unit changes nothing. A row added while its group
// box is hidden stays hidden until the next refresh.
void tst_tcSysVerMgrDlg::configuredUpdatesInPlace()
{
    AddUnit(3, 5);
    tcSquare& moving = AddUnit(4, 5);
    m_page->RefreshTrells();
    Table(kTrells).item(0, 0)->setCheckState(Qt::Checked);
    m_units.Square(3)->State().swVersionText = "3.8.1 Rev3";
    m_units.Square(3)->SetName("Renamed");
    m_page->slot_square_configured(3);
    QCOMPARE(Ids(Table(kTrells)), (QList<int>{3, 4}));
    QCOMPARE(RowTexts(Table(kTrells), 0), (QStringList{"Renamed", "3.8.1 Rev3", "FPGA 2.1"}));
    QCOMPARE(Table(kTrells).item(0, 1)->toolTip(), QString("3.8.1 Rev3"));
    QCOMPARE(Table(kTrells).item(0, 0)->checkState(), Qt::Checked);

    m_page->slot_square_configured(99);
    moving.State().cpuRole = 1;
    moving.State().backupCpuReady = 0;
    QVERIFY(Group(kCpuNotOn).isHidden());
    m_page->slot_square_configured(4);
    QCOMPARE(Ids(Table(kTrells)), (QList<int>{3, 4}));
    QCOMPARE(Ids(Table(kCpuNotOn)), QList<int>{4});
    QVERIFY(Group(kCpuNotOn).isHidden());
    m_page->RefreshTrells();
    QCOMPARE(Ids(Table(kTrells)), QList<int>{3});
    QVERIFY(!Group(kCpuNotOn).isHidden());
    // A refresh unticks every row.
    QCOMPARE(Table(kTrells).item(0, 0)->checkState(), Qt::Unchecked);
}

void tst_tcSysVerMgrDlg::clickShowsTheUnit_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("column");
    QTest::newRow("updatable, version cell") << kTrells << 1;
    QTest::newRow("CPU not on, name cell") << kCpuNotOn << 0;
    QTest::newRow("not available, FPGA cell") << kUnavail << 2;
}

void tst_tcSysVerMgrDlg::clickShowsTheUnit()
{
    QFETCH(int, table);
    QFETCH(int, column);
    AddUnit(3, 5);
    AddUnit(5, 5);
    AddUnit(6, 5, 0);
    AddUnit(8, 0xFFFD);
    AddUnit(9, 0xFFFD);
    m_page->resize(900, 700);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    m_page->RefreshTrells();
    QSignalSpy details(m_page.get(), &tcSysVerMgrDlg::sig_show_details);
    QTableWidget& view = Table(table);
    const int row = view.rowCount() - 1;
    const QRect cell = view.visualItemRect(view.item(row, column));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(details.count(), 1);
    QCOMPARE(details.at(0).at(0).toInt(), 2);
    QCOMPARE(details.at(0).at(1).value<quint32>(), quint32(Ids(view).last()));
}

void tst_tcSysVerMgrDlg::selectAndClearAll()
{
    AddUnit(3, 5);
    AddUnit(4, 5);
    AddUnit(6, 5, 0);
    m_page->RefreshTrells();
    QTest::mouseClick(Child<QPushButton>(*m_page, "pushButton_selectAll"), Qt::LeftButton);
    for (int row = 0; row < 2; ++row)
        QCOMPARE(Table(kTrells).item(row, 0)->checkState(), Qt::Checked);
    QCOMPARE(Table(kCpuNotOn).item(0, 0)->data(Qt::CheckStateRole), QVariant());
    QTest::mouseClick(Child<QPushButton>(*m_page, "pushButton_clearAll"), Qt::LeftButton);
    for (int row = 0; row < 2; ++row)
        QCOMPARE(Table(kTrells).item(row, 0)->checkState(), Qt::Unchecked);
}

// All three tables filled, six units too many to show at once in the middle one.
void tst_tcSysVerMgrDlg::grabForALook()
{
    AddUnit(3, 5).SetName("Studio A");
    AddUnit(4, 14, -1, "3.7.0 Rev3");
    AddUnit(5, 2, 1);
    m_prefs->Prefs().m_trellColors[4] = QColor(0, 120, 0);
    for (int id = 20; id < 26; ++id)
        AddUnit(id, 5, 0);
    AddUnit(30, 0xFFFE, -1, "PC driver 1.2");
    m_page->resize(900, 650);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    m_page->RefreshTrells();
    Table(kTrells).item(1, 0)->setCheckState(Qt::Checked);
    QTest::qWait(50);
    QCOMPARE(Child<QSpinBox>(*m_page, "spinBox_numThreads")->maximum(), 100);
    QCOMPARE(m_page->windowTitle(), QString("System Version Mgr"));
    QVERIFY(!Child<QTextEdit>(*m_page, "textEdit_log")->isVisible());
    SaveImage(*m_page, "version-manager-page");
}

QTEST_MAIN(tst_tcSysVerMgrDlg)
#include "tst_tcSysVerMgrDlg.moc"
