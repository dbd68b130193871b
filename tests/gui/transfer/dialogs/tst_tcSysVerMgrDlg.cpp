// The Version Manager page: which table lists a unit, rows kept current as units report their
// configuration, the height of the "not available" tables, a click shown in the Details pane, and
// a look at the page; the release installation with the system's gzip and tar, to each of its
// ends before the hand-over on units the hub's face knows, and whole through the update dialog to
// emulated units, which receive their variant's file and the reboots; and a genuine archive
// installed on the same page right after each kind of hostile one; an archive that is no plain
// file, and a close while a step's thread hangs.
#include "gui/transfer/dialogs/tcSysVerMgrDlg.h"

#include "common/core/MessageCatalogue.h"
#include "common/platform/PlainFile.h"
#include "gui/transfer/dialogs/tcSysUpdateFiles.h"
#include "gui/transfer/tcReleaseUnpacker.h"
#include "gui/transfer/tcSysUpdateUnit.h"
#include "gui/transfer/tcUpdateCriteria.h"
#include "tests/support/BecomeOrdinaryUser.h"
#include "tests/support/HubTestFixture.h"
#include "tests/support/ReleaseArchive.h"
#include "tests/support/UpdateDialogAnswers.h"
#include "tests/support/WriterlessFifo.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcOffscreenLimitsDropped.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcStepHold.h"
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

QByteArray Sha256(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex()
               : QByteArray();
}

// Runs the update dialog to its summary and answers its reboot question with Yes; `question`
// gets the question and `threads` the dialog's number of workers.
tcScriptedAsker::tfDialogHandler UpdateAnsweredYes(QString& question, int& threads)
{
    return [&question, &threads](QDialog& shown) {
        auto& update = static_cast<tcSysUpdateFiles&>(shown);
        threads = update.ThreadCount();
        update.SetTransferTimings(20, 5, 500);
        return AnswerRebootYes(update, question);
    };
}

// The bytes of the release file that the unit received, hashed; empty when it received none.
QByteArray ReceivedSha256(const tcUnitEmulator& emulator, int unitId)
{
    std::vector<uint8_t> stored;
    if (!emulator.File(unitId, "%TARBALL%", "square_release1.tgz", stored))
        return QByteArray();
    const QByteArray bytes(reinterpret_cast<const char*>(stored.data()), int(stored.size()));
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

int Reboots(const tcUnitEmulator& emulator, int unitId)
{
    int reboots = 0;
    for (const tcEmulatedFrame& frame : emulator.Received(unitId))
        reboots += frame.msgId == kMsgReboot ? 1 : 0;
    return reboots;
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
    void installationEnds_data();
    void installationEnds();
    void archiveThatIsNoPlainFile();
    void closeWhileAStepHangsStopsAtOnce();
    void installsEachUnitsVariant();
    void updateDialogEnds_data();
    void updateDialogEnds();
    // Last: the program goes on as an ordinary user.
    void installsGenuineAfterHostile_data();
    void installsGenuineAfterHostile();

private:
    // The page over the fixture's hub, its reboots sent to the units, with emulated units of
    // those types that install in-band and report "3.7.0 Rev2".
    [[nodiscard]] bool StartUnits(const QMap<int, uint32_t>& types);
    // The release archive "rel.tgz" of the variants in the test's folder, with what `hostile`
    // adds to the first variant.
    QString Archive(const QList<tcReleaseVariant>& variants, teHostile hostile = teHostile::None);
    // The page over the fake units, ticked as given, with its installation's pause short.
    void TickUnits(const QList<int>& ids);
    QString WorkFolder() const { return m_prefs->Prefs().GetUpdatesFolder() + "/trells"; }
    QString Log() const { return Child<QTextEdit>(*m_page, "textEdit_log")->toPlainText(); }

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
    std::unique_ptr<QTemporaryDir> m_dir;
    // Only the test of whole installations runs a hub.
    tcHubFixture m_fixture;
};

void tst_tcSysVerMgrDlg::initTestCase()
{
    m_limitsDropped = std::make_unique<tcOffscreenLimitsDropped>();
    QVERIFY(m_fixture.Open());
}

void tst_tcSysVerMgrDlg::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    for (const int id : QList<int>(m_units.SquareIds()))
        m_units.RemoveUnit(id);
    m_prefs = std::make_unique<tcTestPrefs>();
    m_app.m_prefs = &m_prefs->Prefs();
    m_page = std::make_unique<tcSysVerMgrDlg>(TestPageContext(m_units, m_app));
}

void tst_tcSysVerMgrDlg::cleanup()
{
    m_page.reset();
    m_fixture.Stop();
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
    m_units.Square(3)->SetName("Renamed to a much longer name");
    m_page->slot_square_configured(3);
    // The name is not cut to the column's old width.
    QVERIFY(Table(kTrells).columnWidth(0) >
            Table(kTrells).fontMetrics().horizontalAdvance("Renamed to a much longer name"));
    QCOMPARE(Ids(Table(kTrells)), (QList<int>{3, 4}));
    QCOMPARE(RowTexts(Table(kTrells), 0),
             (QStringList{"Renamed to a much longer name", "3.8.1 Rev3", "FPGA 2.1"}));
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
    // The thread count holds 1 and 100 and goes no further either way.
    auto* threads = Child<QSpinBox>(*m_page, "spinBox_numThreads");
    const int shown = threads->value();
    for (const auto& [asked, kept] : {std::pair{1, 1}, {0, 1}, {100, 100}, {101, 100}}) {
        threads->setValue(asked);
        QCOMPARE(threads->value(), kept);
    }
    threads->setValue(shown);
    QCOMPARE(m_page->windowTitle(), QString("System Version Mgr"));
    QVERIFY(!Child<QTextEdit>(*m_page, "textEdit_log")->isVisible());
    SaveImage(*m_page, "version-manager-page");
}

QString tst_tcSysVerMgrDlg::Archive(const QList<tcReleaseVariant>& variants, teHostile hostile)
{
    return MakeReleaseArchive(m_dir->path(), variants, hostile);
}

void tst_tcSysVerMgrDlg::TickUnits(const QList<int>& ids)
{
    m_page->SetRebootDelayMs(10);
    m_page->RefreshTrells();
    QTableWidget& table = Table(kTrells);
    for (int row = 0; row < table.rowCount(); ++row) {
        if (ids.contains(Ids(table).at(row)))
            table.item(row, 0)->setCheckState(Qt::Checked);
    }
}

// Every end before the hand-over: the boxes asked, the log's lines, and the results dialog after
// a failure. Whatever the end, the rows come back unticked, the ".tar" is gone and the update
// dialog never opened. Units 4 and 6 are of the type the variant names, unit 3 is not; "%FILE%"
// stands for the chosen archive.
void tst_tcSysVerMgrDlg::installationEnds_data()
{
    QTest::addColumn<QString>("archive");
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("status");
    const int yes = QMessageBox::Yes;
    const int no = QMessageBox::No;
    const int ok = QMessageBox::Ok;
    const QString one = "Are you sure you wish to install this file to 1 selected trell:\n\n%FILE%";
    const QString two =
        "Are you sure you wish to install this file to 2 selected trells:\n\n%FILE%";
    const QString failedOne = "Trell updated: Failed!  Please refer to details.";
    const QString failedMany = "Trells updated: Failed!  Please refer to details.";

    QTest::newRow("nothing ticked")
        << "good" << QList<int>{} << QList<int>{} << QStringList{"Please select trells to update."}
        << QStringList{} << QString();
    QTest::newRow("first question answered No") << "good" << QList<int>{4} << QList<int>{no}
                                                << QStringList{one} << QStringList{} << QString();
    // The version of a criteria file that names none, and the singular for one unit, though the
    // log keeps the plural.
    QTest::newRow("second question answered No")
        << "good" << QList<int>{4} << QList<int>{yes, no}
        << QStringList{one, "Do you wish to install version 1.7.15 to 1 selected trell?"}
        << QStringList{"--> Decompressing ... ",
                       "--> Decompression Success!\n",
                       "--> Extraction Success!\n",
                       "----- Criteria search for Trell 4 (Unit 4) \n",
                       "Analyzing Criteria ... match!\n--> Criteria Success!\n",
                       "User aborts installation\n--> Installation Failed! Reason: User aborts "
                       "installation\n"}
        << failedOne;
    QTest::newRow("a ticked unit not connected")
        << "good" << QList<int>{4, 6} << QList<int>{yes, yes}
        << QStringList{two, "Do you wish to install version 1.7.15 to 2 selected trells?"}
        << QStringList{"----- Installing version 1.7.15 to 2 trells\n",
                       "Trell 6 (Unit 6) is not connected\n--> Installation Failed! Reason: Trell "
                       "6 (Unit 6) is not connected\n"}
        << failedMany;
    QTest::newRow("corrupt criteria")
        << "corrupt" << QList<int>{4} << QList<int>{yes, ok}
        << QStringList{one, "Invalid data detected in release file, update cancelled! Please "
                            "check file integrity."}
        << QStringList{"parse error\n--> Criteria Failed! Reason: criteria data corrupt\n--> "
                       "Criteria Failed! Reason: no criteria matches\n"}
        << failedMany;
    // One element larger than a criteria file may be: refused unread, the reason in the log.
    QTest::newRow("oversized criteria")
        << "oversized" << QList<int>{4} << QList<int>{yes, ok}
        << QStringList{one, "Invalid data detected in release file, update cancelled! Please "
                            "check file integrity."}
        << QStringList{"parse error\nCriteria file ",
                       "/v1/criteria.xml is larger than 65536 bytes\n--> Criteria Failed! "
                       "Reason: criteria data corrupt\n"}
        << failedMany;
    // The first unit fits no variant: the second is never searched.
    QTest::newRow("a unit fits no variant")
        << "good" << QList<int>{3, 4} << QList<int>{yes} << QStringList{two}
        << QStringList{"Analyzing Criteria ... does not match: type \n--> Criteria Failed! "
                       "Reason: no criteria matches\n"}
        << failedMany;
    QTest::newRow("archive with a link member")
        << "link" << QList<int>{4} << QList<int>{yes} << QStringList{one}
        << QStringList{"--> Decompression Success!\n",
                       "--> Extraction Failed! Reason: Archive member "}
        << failedMany;
    QTest::newRow("truncated archive")
        << "truncated" << QList<int>{4} << QList<int>{yes} << QStringList{one}
        << QStringList{"--> Decompression Failed! Reason: Exit Code = 1\n"} << failedMany;
}

void tst_tcSysVerMgrDlg::installationEnds()
{
    QFETCH(QString, archive);
    QFETCH(QList<int>, ticked);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, lines);
    QFETCH(QString, status);
    AddUnit(3, 14);
    AddUnit(4, 5);
    m_units.AddUnit(TestAnnouncement(6, 5), 0).State().swVersionText = "3.7.0 Rev2";
    QByteArray criteria = ReleaseCriteria("", "Trell A16");
    if (archive == "corrupt")
        criteria = "<UpdateCriteria><Version>";
    else if (archive == "oversized")
        criteria = "<UpdateCriteria><Version>" + QByteArray(tcUpdateCriteria::kMaxFileBytes, 'x') +
                   "</Version></UpdateCriteria>";
    const tcReleaseVariant variant{"v1", criteria, "square_release1.tgz", 3000};
    QString file = Archive({variant}, archive == "link" ? teHostile::LinkMember : teHostile::None);
    QVERIFY(!file.isEmpty());
    if (archive == "truncated")
        QVERIFY(QFile::resize(file, QFileInfo(file).size() / 2));

    const QString startFolder = m_prefs->Prefs().GetTrellUpdatesFolder();
    tcScriptedAsker asker;
    asker.m_files = QStringList{file};
    for (const int answer : answers)
        asker.m_boxAnswers << QMessageBox::StandardButton(answer);
    QString shownStatus;
    asker.m_dialogs["tcUpdateResultsDlg"] = [&shownStatus](QDialog& results) {
        shownStatus = Child<QLabel>(results, "label_status")->text();
        if (QTest::currentDataTag() == QByteArray("corrupt criteria")) {
            QTest::mouseClick(Child<QPushButton>(results, "pushButton_details"), Qt::LeftButton);
            results.resize(results.width(), 560);
            SaveImage(results, "version-manager-results");
        }
        return int(QDialog::Rejected);
    };
    TickUnits(ticked);
    QSignalSpy reboots(m_page.get(), &tcSysVerMgrDlg::sig_send_tcp_reboot);
    QTest::mouseClick(Child<QPushButton>(*m_page, "pushButton_update"), Qt::LeftButton);
    QVERIFY(tcHubFixture::WaitFor([this] { return !m_page->IsInstalling(); }));

    QCOMPARE(asker.m_fileCaptions, QStringList{"Select file for updating trells"});
    QCOMPARE(asker.m_fileFolders, QStringList{startFolder});
    QCOMPARE(asker.m_fileFilters, QStringList{QString()});
    // The next installation starts where this one's archive lay, once it began.
    QCOMPARE(m_prefs->Prefs().GetTrellUpdatesFolder(),
             lines.isEmpty() ? startFolder : m_dir->path());
    QCOMPARE(asker.BoxTexts(), boxes.replaceInStrings("%FILE%", file));
    const QString log = Log();
    for (const QString& line : lines)
        QVERIFY2(log.contains(line), qPrintable(line + "\n--- not in ---\n" + log));
    if (lines.isEmpty()) {
        QCOMPARE(log, QString());
    } else {
        // The log begins with its own banner of 62 hyphens a line, and ends with one of 65.
        const QString begin = QString(62, '-') + "\n";
        QVERIFY2(log.startsWith(begin + "----- Begin Installation Process \n" + begin + "--> "),
                 qPrintable(log));
        QVERIFY2(log.endsWith("\n" + QString(65, '-') + "\n----- End Installation Process \n" +
                              QString(65, '-') + "\n"),
                 qPrintable(log));
    }
    QCOMPARE(shownStatus, status);
    QVERIFY(!asker.m_dialogsRun.contains("tcSysUpdateFiles"));
    QVERIFY(!log.contains("Criteria search for Trell 4") || !ticked.contains(3));
    // Every installation that began ends with the rows unticked; before it began they stay as
    // the engineer left them.
    const QTableWidget& table = Table(kTrells);
    for (int row = 0; row < table.rowCount(); ++row) {
        const bool kept = lines.isEmpty() && ticked.contains(Ids(table).at(row));
        QCOMPARE(table.item(row, 0)->checkState(), kept ? Qt::Checked : Qt::Unchecked);
    }
    QVERIFY(QDir(WorkFolder()).entryList({"*.tar"}, QDir::Files).isEmpty());
    // A refused archive is never unpacked: nothing of it lands in the work folder or beside it.
    QVERIFY(!QFileInfo::exists(WorkFolder() + "/v1/link") || archive != "link");
    QVERIFY(!QFileInfo::exists(m_dir->filePath("outside")));
    QTest::qWait(20);
    QCOMPARE(reboots.count(), 0);
    QVERIFY(Child<QPushButton>(*m_page, "pushButton_update")->isEnabled());
}

// A FIFO without a writer chosen as the archive: refused at once with a box naming it, before the
// question; nothing begins.
void tst_tcSysVerMgrDlg::archiveThatIsNoPlainFile()
{
    AddUnit(4, 5);
    const tcWriterlessFifo fifo(m_dir->filePath("rel.tgz"));
    QVERIFY(fifo.IsMade());
    tcScriptedAsker asker;
    asker.m_files = QStringList{fifo.Path()};
    asker.m_boxAnswers = {QMessageBox::Yes};
    TickUnits({4});
    QTest::mouseClick(Child<QPushButton>(*m_page, "pushButton_update"), Qt::LeftButton);
    QVERIFY(!m_page->IsInstalling());
    QCOMPARE(asker.BoxTexts(), QStringList{NotPlainFileText(fifo.Path())});
    QCOMPARE(asker.LastBox().title, QStringLiteral("Update Trells"));
    QVERIFY(!fifo.Released());
    QCOMPARE(Log(), QString());
    QVERIFY(!QFileInfo::exists(WorkFolder()));
    QCOMPARE(Table(kTrells).item(0, 0)->checkState(), Qt::Checked);
}

// The window closed while the work folder is prepared on a thread that hangs, held as in a read
// from a file system that no longer answers: Yes stops the installation at once, the page reports
// it stopped while the thread is still held, and the page goes; the thread then ends on its own.
void tst_tcSysVerMgrDlg::closeWhileAStepHangsStopsAtOnce()
{
    AddUnit(4, 5);
    const QString file = Archive({{"v1", ReleaseCriteria("", "Trell A16"), "rel1.tgz", 3000}});
    QVERIFY(!file.isEmpty());
    auto* unpacker = m_page->findChild<tcReleaseUnpacker*>();
    QVERIFY(unpacker != nullptr);
    tcStepHold hold;
    unpacker->SetThreadStepHold(hold.Function());
    tcScriptedAsker asker;
    asker.m_files = QStringList{file};
    asker.m_boxAnswers = {QMessageBox::Yes, QMessageBox::Yes};
    TickUnits({4});
    QSignalSpy stopped(m_page.get(), &tcSysVerMgrDlg::sig_stopped);
    QTest::mouseClick(Child<QPushButton>(*m_page, "pushButton_update"), Qt::LeftButton);
    QVERIFY(tcHubFixture::WaitFor([&hold] { return hold.Held(); }));

    QVERIFY(m_page->HoldClose());
    QCOMPARE(asker.LastBox().text,
             QStringLiteral("A release installation is running.\n\nStop it and close?"));
    QVERIFY(tcHubFixture::WaitFor([&stopped] { return !stopped.isEmpty(); }));
    QVERIFY(!hold.Ended());
    QVERIFY(!m_page->IsInstalling());
    QVERIFY2(Log().contains("--> Preparation Failed! Reason: stopped\n"), qPrintable(Log()));
    m_page.reset();
    QVERIFY(!hold.Ended());
    hold.Release();
    QVERIFY(tcHubFixture::WaitFor([&hold] { return hold.Gone(); }));
}

// Three emulated units of two types take a release of two variants through the update dialog with
// two workers: each receives its variant's file, and Yes reboots all three after the pause.
bool tst_tcSysVerMgrDlg::StartUnits(const QMap<int, uint32_t>& types)
{
    m_fixture.Reset();
    for (auto unit = types.cbegin(); unit != types.cend(); ++unit) {
        tcEmulatedTrellConfig config;
        config.unitId = uint16_t(unit.key());
        config.name = "Unit " + std::to_string(unit.key());
        config.unitType = unit.value();
        config.versionText = "3.7.0 Rev2";
        config.sourceCount = 0;
        config.destinationCount = 0;
        config.featureFlags2 = tcSysUpdateUnit::kFlagInstallInBand;
        if (!m_fixture.StartUnit(config))
            return false;
    }
    tcSquareManager& hub = *m_fixture.m_hub;
    tcPageContext context = TestPageContext(hub, m_app);
    context.hub = &hub;
    context.senders = &hub.Senders();
    m_page = std::make_unique<tcSysVerMgrDlg>(context);
    connect(m_page.get(), &tcSysVerMgrDlg::sig_send_tcp_reboot, &hub.Senders(),
            &tcCommandSenders::slot_send_tcp_reboot);
    return true;
}

void tst_tcSysVerMgrDlg::installsEachUnitsVariant()
{
    QVERIFY(StartUnits({{4, 14}, {6, 14}, {9, 5}}));
    const QString file =
        Archive({{"v1", ReleaseCriteria("2.1.0", "Trell Router 128"), "square_release1.tgz", 20000},
                 {"v2", ReleaseCriteria("2.2.0", "Trell A16"), "square_release2.tgz", 30000}});
    QVERIFY(!file.isEmpty());
    const QByteArray routerSha = Sha256(m_dir->filePath("staging/v1/square_release1.tgz"));
    const QByteArray a16Sha = Sha256(m_dir->filePath("staging/v2/square_release2.tgz"));
    QVERIFY(routerSha != a16Sha);

    tcScriptedAsker asker;
    asker.m_files = QStringList{file};
    asker.m_boxAnswers = {QMessageBox::Yes, QMessageBox::Yes};
    QString rebootQuestion;
    int threads = 0;
    asker.m_dialogs["tcSysUpdateFiles"] = UpdateAnsweredYes(rebootQuestion, threads);
    m_page->SetRebootDelayMs(400);
    m_page->RefreshTrells();
    Child<QSpinBox>(*m_page, "spinBox_numThreads")->setValue(2);
    QTest::mouseClick(Child<QPushButton>(*m_page, "pushButton_selectAll"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>(*m_page, "pushButton_update"), Qt::LeftButton);
    QVERIFY(m_page->IsInstalling());
    QVERIFY(!Child<QPushButton>(*m_page, "pushButton_update")->isEnabled());
    QVERIFY(tcHubFixture::WaitFor([this] { return !m_page->IsInstalling(); }));
    for (const int unit : {4, 6, 9})
        QCOMPARE(Reboots(*m_fixture.m_emulator, unit), 0);

    QCOMPARE(
        asker.BoxTexts(),
        (QStringList{"Are you sure you wish to install this file to 3 selected trells:\n\n" + file,
                     "Do you wish to install versions 2.1.0, 2.2.0 to 3 selected trells?"}));
    QCOMPARE(threads, 2);
    QCOMPARE(rebootQuestion,
             QString("Trell Update Success!\n\nDo you wish to reboot 3 trells now?"));
    const QString log = Log();
    const QString work = QFileInfo(WorkFolder()).absoluteFilePath();
    const QStringList lines{
        "--> Decompression Success!\n",
        "--> Extraction Success!\n",
        "--> Trell Criteria: Rev=\"3.7.0 Rev2\" FPGA=\"!G3\" Disp=\"NONE\" Type=\"Trell A16\"\n",
        "----- Installing version 2.1.0, 2.2.0 to 3 trells\n",
        "SHA-256 " + routerSha + "  " + work + "/v1/square_release1.tgz\n",
        "SHA-256 " + a16Sha + "  " + work + "/v2/square_release2.tgz\n",
        "--> Release Check Success!\n",
        "--> Installation Success!\n"};
    for (const QString& line : lines)
        QVERIFY2(log.contains(line), qPrintable(line + "\n--- not in ---\n" + log));
    QCOMPARE(log.count("Analyzing Criteria ... match!\n--> Criteria Success!\n"), 3);
    QCOMPARE(asker.m_dialogsRun, QStringList{"tcSysUpdateFiles"});
    for (const int unit : {4, 6, 9})
        QCOMPARE(ReceivedSha256(*m_fixture.m_emulator, unit), unit == 9 ? a16Sha : routerSha);
    // The ".tar" is gone, the unpacked variants stay until the next installation.
    QVERIFY(QDir(work).entryList({"*.tar"}, QDir::Files).isEmpty());
    QVERIFY(QFileInfo::exists(work + "/v2/criteria.xml"));
    for (int row = 0; row < 3; ++row)
        QCOMPARE(Table(kTrells).item(row, 0)->checkState(), Qt::Unchecked);
    QVERIFY(tcHubFixture::WaitFor([this] {
        return Reboots(*m_fixture.m_emulator, 4) == 1 && Reboots(*m_fixture.m_emulator, 6) == 1 &&
               Reboots(*m_fixture.m_emulator, 9) == 1;
    }));
}

// The update dialog closed with No (accepted, no reboot) or with Close (rejected, which shows no
// results dialog of its own): the installation ends there and no unit is rebooted.
void tst_tcSysVerMgrDlg::updateDialogEnds_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("line");
    QTest::newRow("No") << int(QDialog::Accepted) << "--> Installation Success!\n";
    QTest::newRow("Close") << int(QDialog::Rejected) << "--> Installation Failed!\n";
}

void tst_tcSysVerMgrDlg::updateDialogEnds()
{
    QFETCH(int, result);
    QFETCH(QString, line);
    QVERIFY(StartUnits({{4, 5}}));
    const QString file =
        Archive({{"v1", ReleaseCriteria("", "Trell A16"), "square_release1.tgz", 100}});
    QVERIFY(!file.isEmpty());
    tcScriptedAsker asker;
    asker.m_files = QStringList{file};
    asker.m_boxAnswers = {QMessageBox::Yes, QMessageBox::Yes};
    asker.m_dialogs["tcSysUpdateFiles"] = [result](QDialog&) { return result; };
    m_page->SetRebootDelayMs(10);
    m_page->RefreshTrells();
    Table(kTrells).item(0, 0)->setCheckState(Qt::Checked);
    QTest::mouseClick(Child<QPushButton>(*m_page, "pushButton_update"), Qt::LeftButton);
    QVERIFY(tcHubFixture::WaitFor([this] { return !m_page->IsInstalling(); }));
    const QString log = Log();
    QVERIFY2(log.contains(line + "\n" + QString(65, '-') + "\n----- End Installation Process \n"),
             qPrintable(log));
    QCOMPARE(asker.m_dialogsRun, QStringList{"tcSysUpdateFiles"});
    QCOMPARE(Table(kTrells).item(0, 0)->checkState(), Qt::Unchecked);
    QTest::qWait(100);
    QCOMPARE(Reboots(*m_fixture.m_emulator, 4), 0);
}

// A hostile archive, then a genuine one on the same page with no restart: the hostile one ends
// as a failed installation with nothing sent, and the genuine release is the one planned and sent.
// The planted variant fits the unit and sorts before the genuine one: left in the work folder it
// would be matched first. As an ordinary user, to whom a folder without write permission is one;
// hence last. "%W" stands for the work folder.
void tst_tcSysVerMgrDlg::installsGenuineAfterHostile_data()
{
    QTest::addColumn<int>("hostile");
    // The updates folder without write permission during the first installation.
    QTest::addColumn<bool>("lockedUpdates");
    QTest::addColumn<QList<int>>("answers");
    // The boxes after the first question, and what the first installation's log holds.
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("lines");
    const int yes = QMessageBox::Yes;
    QTest::newRow("read-only variant folder")
        << int(teHostile::ReadOnlyFolder) << false << QList<int>{yes, QMessageBox::No}
        << QStringList{"Do you wish to install version 6.6.6 to 1 selected trell?"}
        << QStringList{"--> Installation Failed! Reason: User aborts installation\n"};
    QTest::newRow("member past the size limit")
        << int(teHostile::OversizedMember) << false << QList<int>{yes} << QStringList{}
        << QStringList{"--> Extraction Failed! Reason: Archive member \"0aaa/extra.bin\" refused: "
                       "268435457 bytes, more than the limit of 268435456 bytes\n"};
    QTest::newRow("gzip bomb") << int(teHostile::Bomb) << false << QList<int>{yes} << QStringList{}
                               << QStringList{"--> Decompression Failed! Reason: decompressed "
                                              "archive larger than the limit of 1048576 bytes\n"};
    QTest::newRow("sparse member listed smaller than it unpacks")
        << int(teHostile::SparseLie) << false << QList<int>{yes} << QStringList{}
        << QStringList{"--> Extraction Failed! Reason: unpacked member larger than the limit of "
                       "268435456 bytes\n"};
    QTest::newRow("more variant folders than a release holds")
        << int(teHostile::ManyVariants) << false << QList<int>{yes} << QStringList{}
        << QStringList{"--> Extraction Failed! Reason: Archive refused: more than the limit of "
                       "128 variant folders\n"};
    QTest::newRow("path longer than a path may be")
        << int(teHostile::DeepPath) << false << QList<int>{yes} << QStringList{}
        << QStringList{"--> Extraction Failed! Reason: Archive member \"0aaa/ddd",
                       " bytes, more than the limit of 4095 bytes\n"};
    QTest::newRow("work folder cannot be made")
        << int(teHostile::None) << true << QList<int>{yes}
        << QStringList{"The work folder could not be prepared, update cancelled!\nReason: work "
                       "folder %W could not be made: Permission denied"}
        << QStringList{"--> Preparation Failed! Reason: work folder %W could not be made: "
                       "Permission denied\n"};
}

void tst_tcSysVerMgrDlg::installsGenuineAfterHostile()
{
    QFETCH(int, hostile);
    QFETCH(bool, lockedUpdates);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, lines);
    if (!BecomeOrdinaryUser({m_dir->path(), m_prefs->Folder(), m_fixture.m_db.ViewsFolder()}))
        QSKIP("cannot run as an ordinary user here");
    QVERIFY(StartUnits({{4, 5}}));
    m_page->SetRebootDelayMs(10);
    const QString work = QFileInfo(WorkFolder()).absoluteFilePath();
    boxes.replaceInStrings("%W", work);
    lines.replaceInStrings("%W", work);
    const QString ask = "Are you sure you wish to install this file to 1 selected trell:\n\n";
    const tcReleaseVariant genuine{"v1", ReleaseCriteria("2.1.0", "Trell A16"),
                                   "square_release1.tgz", 20000};
    const auto tickAndUpdate = [this] {
        m_page->RefreshTrells();
        Table(kTrells).item(0, 0)->setCheckState(Qt::Checked);
        QTest::mouseClick(Child<QPushButton>(*m_page, "pushButton_update"), Qt::LeftButton);
        return tcHubFixture::WaitFor([this] { return !m_page->IsInstalling(); });
    };

    QString file = Archive({{"0aaa", ReleaseCriteria("6.6.6", "Trell A16"), "rel.tgz", 100}},
                           teHostile(hostile));
    QVERIFY(!file.isEmpty());
    // Low enough for the bomb, high enough for the genuine archive's ".tar".
    m_page->findChild<tcReleaseUnpacker*>()->SetMaxTarBytes(1024 * 1024);
    const QString updates = m_prefs->Prefs().GetUpdatesFolder();
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    if (lockedUpdates)
        QVERIFY(QFile::setPermissions(updates, QFile::ReadOwner | QFile::ExeOwner));
    {
        tcScriptedAsker asker;
        asker.m_files = QStringList{file};
        for (const int answer : answers)
            asker.m_boxAnswers << QMessageBox::StandardButton(answer);
        asker.m_dialogs["tcUpdateResultsDlg"] = [](QDialog&) { return int(QDialog::Rejected); };
        QVERIFY(tickAndUpdate());
        QVERIFY(QFile::setPermissions(updates, open));
        QCOMPARE(asker.BoxTexts(), QStringList{ask + file} + boxes);
        const QString log = Log();
        for (const QString& line : lines)
            QVERIFY2(log.contains(line), qPrintable(line + "\n--- not in ---\n" + log));
        QCOMPARE(asker.m_dialogsRun, QStringList{"tcUpdateResultsDlg"});
        QCOMPARE(ReceivedSha256(*m_fixture.m_emulator, 4), QByteArray());
    }

    file = Archive({genuine});
    QVERIFY(!file.isEmpty());
    const QByteArray sha = Sha256(m_dir->filePath("staging/v1/square_release1.tgz"));
    tcScriptedAsker asker;
    asker.m_files = QStringList{file};
    asker.m_boxAnswers = {QMessageBox::Yes, QMessageBox::Yes};
    QString rebootQuestion;
    int threads = 0;
    asker.m_dialogs["tcSysUpdateFiles"] = UpdateAnsweredYes(rebootQuestion, threads);
    QVERIFY(tickAndUpdate());
    QCOMPARE(
        asker.BoxTexts(),
        (QStringList{ask + file, "Do you wish to install version 2.1.0 to 1 selected trell?"}));
    const QString log = Log();
    QVERIFY2(log.contains("SHA-256 " + sha + "  " + work + "/v1/square_release1.tgz\n"),
             qPrintable(log));
    QVERIFY2(log.contains("--> Installation Success!\n"), qPrintable(log));
    // By its path and version: the release file's SHA-256 above is hex and may hold "0aaa".
    QVERIFY2(!log.contains(work + "/0aaa") && !log.contains("6.6.6"), qPrintable(log));
    QCOMPARE(asker.m_dialogsRun, QStringList{"tcSysUpdateFiles"});
    QCOMPARE(ReceivedSha256(*m_fixture.m_emulator, 4), sha);
}

QTEST_MAIN(tst_tcSysVerMgrDlg)
#include "tst_tcSysVerMgrDlg.moc"
