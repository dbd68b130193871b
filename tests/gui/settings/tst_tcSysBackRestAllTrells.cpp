// The progress of a backup or restore of all units against emulated units: the result lines in
// unit order, the bar, the files byte for byte with their modes, the checks before a restore,
// Cancel between units while Escape is ignored mid-transfer, records forged by another unit, and
// failed transfers that do not stop the run.
#include "gui/settings/tcSysBackRestAllTrells.h"

#include "tests/support/FileBytes.h"
#include "tests/support/FileXForgery.h"
#include "tests/support/HubTestFixture.h"
#include "tests/support/UnitConfigFiles.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcOffscreenLimitsDropped.h"
#include "tests/support/tcTestPageContext.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

using tBytes = std::vector<uint8_t>;
using tUnits = std::map<int, QString>;

// Dialog() hands this to every dialog it builds. A unit that stays silent is given up after 30
// ticks, so here after 30 * 20 = 600 ms, the lower bound that failedTransferDoesNotStopTheRun
// checks.
constexpr int kTickMs = 20;
constexpr int kBackup = tcSysBackRestAllTrells::kBackup;
constexpr int kRestore = tcSysBackRestAllTrells::kRestore;
// Compared with the label's whole text, so the font tags count too. It is expected after a restore
// that moved at least one file and was not cancelled; the other runs expect an empty label.
const QString kRebootNote = QStringLiteral(
    "<font color='red'>Please reboot each trell for the changes to take effect.</font>");

// What the operator reads in the dialog, without the tree.
struct tcShown
{
    QString step;
    QString trells;
    QString status;
    QString extra;
    // The bar gives one hundred to each unit of the run: three units make a maximum of 300, and
    // one finished unit stands at 100. A run with no unit shows 100 of 100.
    int value = 0;
    int maximum = 0;
    bool ok = false;
    bool cancel = false;
};

// Copies texts and numbers out of the widgets, so a snapshot taken mid-run stays as it was when
// the dialog moves on. cancelEndsTheRunBetweenUnits compares such a snapshot after the run is
// over.
tcShown Shown(const tcSysBackRestAllTrells& dialog)
{
    const auto* bar = Child<QProgressBar>(dialog, "progressBar_total");
    // Filled by position, so the order must follow the members of tcShown. The first four are all
    // strings, and two of them swapped would still compile.
    return {Child<QLabel>(dialog, "label_msgUpdate")->text(),
            Child<QLabel>(dialog, "label_msgTrells")->text(),
            Child<QLabel>(dialog, "label_status")->text(),
            Child<QLabel>(dialog, "label_result_extra_text")->text(),
            bar->value(),
            bar->maximum(),
            Child<QPushButton>(dialog, "pushButton_Ok")->isEnabled(),
            Child<QPushButton>(dialog, "cancelButton")->isEnabled()};
}

// The results tree, a child line indented under its heading; "+" marks an expanded heading.
QStringList Tree(const tcSysBackRestAllTrells& dialog)
{
    // Two levels are read, the headings and their lines. As the "+" is part of the compared text,
    // a test that compares the tree also checks that the headings are expanded.
    const auto* tree = Child<QTreeWidget>(dialog, "treeWidget_results");
    QStringList lines;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* top = tree->topLevelItem(i);
        lines << (top->isExpanded() ? "+" : "") + top->text(0);
        for (int j = 0; j < top->childCount(); ++j)
            lines << "  " + top->child(j)->text(0);
    }
    return lines;
}

// Runs the dialog as the page does; `whileRunning` acts once its loop runs. The run must end by
// itself; then OK closes it. A run that never ends is closed with -1, so the test fails rather
// than hang.
int Run(tcSysBackRestAllTrells& dialog, const std::function<void()>& whileRunning = {})
{
    // Posted before exec, so it runs once exec has started its event loop. The callback is copied
    // into the lambda, while the dialog is held by reference and must outlive the call, which it
    // does because exec blocks here.
    QTimer::singleShot(0, &dialog, [&dialog, whileRunning] {
        // A QVERIFY that fails inside the callback returns from the callback alone. The wait for
        // OK below still follows, so exec comes back even then.
        if (whileRunning)
            whileRunning();
        // OK ends exec with 1, the value of QDialog::Accepted. The -1 used for a run that never
        // ends differs from both Accepted and Rejected, so a caller that expects 1 fails on it.
        auto* ok = Child<QPushButton>(dialog, "pushButton_Ok");
        if (tcHubFixture::WaitFor([ok] { return ok->isEnabled(); }))
            ok->click();
        else
            dialog.done(-1);
    });
    return dialog.exec();
}

} // namespace

// One hub fixture serves the whole class; init resets it and cleanup stops its units around each
// data row. A test links its units, puts files on the emulator (backup) or in the folder
// (restore), builds a dialog with Dialog, drives it with Run, then compares lines, labels and
// files. The dialog is local to the test, so it is gone before cleanup stops the units.
class tst_tcSysBackRestAllTrells : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Made before the fixture opens and released after it closes, so it is in place for
        // everything the fixture does.
        m_limitsDropped = std::make_unique<tcOffscreenLimitsDropped>();
        QVERIFY(m_fixture.Open());
    }
    void init();
    void cleanup();
    void cleanupTestCase()
    {
        m_fixture.Close();
        m_limitsDropped.reset();
    }
    void runWithoutTransfersEndsAtOnce_data();
    void runWithoutTransfersEndsAtOnce();
    void backupOfAllUnits();
    void restoreChecksEachUnit();
    void cancelEndsTheRunBetweenUnits_data();
    void cancelEndsTheRunBetweenUnits();
    void recordsOfAnotherUnitAreDropped_data();
    void recordsOfAnotherUnitAreDropped();
    void failedTransferDoesNotStopTheRun_data();
    void failedTransferDoesNotStopTheRun();

private:
    // Units 5, 7 and 9 linked; 7 refused when told.
    void StartUnits(bool sevenRefused);
    // The map gives each unit the path of its file, and its order by number sets the order of the
    // run. In both string lists the first entry becomes a heading of the tree and the others
    // become lines under it, ahead of the results that the run adds. With an empty list of system
    // lines there is no system heading.
    std::unique_ptr<tcSysBackRestAllTrells>
    Dialog(tUnits units, int mode, QStringList systemLines = {}, QStringList unitLines = {});
    // The number is padded with zeros to four digits: unit 5 gives full_trell_config_0005.dat, in
    // a folder one level below the temporary one.
    QString UnitFile(int unit) const
    {
        return m_dir->filePath(QStringLiteral("cfg_2026-12-16_10-00-00_SYS")) +
               QStringLiteral("/full_trell_config_%1.dat").arg(unit, 4, 10, QLatin1Char('0'));
    }
    // The folder that the files of all units share. Unit 0 merely completes a path to cut the file
    // name from, and no such file has to exist.
    QString Folder() const { return QFileInfo(UnitFile(0)).absolutePath(); }
    // Tells whether a transfer was asked of the unit at all, whatever became of it. The tests use
    // it to show that a check or a cancel stopped the run before the request, which a result line
    // alone would not prove.
    bool Requested(int unit) const
    {
        for (const tcEmulatedFrame& frame : m_fixture.m_emulator->Received(unit)) {
            if (frame.msgId == kMsgFileTransferRequest)
                return true;
        }
        return false;
    }

    std::unique_ptr<tcOffscreenLimitsDropped> m_limitsDropped;
    tcHubFixture m_fixture;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_tcSysBackRestAllTrells::init()
{
    m_fixture.Reset();
    // Replacing the pointer deletes the folder of the row before with its files. The directory
    // listings that the tests compare therefore hold nothing from an earlier row.
    m_dir = std::make_unique<QTemporaryDir>();
    // UnitFile points below the temporary folder, so its parent has to be made before a test
    // writes a backup into it.
    QVERIFY(QDir().mkpath(Folder()));
}

void tst_tcSysBackRestAllTrells::cleanup()
{
    // Qt Test calls this also after a check has failed and left the test early, so the next row
    // does not start with units still running.
    m_fixture.Stop();
}

// Links all three units first, even when 7 is to be refused. Unit 7 has then been seen by the hub
// and its lines read "Unit 7", while unit 11, which no test starts, reads "11 <unknown>".
void tst_tcSysBackRestAllTrells::StartUnits(bool sevenRefused)
{
    for (int unit : {5, 7, 9})
        QVERIFY(m_fixture.StartUnit(unit));
    if (sevenRefused) {
        QVERIFY(m_fixture.m_emulator->SetMode(7, teEmulatedMode::Refuse));
        // The hub notices the lost link some time after the mode is set. Without this wait the
        // dialog could still find unit 7 connected and try a transfer in place of writing "not
        // connected".
        QVERIFY(tcHubFixture::WaitFor([this] { return !m_fixture.m_hub->IsSquareConnected(7); }));
    }
}

std::unique_ptr<tcSysBackRestAllTrells> tst_tcSysBackRestAllTrells::Dialog(tUnits units, int mode,
                                                                           QStringList systemLines,
                                                                           QStringList unitLines)
{
    // The fixture's hub goes in twice, as the argument of TestPageContext and as the context's hub
    // pointer, so both refer to the same object and the same links.
    tcPageContext context = TestPageContext(*m_fixture.m_hub, m_fixture.m_db.m_app);
    context.hub = m_fixture.m_hub.get();
    auto dialog = std::make_unique<tcSysBackRestAllTrells>(
        nullptr, context, std::move(units), std::move(systemLines), std::move(unitLines), mode);
    // Set before the dialog runs, so that the countdown for a silent unit uses the short tick from
    // its start.
    dialog->SetTransferTickMs(kTickMs);
    return dialog;
}

void tst_tcSysBackRestAllTrells::runWithoutTransfersEndsAtOnce_data()
{
    QTest::addColumn<int>("mode");
    // Unit 5 has a file, 7 is refused, 13 has unit 12's file, 11 is unknown and has none.
    QTest::addColumn<QList<int>>("units");
    QTest::addColumn<QStringList>("systemLines");
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QString>("trells");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("value");

    // With nothing to do the bar is full, 100 of 100. This differs from units that were listed but
    // could not be moved, where the bar stays at 0.
    QTest::newRow("backup of no unit")
        << kBackup << QList<int>() << QStringList{"System backup", "System: Backup Success"}
        << QStringList{"+System backup", "  System: Backup Success", "+Trell backup"}
        << "No Trells selected" << 100 << 100;
    QTest::newRow("restore of no unit, no system lines")
        << kRestore << QList<int>() << QStringList() << QStringList{"+Trell restore"}
        << "No Trells selected" << 100 << 100;
    // The maximum counts both listed units, though neither can be moved, and the counter stays at
    // the first. Unit 11 is reported here for its missing connection, in a restore for its missing
    // file.
    QTest::newRow("backup, no unit connected")
        << kBackup << QList<int>{7, 11} << QStringList{"System backup"}
        << QStringList{"+System backup", "+Trell backup",
                       "  Unit 7: Backup Failed - trell not connected",
                       "  11 <unknown>: Backup Failed - trell not connected"}
        << "Trell 1 of 2" << 200 << 0;
    // One unit for each check. Unit 11 has neither a connection nor a file and is reported for the
    // file, so that check goes before the one for the connection. Unit 7 has a valid file and
    // fails on the connection; 13 is connected and fails on the contents.
    QTest::newRow("restore, every unit fails its check")
        << kRestore << QList<int>{7, 11, 13} << QStringList{"System restore"}
        << QStringList{"+System restore", "+Trell restore",
                       "  Unit 7: Restore Failed - trell not connected",
                       "  11 <unknown>: Restore Failed - backup does not exist",
                       "  Unit 13: Restore Failed - not valid restore file"}
        << "Trell 1 of 3" << 300 << 0;
}

// With no unit to move, the run is complete at once: every unit that fails its check has its
// line, the bar stays where it started, and no reboot note follows a restore.
void tst_tcSysBackRestAllTrells::runWithoutTransfersEndsAtOnce()
{
    QFETCH(int, mode);
    QFETCH(QList<int>, units);
    QFETCH(QStringList, systemLines);
    QFETCH(QStringList, tree);
    QFETCH(QString, trells);
    QFETCH(int, maximum);
    QFETCH(int, value);
    // Units and files are set up alike for all rows, so what differs between the rows is the mode,
    // the listed units and the system lines.
    QVERIFY(m_fixture.StartUnit(13));
    QVERIFY(m_fixture.StartUnit(7));
    QVERIFY(m_fixture.m_emulator->SetMode(7, teEmulatedMode::Refuse));
    QVERIFY(tcHubFixture::WaitFor([this] { return !m_fixture.m_hub->IsSquareConnected(7); }));
    QVERIFY(WriteBytes(UnitFile(7), UnitConfigFileOf(7)));
    QVERIFY(WriteBytes(UnitFile(13), UnitConfigFileOf(12)));
    tUnits map;
    for (int unit : units)
        map[unit] = UnitFile(unit);
    const QString word = mode == kBackup ? QStringLiteral("backup") : QStringLiteral("restore");
    auto dialog = Dialog(map, mode, systemLines, {"Trell " + word});
    // The capital form stands in the labels and the window title, the small one in the heading
    // that is passed to the dialog.
    const QString Word = word.at(0).toUpper() + word.mid(1);

    tcShown before;
    // Posted before Run posts its own call, so the snapshot is taken on the first turn of the
    // loop, before OK is clicked. The run must be complete by then, which is what "at once" means
    // here.
    QTimer::singleShot(0, dialog.get(), [&] { before = Shown(*dialog); });
    QCOMPARE(Run(*dialog), 1);

    QCOMPARE(before.step, Word + " Complete");
    QCOMPARE(before.trells, trells);
    QCOMPARE(before.status, Word + " Status");
    QCOMPARE(before.extra, QString());
    QCOMPARE(before.maximum, maximum);
    QCOMPARE(before.value, value);
    QVERIFY(before.ok);
    QVERIFY(!before.cancel);
    QCOMPARE(dialog->windowTitle(), Word + " progress");
    QCOMPARE(Tree(*dialog), tree);
    // Unit 13 is linked and would answer, so in the restore that lists it the check of the file
    // alone keeps the request back.
    QVERIFY(!Requested(13));
    // The failed backup of unit 7 must leave the file that already lies at its path as it was,
    // neither emptied nor removed.
    QCOMPARE(ReadBytes(UnitFile(7)), UnitConfigFileOf(7));
}

// Units 5, 7 (not connected) and 9: the files of 5 and 9 arrive whole with mode 0600, 7 gets its
// line, and the bar crosses each unit's hundred in turn.
void tst_tcSysBackRestAllTrells::backupOfAllUnits()
{
    StartUnits(true);
    const tBytes five = UnitConfigFileOf(5, 5000);
    const tBytes nine = UnitConfigFileOf(9, 2 * tcIddK7Gui::tcFileXData::kMaxBlock);
    m_fixture.m_emulator->PutFile(5, "%CFG%", "full_config.dat", five);
    m_fixture.m_emulator->PutFile(9, "%CFG%", "full_config.dat", nine);
    // Unit 7 stands between two units that work, so the run has to step over it and still go on to
    // unit 9.
    auto dialog = Dialog({{5, UnitFile(5)}, {7, UnitFile(7)}, {9, UnitFile(9)}}, kBackup,
                         {"System backup", "System: Backup Success"}, {"Trell backup"});
    QStringList steps;
    auto* bar = Child<QProgressBar>(*dialog, "progressBar_total");
    // The label is read at the moment the bar moves. The dialog must therefore name the new unit
    // before it moves the bar, or a value above 200 would be noted under "Trell 1 of 3" and fail
    // below.
    connect(bar, &QProgressBar::valueChanged, this, [&](int value) {
        steps << Child<QLabel>(*dialog, "label_msgTrells")->text() + ": " + QString::number(value);
    });

    QCOMPARE(Run(*dialog), 1);

    QCOMPARE(dialog->UnitLines(), (QStringList{"Trell backup", "Unit 5: Backup Success",
                                               "Unit 7: Backup Failed - trell not connected",
                                               "Unit 9: Backup Success"}));
    QCOMPARE(Tree(*dialog), (QStringList{"+System backup", "  System: Backup Success",
                                         "+Trell backup", "  Unit 5: Backup Success",
                                         "  Unit 7: Backup Failed - trell not connected",
                                         "  Unit 9: Backup Success"}));
    const tcShown shown = Shown(*dialog);
    QCOMPARE(shown.step, QStringLiteral("Backup Complete"));
    QCOMPARE(shown.trells, QStringLiteral("Trell 3 of 3"));
    QCOMPARE(shown.value, 300);
    QCOMPARE(shown.maximum, 300);
    QCOMPARE(shown.extra, QString());
    QVERIFY(shown.ok && !shown.cancel);
    QCOMPARE(Sha256(ReadBytes(UnitFile(5))), Sha256(five));
    QCOMPARE(Sha256(ReadBytes(UnitFile(9))), Sha256(nine));
    QCOMPARE(Mode(UnitFile(5)), 0600);
    QCOMPARE(Mode(UnitFile(9)), 0600);
    // Hidden files are listed too, so a leftover whose name starts with a dot would also be found.
    // Unit 7 must not leave even an empty file.
    QCOMPARE(QDir(Folder()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"full_trell_config_0005.dat", "full_trell_config_0009.dat"}));

    // Unit 5 fills the first hundred, unit 9 the third; the bar never goes back.
    QVERIFY(!steps.isEmpty());
    int last = 0;
    for (const QString& step : steps) {
        // A step such as "Trell 1 of 3: 57" is cut at the colon and space into the label and the
        // value, here 57.
        const QString trells = step.section(QStringLiteral(": "), 0, 0);
        const int value = step.section(QStringLiteral(": "), 1).toInt();
        QVERIFY2(value >= last, qPrintable(steps.join(", ")));
        last = value;
        // Unit 5 may use 1 to 100 and unit 9 may use 201 to 300. A step noted under "Trell 2 of 3"
        // falls into the other branch and fails, so unit 7 must not move the bar, not even to 200.
        if (trells == QLatin1String("Trell 1 of 3"))
            QVERIFY2(value > 0 && value <= 100, qPrintable(step));
        else
            QVERIFY2(trells == QLatin1String("Trell 3 of 3") && value > 200 && value <= 300,
                     qPrintable(step));
    }
    QCOMPARE(steps.last(), QStringLiteral("Trell 3 of 3: 300"));
}

// Unit 5 gets its file byte for byte; 7 is not connected, 11 has no file, 13 has the file of
// unit 12, and 9, unticked on the page, is not asked at all.
void tst_tcSysBackRestAllTrells::restoreChecksEachUnit()
{
    StartUnits(true);
    QVERIFY(m_fixture.StartUnit(13));
    const tBytes five = UnitConfigFileOf(5, 3000);
    QVERIFY(WriteBytes(UnitFile(5), five));
    QVERIFY(WriteBytes(UnitFile(7), UnitConfigFileOf(7)));
    // Unit 9 is linked and has a valid file, so nothing but its absence from the map keeps it out
    // of the run.
    QVERIFY(WriteBytes(UnitFile(9), UnitConfigFileOf(9)));
    QVERIFY(WriteBytes(UnitFile(13), UnitConfigFileOf(12)));
    auto dialog =
        Dialog({{5, UnitFile(5)}, {7, UnitFile(7)}, {11, UnitFile(11)}, {13, UnitFile(13)}},
               kRestore, {"System restore", "Clock master: Restore Success"},
               {"Trell restore", "Unit 9: Restore skipped"});

    QCOMPARE(Run(*dialog), 1);

    // The line for unit 9 was handed in with the heading, so it stands ahead of unit 5 although
    // its number is higher.
    QCOMPARE(dialog->UnitLines(),
             (QStringList{"Trell restore", "Unit 9: Restore skipped", "Unit 5: Restore Success",
                          "Unit 7: Restore Failed - trell not connected",
                          "11 <unknown>: Restore Failed - backup does not exist",
                          "Unit 13: Restore Failed - not valid restore file"}));
    // Read back from the emulated unit, so this compares what arrived there and not just what the
    // dialog reports.
    tBytes stored;
    QVERIFY(m_fixture.m_emulator->File(5, "%CFG%", "full_config.dat", stored));
    QCOMPARE(stored, five);
    QVERIFY(!Requested(9));
    QVERIFY(!Requested(13));
    const tcShown shown = Shown(*dialog);
    QCOMPARE(shown.step, QStringLiteral("Restore Complete"));
    // One restored unit is enough for the note, though three others failed. When all units fail
    // their checks, runWithoutTransfersEndsAtOnce expects none.
    QCOMPARE(shown.extra, kRebootNote);
    // Unit 5 alone moved the bar. The three units that failed their checks count in the maximum of
    // 400 but add nothing to the value.
    QCOMPARE(shown.value, 100);
    QCOMPARE(shown.maximum, 400);
}

void tst_tcSysBackRestAllTrells::cancelEndsTheRunBetweenUnits_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("secondSucceeds");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("backup, the second unit then succeeds")
        << kBackup << true
        << QStringList{"Unit 5: Backup Success", "Unit 7: Backup Success", "Backup cancelled"};
    // Unit 7 has no file to give, so its transfer fails after Cancel. No line of its own is
    // expected for that failure, just the one that says the run was cancelled.
    QTest::newRow("backup, the second unit then fails")
        << kBackup << false << QStringList{"Unit 5: Backup Success", "Backup cancelled"};
    QTest::newRow("restore, the second unit then succeeds")
        << kRestore << true
        << QStringList{"Unit 5: Restore Success", "Unit 7: Restore Success", "Restore cancelled"};
}

// Cancel during the second of three units: that unit's transfer runs to its end, Escape meanwhile
// changes nothing, and the third unit is never asked.
void tst_tcSysBackRestAllTrells::cancelEndsTheRunBetweenUnits()
{
    QFETCH(int, mode);
    QFETCH(bool, secondSucceeds);
    QFETCH(QStringList, lines);
    StartUnits(false);
    for (int unit : {5, 7, 9}) {
        const tBytes file = UnitConfigFileOf(uint16_t(unit), 4000);
        // The source of the transfer is the folder for a restore and the unit for a backup.
        // Leaving out the file of unit 7 makes its backup fail once it answers.
        if (mode == kRestore)
            QVERIFY(WriteBytes(UnitFile(unit), file));
        else if (unit != 7 || secondSucceeds)
            m_fixture.m_emulator->PutFile(unit, "%CFG%", "full_config.dat", file);
    }
    // Set before the run starts, so that unit 7 takes the request and then keeps its answer back.
    // This holds the dialog in the middle of the second transfer for as long as the callback
    // needs.
    QVERIFY(m_fixture.m_emulator->SetMode(7, teEmulatedMode::Hold));
    auto dialog = Dialog({{5, UnitFile(5)}, {7, UnitFile(7)}, {9, UnitFile(9)}}, mode,
                         {"System settings"}, {"Trells"});

    tcShown during;
    const int result = Run(*dialog, [&] {
        // A transfer id for unit 7 means that its request has gone out, so unit 5 is finished and
        // the second transfer is open.
        QVERIFY(RequestedTransferId(*m_fixture.m_emulator, 7).has_value());
        // In a plain QDialog, Escape rejects the dialog and ends exec. Here the dialog must stay
        // open while the transfer goes on.
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        Child<QPushButton>(*dialog, "cancelButton")->click();
        // Taken after the click on Cancel but before unit 7 may answer. OK must still be disabled,
        // because the open transfer has to end first.
        during = Shown(*dialog);
        if (QTest::currentDataTag() == QByteArrayLiteral("backup, the second unit then succeeds"))
            QVERIFY(dialog->grab().save(QCoreApplication::applicationDirPath() +
                                        "/backup-all-units-mid-run.png"));
        // The held unit may answer from here on, so the checks above cannot race with the end of
        // its transfer. Run waits for OK after the callback returns.
        QVERIFY(m_fixture.m_emulator->SetMode(7, teEmulatedMode::Normal));
    });
    // Cancel does not close the dialog. It ends the run and enables OK, and the click on OK gives
    // the 1.
    QCOMPARE(result, 1);

    const QString word = mode == kBackup ? QStringLiteral("Backup") : QStringLiteral("Restore");
    QCOMPARE(during.trells, QStringLiteral("Trell 2 of 3"));
    QCOMPARE(during.step,
             (mode == kBackup ? "Backing up...  " : "Restoring...  ") + QStringLiteral("Unit 7"));
    // Unit 5 has filled its hundred, and the held unit 7 has added nothing yet.
    QCOMPARE(during.value, 100);
    QVERIFY(!during.ok);
    QCOMPARE(dialog->UnitLines(), QStringList{"Trells"} + lines);
    QVERIFY(!Requested(9));
    const tcShown shown = Shown(*dialog);
    QCOMPARE(shown.step, word + " Cancelled");
    // A cancelled restore shows no reboot note, although units 5 and 7 did get their files.
    QCOMPARE(shown.extra, QString());
    QVERIFY(shown.ok && !shown.cancel);
    // Neither the failed unit 7 nor the unit 9 that was not asked may leave a file behind.
    if (mode == kBackup && !secondSucceeds)
        QCOMPARE(QDir(Folder()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"full_trell_config_0005.dat"});
}

void tst_tcSysBackRestAllTrells::recordsOfAnotherUnitAreDropped_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("a whole file forged into a backup") << kBackup;
    QTest::newRow("an error forged into a restore") << kRestore;
}

// While unit 5 holds its answers, unit 9 answers in the name of 5's transfer: the transfer goes
// on as if nothing had come.
void tst_tcSysBackRestAllTrells::recordsOfAnotherUnitAreDropped()
{
    QFETCH(int, mode);
    QVERIFY(m_fixture.StartUnit(5));
    QVERIFY(m_fixture.StartUnit(9));
    const tBytes five = UnitConfigFileOf(5, 3000);
    if (mode == kBackup)
        m_fixture.m_emulator->PutFile(5, "%CFG%", "full_config.dat", five);
    else
        QVERIFY(WriteBytes(UnitFile(5), five));
    // Held before the run starts, so the forged record arrives while the real transfer is still
    // open and unanswered.
    QVERIFY(m_fixture.m_emulator->SetMode(5, teEmulatedMode::Hold));
    auto dialog = Dialog({{5, UnitFile(5)}}, mode, {}, {"Trells"});

    QStringList linesWhileForged;
    QCOMPARE(
        Run(*dialog,
            [&] {
                // The forged record carries the real id of the open transfer. A made-up id could
                // be dropped for the id alone and would not test the check of the sender.
                const std::optional<uint32_t> id = RequestedTransferId(*m_fixture.m_emulator, 5);
                QVERIFY(id.has_value());
                // A file of unit 5 too, so that only its sender gives it away.
                QVERIFY(mode == kBackup
                            ? m_fixture.ReportRecord(9, kMsgFileTransferData,
                                                     ForgedWholeFile(*id, UnitConfigFileOf(5)))
                            : m_fixture.ReportRecord(9, kMsgFileTransferAck, ForgedErrorAck(*id)));
                // What the engine reports is queued.
                QCoreApplication::processEvents();
                // Still the heading alone: the forged file must not count as a success, nor the
                // forged error as a failure.
                linesWhileForged = dialog->UnitLines();
                QVERIFY(m_fixture.m_emulator->SetMode(5, teEmulatedMode::Normal));
            }),
        1);

    QCOMPARE(linesWhileForged, QStringList{"Trells"});
    const QString word = mode == kBackup ? QStringLiteral("Backup") : QStringLiteral("Restore");
    QCOMPARE(dialog->UnitLines(), (QStringList{"Trells", "Unit 5: " + word + " Success"}));
    // Both ends are compared in both modes. One of them is the source and must be unchanged, the
    // other is the target and must have become equal to it.
    tBytes stored;
    QVERIFY(m_fixture.m_emulator->File(5, "%CFG%", "full_config.dat", stored));
    QCOMPARE(stored, five);
    QCOMPARE(ReadBytes(UnitFile(5)), five);
}

void tst_tcSysBackRestAllTrells::failedTransferDoesNotStopTheRun_data()
{
    QTest::addColumn<int>("mode");
    // The first unit's file on the unit; empty for none.
    QTest::addColumn<tBytes>("onUnit");
    QTest::addColumn<bool>("silent");
    tBytes damaged = UnitConfigFileOf(5, 100);
    // Flips one bit of the last byte. The length and the unit stay the same, so the file can be
    // refused only for its contents.
    damaged.back() ^= 1;
    // The unit does have a valid file here, so the failure comes from its silence and not from a
    // missing file.
    QTest::newRow("backup, the unit stops answering") << kBackup << UnitConfigFileOf(5) << true;
    QTest::newRow("backup, the unit has no file") << kBackup << tBytes() << false;
    QTest::newRow("backup, the unit sends another unit's file")
        << kBackup << UnitConfigFileOf(12) << false;
    QTest::newRow("backup, the unit sends a damaged file") << kBackup << damaged << false;
    QTest::newRow("restore, the unit stops answering") << kRestore << tBytes() << true;
}

// The first unit's transfer fails; its line says so, the second unit follows, and a backup keeps
// nothing of the failed file. A unit that stops answering is given up after 30 ticks.
void tst_tcSysBackRestAllTrells::failedTransferDoesNotStopTheRun()
{
    QFETCH(int, mode);
    QFETCH(tBytes, onUnit);
    QFETCH(bool, silent);
    QVERIFY(m_fixture.StartUnit(5));
    QVERIFY(m_fixture.StartUnit(9));
    const tBytes nine = UnitConfigFileOf(9, 1500);
    if (mode == kBackup) {
        // The empty value skips the call altogether, so the unit has no such file, which is not
        // the same as a file of length zero.
        if (!onUnit.empty())
            m_fixture.m_emulator->PutFile(5, "%CFG%", "full_config.dat", onUnit);
        m_fixture.m_emulator->PutFile(9, "%CFG%", "full_config.dat", nine);
    } else {
        QVERIFY(WriteBytes(UnitFile(5), UnitConfigFileOf(5)));
        QVERIFY(WriteBytes(UnitFile(9), nine));
    }
    // Unit 5 stays linked, so it passes the check for a connection and fails during the transfer.
    // That is why its line reads "error during transfer" and not "trell not connected".
    if (silent)
        QVERIFY(m_fixture.m_emulator->SetMode(5, teEmulatedMode::Silent));
    auto dialog = Dialog({{5, UnitFile(5)}, {9, UnitFile(9)}}, mode, {}, {"Trells"});

    // The countdown starts inside exec, so a clock started before it can only measure more than
    // the dialog waited, however late a busy machine runs the loop.
    qint64 silentFor = -1;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(Run(*dialog,
                 [&] {
                     QVERIFY(RequestedTransferId(*m_fixture.m_emulator, 5).has_value());
                     // The first line is the heading "Trells", so a second one means that the
                     // result of unit 5 has been written.
                     QVERIFY(tcHubFixture::WaitFor([&] { return dialog->UnitLines().size() > 1; }));
                     silentFor = clock.elapsed();
                 }),
             1);

    const QString word = mode == kBackup ? QStringLiteral("Backup") : QStringLiteral("Restore");
    QCOMPARE(dialog->UnitLines(),
             (QStringList{"Trells", "Unit 5: " + word + " Failed - error during transfer",
                          "Unit 9: " + word + " Success"}));
    // Only the lower bound of 600 ms is checked, as a slow machine may take any time longer.
    if (silent)
        QVERIFY2(silentFor >= 30 * kTickMs, qPrintable(QString::number(silentFor)));
    if (mode == kBackup) {
        // The file of unit 5 must be gone, or not written at all, whether the transfer broke off
        // or the contents were refused after it.
        QCOMPARE(QDir(Folder()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"full_trell_config_0009.dat"});
        QCOMPARE(ReadBytes(UnitFile(9)), nine);
    } else {
        tBytes stored;
        QVERIFY(m_fixture.m_emulator->File(9, "%CFG%", "full_config.dat", stored));
        QCOMPARE(stored, nine);
    }
}

QTEST_MAIN(tst_tcSysBackRestAllTrells)
#include "tst_tcSysBackRestAllTrells.moc"
