// The update progress dialog: its texts and bars driven through its slots, and whole updates of
// emulated units run by its workers over the hub.
#include "gui/transfer/dialogs/tcSysUpdateFiles.h"

#include "common/core/MessageCatalogue.h"
#include "gui/transfer/dialogs/tcTableUpdateProgress.h"
#include "gui/transfer/tcSysUpdateUnit.h"
#include "tests/support/FileBytes.h"
#include "tests/support/HubTestFixture.h"
#include "tests/support/UpdateDialogAnswers.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcOffscreenLimitsDropped.h"
#include "tests/support/tcScriptedAsker.h"

#include <QtTest>
#include <QtWidgets>

#include <memory>

namespace {

constexpr int kTickMs = 20;
constexpr int kPollMs = 5;
// Ticks without an answer before a transfer times out: a silent unit's (half a second, so that
// busy units still answer in time under a sanitizer), and one long enough for a unit held
// mid-transfer while a test looks.
constexpr int kShortTicks = 25;
constexpr int kLongTicks = 500;

// The update worker threads of this process now, by the name their system threads carry.
int WorkerThreads()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    int count = 0;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task + QStringLiteral("/comm")));
        if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith("UpdWorker"))
            ++count;
    }
    return count;
}

// An elapsed time text of less than a minute.
QRegularExpression Seconds()
{
    return QRegularExpression(QStringLiteral("^\\d\\d seconds$"));
}

// The file transfer requests a unit received.
int Requests(const tcUnitEmulator& emulator, int unitId)
{
    int requests = 0;
    for (const tcEmulatedFrame& frame : emulator.Received(unitId))
        requests += frame.msgId == kMsgFileTransferRequest ? 1 : 0;
    return requests;
}

// The file transfer messages a unit received: requests, blocks and ack requests.
int TransferFrames(const tcUnitEmulator& emulator, int unitId)
{
    int frames = 0;
    for (const tcEmulatedFrame& frame : emulator.Received(unitId)) {
        frames += frame.msgId == kMsgFileTransferRequest || frame.msgId == kMsgFileTransferData ||
                          frame.msgId == kMsgFileTransferAckReq
                      ? 1
                      : 0;
    }
    return frames;
}

// One results row as name, status and time.
QStringList ResultRow(const QTableWidget& results, int row)
{
    QStringList cells;
    for (int column = 0; column < 3; ++column) {
        const QTableWidgetItem* item = results.item(row, column);
        cells << (item != nullptr ? item->text() : QString());
    }
    return cells;
}

QList<QStringList> Results(const tcSysUpdateFiles& dialog)
{
    const auto& results = *Child<QTableWidget>(dialog, "tableWidget_results");
    QList<QStringList> rows;
    for (int row = 0; row < results.rowCount(); ++row)
        rows << ResultRow(results, row);
    return rows;
}

void SaveImage(QWidget& widget, const QString& name)
{
    QVERIFY(widget.grab().save(QCoreApplication::applicationDirPath() + "/" + name + ".png"));
}

} // namespace

class tst_tcSysUpdateFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_limitsDropped = std::make_unique<tcOffscreenLimitsDropped>();
        QVERIFY(m_fixture.Open());
    }
    void init();
    void cleanup() { m_fixture.Stop(); }
    void cleanupTestCase() { m_fixture.Close(); }

    void elapsedText_data();
    void elapsedText();
    void bars();
    void pendingRows();
    void closedOnlyFromTheSummary();
    void detailsShownAndHidden();
    void unitsStartInAscendingIdOrder();
    void failureStandsAfterLaterSuccess();
    void cancelListsWaitingUnits();
    void successAsksToRebootEveryUnit_data();
    void successAsksToRebootEveryUnit();
    void destroyingEndsEveryWorkerThread();
    void abortEndsEveryWorkerThread();

private:
    // An emulated unit that installs what it receives in-band, with a single CPU.
    [[nodiscard]] bool StartUnit(int unitId);
    // A release file of that size in the test's folder.
    QString Release(const QString& name, int size);
    // The dialog over the fixture's hub with the units' release files and short transfer ticks;
    // its hand-outs are recorded as "worker unit".
    std::unique_ptr<tcSysUpdateFiles> Dialog(const QList<int>& units, int threads, int ticks);
    // Units 4, 6 and 9 with two workers, started: 4 and 6 hold their transfers, 9 waits for a
    // worker.
    void StartTwoHeldOfThree(std::unique_ptr<tcSysUpdateFiles>& dialog);
    [[nodiscard]] bool WaitForSummary(const tcSysUpdateFiles& dialog);

    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_handedOut;
    // Made in initTestCase, after the test library installed its message handler.
    std::unique_ptr<tcOffscreenLimitsDropped> m_limitsDropped;
    tcHubFixture m_fixture;
};

void tst_tcSysUpdateFiles::init()
{
    m_fixture.Reset();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_handedOut.clear();
}

bool tst_tcSysUpdateFiles::StartUnit(int unitId)
{
    tcEmulatedTrellConfig config;
    config.unitId = uint16_t(unitId);
    config.name = "Unit " + std::to_string(unitId);
    config.sourceCount = 0;
    config.destinationCount = 0;
    config.featureFlags2 = tcSysUpdateUnit::kFlagInstallInBand;
    return m_fixture.StartUnit(config);
}

QString tst_tcSysUpdateFiles::Release(const QString& name, int size)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(size, 'r')) != size)
        return QString();
    return path;
}

std::unique_ptr<tcSysUpdateFiles> tst_tcSysUpdateFiles::Dialog(const QList<int>& units, int threads,
                                                               int ticks)
{
    QMap<int, QString> releases;
    for (const int unit : units)
        releases.insert(unit, Release(QStringLiteral("release%1.tgz").arg(unit), 20000 + unit));
    auto dialog = std::make_unique<tcSysUpdateFiles>(nullptr, *m_fixture.m_hub, releases, threads,
                                                     QStringLiteral("Installation log\n"));
    dialog->SetTransferTimings(kTickMs, kPollMs, ticks);
    connect(dialog.get(), &tcSysUpdateFiles::sig_startUpdate, this, [this](int index, int unitId) {
        m_handedOut << QStringLiteral("%1 %2").arg(index).arg(unitId);
    });
    return dialog;
}

bool tst_tcSysUpdateFiles::WaitForSummary(const tcSysUpdateFiles& dialog)
{
    return tcHubFixture::WaitFor([&dialog] { return dialog.SummaryShown(); });
}

void tst_tcSysUpdateFiles::elapsedText_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("rounded down") << qint64(59499) << "59 seconds";
    QTest::newRow("rounded up to a minute, still seconds") << qint64(59500) << "60 seconds";
    QTest::newRow("minutes") << qint64(61000) << "01:01 minutes";
    QTest::newRow("hours") << qint64(3723000) << "01:02:03 hours";
    // At the minute and the hour and one below each. The half-second rounds into the seconds
    // alone and never carries, as the 59 500 ms case above asks, so the last half-second of a
    // minute reads 60.
    QTest::newRow("one below a minute") << qint64(59999) << "60 seconds";
    QTest::newRow("a minute") << qint64(60000) << "01:00 minutes";
    QTest::newRow("one below an hour") << qint64(3599999) << "59:60 minutes";
    QTest::newRow("an hour") << qint64(3600000) << "01:00:00 hours";
    QTest::newRow("nothing") << qint64(0) << "00 seconds";
}

void tst_tcSysUpdateFiles::elapsedText()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(tcSysUpdateFiles::ElapsedText(ms), text);
}

// The overall bar sums every unit's last report; a unit's row bar keeps its value when the unit
// reports 100, as it leaves the table at once.
void tst_tcSysUpdateFiles::bars()
{
    tcSysUpdateFiles dialog(nullptr, *m_fixture.m_hub, {{4, "a.tgz"}, {6, "b.tgz"}}, 2, "");
    const auto& total = *Child<QProgressBar>(dialog, "progressBar_total");
    const auto& pending = *Child<tcTableUpdateProgress>(dialog, "tableWidget_progress");
    QCOMPARE(total.maximum(), 200);
    dialog.slot_update_progress(0, 4, 80);
    QCOMPARE(pending.UnitProgress(4), 80);
    dialog.slot_update_progress(0, 4, 100);
    dialog.slot_update_progress(1, 6, 50);
    QCOMPARE(total.value(), 150);
    QCOMPARE(pending.UnitProgress(4), 80);
    QCOMPARE(pending.UnitProgress(6), 50);
    // The percentage falls back when a unit's next step starts.
    dialog.slot_update_progress(1, 6, 10);
    QCOMPARE(total.value(), 110);
    QCOMPARE(pending.UnitProgress(6), 10);
}

void tst_tcSysUpdateFiles::pendingRows()
{
    QVERIFY(m_fixture.StartUnit(6));
    tcSysUpdateFiles dialog(nullptr, *m_fixture.m_hub, {{9, "/r/c.tgz"}, {6, "/r/b.tgz"}}, 4,
                            "first line\n");
    QCOMPARE(dialog.ThreadCount(), 2);
    auto& pending = *Child<tcTableUpdateProgress>(dialog, "tableWidget_progress");
    QCOMPARE(pending.rowCount(), 2);
    // In ascending unit id; a unit the hub does not know is still listed, by its id.
    QCOMPARE(pending.FindUnitRow(6), 0);
    QCOMPARE(pending.FindUnitRow(9), 1);
    QCOMPARE(pending.FindUnitRow(4), -1);
    QCOMPARE(pending.GetUnitName(6), QString("Unit 6"));
    QCOMPARE(pending.GetUnitName(9), QString("Trell 9"));
    QCOMPARE(pending.item(1, 0)->data(tcTableUpdateProgress::kRoleReleaseFile).toString(),
             QString("/r/c.tgz"));
    QCOMPARE(pending.item(0, 2)->text(), QString("Pending..."));
    QCOMPARE(pending.item(0, 2)->toolTip(), QString("Pending..."));
    dialog.slot_update_message(1, 9, "Installing...");
    QCOMPARE(pending.item(1, 2)->text(), QString("Installing..."));
    QCOMPARE(pending.item(1, 2)->toolTip(), QString("Installing..."));
    dialog.slot_update_message(1, 4, "nobody");
    QCOMPARE(pending.TakeRow(2), QString());
    QCOMPARE(pending.TakeRow(0), QString("Unit 6"));
    QCOMPARE(pending.FindUnitRow(9), 0);
    QCOMPARE(Child<QTextEdit>(dialog, "textEdit_details")->toPlainText(), QString("first line\n"));
}

// A running update is never dropped by Escape or the window's close; once the summary shows,
// Escape rejects as Close does.
void tst_tcSysUpdateFiles::closedOnlyFromTheSummary()
{
    tcSysUpdateFiles dialog(nullptr, *m_fixture.m_hub, {{4, "a.tgz"}}, 1, "");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.close());
    QVERIFY(dialog.isVisible());
    dialog.ShowSummary(false, false);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void tst_tcSysUpdateFiles::detailsShownAndHidden()
{
    tcSysUpdateFiles dialog(nullptr, *m_fixture.m_hub, {{4, "a.tgz"}}, 1, "log\n");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* button = Child<QPushButton>(dialog, "detailsButton");
    const auto* details = Child<QTextEdit>(dialog, "textEdit_details");
    const int height = dialog.height();
    QVERIFY(!details->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(details->isVisible());
    QVERIFY(Child<QLabel>(dialog, "label_details")->isVisible());
    QCOMPARE(button->text(), QString("Hide Details"));
    QVERIFY(dialog.height() > height);
    const int shownHeight = dialog.height();
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!details->isVisible());
    QVERIFY(!Child<QLabel>(dialog, "label_details")->isVisible());
    QCOMPARE(button->text(), QString("Show Details"));
    // Shorter again, but never below what the rest of the dialog needs.
    QVERIFY(dialog.height() < shownHeight);
    QVERIFY(dialog.height() >= dialog.minimumSizeHint().height());
}

// Units start in ascending id order on workers 0 and 1, and the third goes to the worker that
// finished first: here worker 1, as unit 4 is held mid-transfer meanwhile.
void tst_tcSysUpdateFiles::unitsStartInAscendingIdOrder()
{
    for (const int unit : {4, 6, 9})
        QVERIFY(StartUnit(unit));
    QVERIFY(m_fixture.m_emulator->SetMode(4, teEmulatedMode::Hold));
    auto dialog = Dialog({9, 4, 6}, 2, kLongTicks);
    QCOMPARE(dialog->ThreadCount(), 2);
    dialog->show();
    dialog->Start();
    QVERIFY(tcHubFixture::WaitFor([this] { return m_handedOut.size() == 3; }));
    QCOMPARE(m_handedOut, (QStringList{"0 4", "1 6", "1 9"}));
    const auto& pending = *Child<tcTableUpdateProgress>(*dialog, "tableWidget_progress");
    QVERIFY(tcHubFixture::WaitFor([&pending] { return pending.rowCount() == 1; }));
    QCOMPARE(pending.GetUnitName(4), QString("Unit 4"));
    QCOMPARE(Child<QLabel>(*dialog, "label_msgTrells")->text(), QString("Updating 3 Trells..."));
    QTest::mouseClick(Child<QPushButton>(*dialog, "detailsButton"), Qt::LeftButton);
    QTest::qWait(50);
    SaveImage(*dialog, "update-progress-running");

    QVERIFY(m_fixture.m_emulator->SetMode(4, teEmulatedMode::Normal));
    QVERIFY(WaitForSummary(*dialog));
    QCOMPARE(Child<QLabel>(*dialog, "buttonLabel")->text(),
             QString("Trell Update Success!\n\nDo you wish to reboot 3 trells now?"));
    QCOMPARE(m_handedOut.size(), 3);
    const QList<QStringList> results = Results(*dialog);
    QCOMPARE(results.size(), 3);
    // In the order they finished; unit 4 was held until the others were done.
    QCOMPARE(results.last().mid(0, 2), (QStringList{"Unit 4", "Success"}));
    for (const QStringList& row : results) {
        QCOMPARE(row.at(1), QString("Success"));
        QVERIFY2(Seconds().match(row.at(2)).hasMatch(), qPrintable(row.at(2)));
    }
    for (const int unit : {4, 6, 9}) {
        std::vector<uint8_t> stored;
        QVERIFY(m_fixture.m_emulator->File(unit, "%TARBALL%", "square_release1.tgz", stored));
        QCOMPARE(int(stored.size()), 20000 + unit);
    }
    const QString details = Child<QTextEdit>(*dialog, "textEdit_details")->toPlainText();
    QVERIFY2(details.startsWith("Installation log\n"), qPrintable(details));
    // Each worker's lines carry its index.
    for (const char* line : {"0 ---> Updating to Trell 4 (Unit 4): %1/release4.tgz\n",
                             "1 ---> Updating to Trell 6 (Unit 6): %1/release6.tgz\n",
                             "1 ---> Updating to Trell 9 (Unit 9): %1/release9.tgz\n"})
        QVERIFY2(details.contains(QString(line).arg(m_dir->path())), qPrintable(details));
    QVERIFY2(QRegularExpression("Unit 4  Success  \\d\\d seconds\n$").match(details).hasMatch(),
             qPrintable(details));
    QVERIFY(Child<QPushButton>(*dialog, "yesButton")->isVisible());
    QVERIFY(!Child<QPushButton>(*dialog, "cancelButton")->isVisible());
    SaveImage(*dialog, "update-progress-success");
    QTest::mouseClick(Child<QPushButton>(*dialog, "noButton"), Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QVERIFY(!dialog->GetRebootAnswer());
}

// A silent unit ends "Timed Out" with its time; the verdict and the reason stay a failure though
// the unit finished after it succeeds.
void tst_tcSysUpdateFiles::failureStandsAfterLaterSuccess()
{
    for (const int unit : {4, 6, 9})
        QVERIFY(StartUnit(unit));
    QVERIFY(m_fixture.m_emulator->SetMode(4, teEmulatedMode::Silent));
    // Unit 6 installs slowly, a percent at each of the transfer's polls, so it ends last.
    m_fixture.m_emulator->SetInstallStep(6, 1);
    auto dialog = Dialog({4, 6, 9}, 2, kShortTicks);
    dialog->SetTransferTimings(kTickMs, 20, kShortTicks);
    dialog->show();
    dialog->Start();
    QVERIFY(WaitForSummary(*dialog));
    QCOMPARE(m_handedOut, (QStringList{"0 4", "1 6", "0 9"}));
    const QList<QStringList> results = Results(*dialog);
    QCOMPARE(results.size(), 3);
    // The failure came first; both units after it succeeded, in whichever order.
    QCOMPARE(results.at(0).mid(0, 2), (QStringList{"Unit 4", "Timed Out"}));
    QVERIFY2(Seconds().match(results.at(0).at(2)).hasMatch(), qPrintable(results.at(0).at(2)));
    QStringList later{results.at(1).mid(0, 2).join(' '), results.at(2).mid(0, 2).join(' ')};
    later.sort();
    QCOMPARE(later, (QStringList{"Unit 6 Success", "Unit 9 Success"}));
    QCOMPARE(Child<QLabel>(*dialog, "buttonLabel")->text(), QString("Trell Update Failed!"));
    QCOMPARE(dialog->GetReason(), QString("Timed Out"));
    QVERIFY(Child<QPushButton>(*dialog, "closeButton")->isVisible());
    QVERIFY(!Child<QPushButton>(*dialog, "yesButton")->isVisible());
    QTest::mouseClick(Child<QPushButton>(*dialog, "detailsButton"), Qt::LeftButton);
    QTest::qWait(50);
    SaveImage(*dialog, "update-progress-failed");
    QTest::mouseClick(Child<QPushButton>(*dialog, "closeButton"), Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
}

// Cancel lists the units still waiting, and the one running, as "User Abort" and starts no other;
// the running unit ends in the background without changing the summary.
void tst_tcSysUpdateFiles::cancelListsWaitingUnits()
{
    for (const int unit : {4, 6, 9})
        QVERIFY(StartUnit(unit));
    QVERIFY(m_fixture.m_emulator->SetMode(4, teEmulatedMode::Hold));
    auto dialog = Dialog({4, 6, 9}, 1, kLongTicks);
    dialog->show();
    dialog->Start();
    QVERIFY(tcHubFixture::WaitFor([this] { return Requests(*m_fixture.m_emulator, 4) > 0; }));
    QTest::mouseClick(Child<QPushButton>(*dialog, "cancelButton"), Qt::LeftButton);
    QVERIFY(dialog->SummaryShown());
    const QList<QStringList> aborted{
        {"Unit 4", "User Abort", ""}, {"Unit 6", "User Abort", ""}, {"Unit 9", "User Abort", ""}};
    QCOMPARE(Results(*dialog), aborted);
    QCOMPARE(Child<QLabel>(*dialog, "buttonLabel")->text(), QString("Trell Update Failed!"));
    QCOMPARE(dialog->GetReason(), QString("User Abort"));

    QVERIFY(m_fixture.m_emulator->SetMode(4, teEmulatedMode::Normal));
    std::vector<uint8_t> stored;
    QVERIFY(tcHubFixture::WaitFor([this, &stored] {
        return m_fixture.m_emulator->File(4, "%TARBALL%", "square_release1.tgz", stored);
    }));
    QTest::qWait(200);
    QCOMPARE(m_handedOut, QStringList{"0 4"});
    QCOMPARE(Requests(*m_fixture.m_emulator, 6), 0);
    QCOMPARE(Requests(*m_fixture.m_emulator, 9), 0);
    QCOMPARE(Results(*dialog), aborted);
    QCOMPARE(dialog->GetReason(), QString("User Abort"));
}

// The title and the question name the units in the singular for one unit only.
void tst_tcSysUpdateFiles::successAsksToRebootEveryUnit_data()
{
    QTest::addColumn<QList<int>>("units");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("handedOut");
    QTest::newRow("one unit") << QList<int>{4} << "Updating 1 Trell..."
                              << "Trell Update Success!\n\nDo you wish to reboot 1 trell now?"
                              << QStringList{"0 4"};
    QTest::newRow("two units") << QList<int>{4, 6} << "Updating 2 Trells..."
                               << "Trell Update Success!\n\nDo you wish to reboot 2 trells now?"
                               << QStringList{"0 4", "1 6"};
}

// As the version manager runs it: through the asker, which here presses Yes once the question
// shows.
void tst_tcSysUpdateFiles::successAsksToRebootEveryUnit()
{
    QFETCH(QList<int>, units);
    QFETCH(QString, title);
    QFETCH(QString, question);
    QFETCH(QStringList, handedOut);
    for (const int unit : units)
        QVERIFY(StartUnit(unit));
    auto dialog = Dialog(units, 2, kLongTicks);
    QCOMPARE(dialog->ThreadCount(), units.size());
    tcScriptedAsker asker;
    QString asked;
    asker.m_dialogs["tcSysUpdateFiles"] = [&asked](QDialog& shown) {
        return AnswerRebootYes(static_cast<tcSysUpdateFiles&>(shown), asked);
    };
    QCOMPARE(Asker().Exec(*dialog), int(QDialog::Accepted));
    QCOMPARE(Child<QLabel>(*dialog, "label_msgTrells")->text(), title);
    QCOMPARE(asked, question);
    QVERIFY(dialog->GetRebootAnswer());
    QCOMPARE(m_handedOut, handedOut);
}

void tst_tcSysUpdateFiles::StartTwoHeldOfThree(std::unique_ptr<tcSysUpdateFiles>& dialog)
{
    for (const int unit : {4, 6, 9})
        QVERIFY(StartUnit(unit));
    QVERIFY(m_fixture.m_emulator->SetMode(4, teEmulatedMode::Hold));
    QVERIFY(m_fixture.m_emulator->SetMode(6, teEmulatedMode::Hold));
    dialog = Dialog({4, 6, 9}, 2, kLongTicks);
    dialog->Start();
    QVERIFY(tcHubFixture::WaitFor([this] {
        return Requests(*m_fixture.m_emulator, 4) > 0 && Requests(*m_fixture.m_emulator, 6) > 0;
    }));
    QCOMPARE(WorkerThreads(), 2);
}

// Destroying the dialog while units are mid-transfer ends every worker thread within a bounded
// wait.
void tst_tcSysUpdateFiles::destroyingEndsEveryWorkerThread()
{
    std::unique_ptr<tcSysUpdateFiles> dialog;
    StartTwoHeldOfThree(dialog);
    if (QTest::currentTestFailed())
        return;
    QElapsedTimer clock;
    clock.start();
    dialog.reset();
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    // A joined thread leaves the system's list a moment after it signalled its end.
    QVERIFY(WaitUntil([] { return WorkerThreads() == 0; }, 1000));
    QCOMPARE(Requests(*m_fixture.m_emulator, 9), 0);
}

// Abort, as the window's close calls it while units are mid-transfer: before the dialog goes,
// every worker thread has ended, the units are listed as "User Abort" and the dialog is rejected;
// a held unit that answers again afterwards receives nothing more, and no waiting unit starts.
void tst_tcSysUpdateFiles::abortEndsEveryWorkerThread()
{
    std::unique_ptr<tcSysUpdateFiles> dialog;
    StartTwoHeldOfThree(dialog);
    if (QTest::currentTestFailed())
        return;
    dialog->show();
    dialog->Abort();
    // A joined thread leaves the system's list a moment after it signalled its end; a worker left
    // running would stay until its unit timed out, seconds later.
    QVERIFY(WaitUntil([] { return WorkerThreads() == 0; }, 1000));
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(!dialog->isVisible());
    QCOMPARE(Results(*dialog), (QList<QStringList>{{"Unit 4", "User Abort", ""},
                                                   {"Unit 6", "User Abort", ""},
                                                   {"Unit 9", "User Abort", ""}}));
    QCOMPARE(dialog->GetReason(), QString("User Abort"));
    const int framesOf4 = TransferFrames(*m_fixture.m_emulator, 4);
    const int framesOf6 = TransferFrames(*m_fixture.m_emulator, 6);
    QVERIFY(m_fixture.m_emulator->SetMode(4, teEmulatedMode::Normal));
    QVERIFY(m_fixture.m_emulator->SetMode(6, teEmulatedMode::Normal));
    QTest::qWait(200);
    QCOMPARE(TransferFrames(*m_fixture.m_emulator, 4), framesOf4);
    QCOMPARE(TransferFrames(*m_fixture.m_emulator, 6), framesOf6);
    QCOMPARE(Requests(*m_fixture.m_emulator, 9), 0);
    QCOMPARE(m_handedOut, (QStringList{"0 4", "1 6"}));
}

QTEST_MAIN(tst_tcSysUpdateFiles)
#include "tst_tcSysUpdateFiles.moc"
