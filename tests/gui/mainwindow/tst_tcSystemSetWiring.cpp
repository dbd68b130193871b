#include "gui/mainwindow/tcSystemSetWiring.h"

#include "common/core/DeviceMessages.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/SignalId.h"
#include "emulator/tcUnitEmulator.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/app/tcSettingsStores.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"
#include "gui/details/tcDetailsHtml.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/mainwindow/tcMainDocks.h"
#include "gui/signals/tcSigInfoCsv.h"
#include "gui/transfer/dialogs/tcSysUpdateFiles.h"
#include "gui/transfer/dialogs/tcSysVerMgrDlg.h"
#include "gui/transfer/tcSysUpdateUnit.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcSigTreeWidget.h"
#include "tests/support/ReleaseArchive.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcWindowTestCase.h"

#include <QCryptographicHash>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

namespace {

using Sets = tcK7TabSets;

constexpr int kUnit = 3;

uint32_t Sig(uint32_t number)
{
    return MakeSigId(kUnit, kSigDevTrell, 0, number);
}

const QString kCloseQuestion =
    QStringLiteral("A release installation is running.\n\nStop it and close?");

int Frames(const tcUnitEmulator& emulator, uint16_t msgId)
{
    int count = 0;
    for (const tcEmulatedFrame& frame : emulator.Received(kUnit))
        count += frame.msgId == msgId ? 1 : 0;
    return count;
}

// The names of the program's threads as the system lists them.
QStringList ThreadNames()
{
    QStringList names;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + "/comm"));
        if (comm.open(QIODevice::ReadOnly))
            names << QString::fromLatin1(comm.readAll().trimmed());
    }
    return names;
}

bool AnyUpdateWorker()
{
    return !ThreadNames().filter(QStringLiteral("UpdWorker")).isEmpty();
}

} // namespace

// The System set's pages as the window connects them to the hub, the senders and the Details pane,
// over a window with one emulated unit.
class tst_tcSystemSetWiring : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init() { QVERIFY(StartWindow()); }
    void cleanup() { Stop(); }

    void aes67VisibilityReachesTheUnitAndBack();
    void configPageCrosspointRestoreRoutes();
    void configPageImportRenamesOnTheUnit();
    void versionManagerFollowsTheUnits();
    void closeDuringUnpackingAsksThenStopsTheProgram();
    void closeDuringTheUpdate_data();
    void closeDuringTheUpdate();
    void closeDuringTheResultsWaitsForThem();

private:
    // The Version Manager page shown with the unit's row ticked; its installation log is copied
    // into m_stoppedLog when it stopped, before the window's close deletes it. Null when no row
    // came.
    tcSysVerMgrDlg* TickUnit();
    // Waits until the window closed and its close deleted the page.
    [[nodiscard]] bool WindowGoes(const QPointer<tcSysVerMgrDlg>& page) const;
    // Starts the unit and waits for its four destinations in the database.
    [[nodiscard]] bool StartStudioA() const;
    // The Config Manager page's button, the page shown as the operator sees it.
    QPushButton& ConfigPageButton(const char* name) const;

    QString m_stoppedLog;
};

void tst_tcSystemSetWiring::aes67VisibilityReachesTheUnitAndBack()
{
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(),
                                           tcWindowTestFixture::UnitConfig(kUnit, "Studio A")));
    tcDbController& db = tcDbController::GetInstance();
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return db.GetSignalIds(0).size() == 4; }));

    // Showing the page reads the units' signals.
    Sets& sets = m_window->tab_sets();
    sets.stacked()->setCurrentIndex(Sets::kSystemSet);
    sets.set_widget(Sets::kSystemSet)->setCurrentIndex(Sets::kAes67VisibilityPage);
    tcK7TabDialog* page = sets.system_page(Sets::kAes67VisibilityPage);
    QCOMPARE(page->objectName(), QStringLiteral("tcSysAESVisibilityDlg"));
    auto* sources = page->findChild<tcSigTreeWidget*>("treeWidget_sigs_src");
    auto* destinations = page->findChild<tcSigTreeWidget*>("treeWidget_sigs_dst");
    QVERIFY(sources != nullptr && destinations != nullptr);
    QTRY_COMPARE(sources->CountSignalItems(), 4);
    QCOMPARE(sources->topLevelItem(0)->text(0), QStringLiteral("Studio A"));

    // A click shows the signal in the Details pane; Apply sends it to its unit.
    QTreeWidgetItem* item = sources->FindSignalItem(Sig(2));
    item->setCheckState(0, Qt::Checked);
    emit sources->itemClicked(item, 0);
    QCOMPARE(m_window->Docks().details().item().kind, int(tcDetailsHtml::kSource));
    QCOMPARE(uint32_t(m_window->Docks().details().item().id), Sig(2));
    QTest::mouseClick(page->findChild<QPushButton*>("pushButton_apply_src"), Qt::LeftButton);
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        for (const tcEmulatedFrame& frame : m_emulator->Received(kUnit)) {
            if (frame.msgId == kMsgSrcSignalsAes67Visible)
                return true;
        }
        return false;
    }));

    // The unit's report of its destinations redraws that tree.
    tcIddK7Gui::tcAES67Visible report;
    report.replaceAll = true;
    report.firstChunk = true;
    report.lastChunk = true;
    report.entries = {{Sig(1), true}};
    std::vector<uint8_t> body;
    report.Encode(body);
    QVERIFY(m_emulator->Send(kUnit, kMsgDstSignalsAes67Visible, body));
    QTRY_COMPARE(destinations->GetCheckedItems(), QList<uint32_t>{Sig(1)});
    QCOMPARE(sources->GetCheckedItems(), QList<uint32_t>{Sig(2)});
}

bool tst_tcSystemSetWiring::StartStudioA() const
{
    return tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(),
                                          tcWindowTestFixture::UnitConfig(kUnit, "Studio A")) &&
           tcWindowTestFixture::WaitFor(
               [] { return tcDbController::GetInstance().GetSignalIds(0).size() == 4; });
}

QPushButton& tst_tcSystemSetWiring::ConfigPageButton(const char* name) const
{
    Sets& sets = m_window->tab_sets();
    sets.stacked()->setCurrentIndex(Sets::kSystemSet);
    sets.set_widget(Sets::kSystemSet)->setCurrentIndex(Sets::kSystemConfigPage);
    tcK7TabDialog* page = sets.system_page(Sets::kSystemConfigPage);
    return *Child<QPushButton>(*page, name);
}

// A crosspoint file restored from the Config Manager page reaches the route master as route
// requests, through the window's restore engine and its requests.
void tst_tcSystemSetWiring::configPageCrosspointRestoreRoutes()
{
    QVERIFY(m_emulator->StartRouteMaster());
    QVERIFY(StartStudioA());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("2026-12-16T10-00-00.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const auto hex = [](uint32_t id) {
        return QString::number(id, 16).toUpper().rightJustified(8, QLatin1Char('0'));
    };
    file.write(QStringLiteral("Dst,Src,Lock\n%1,%2,0\n").arg(hex(Sig(2)), hex(Sig(3))).toLatin1());
    file.close();
    tcScriptedAsker& asker = *m_fixture.m_asker;
    asker.m_files = QStringList{path};
    // The file's question, then the preview's.
    asker.m_boxAnswers = {QMessageBox::Yes, QMessageBox::Yes};

    ConfigPageButton("pushButton_cfgCrosspointRestore").click();

    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        for (const tcRouteRequest& request : m_emulator->RouteRequests()) {
            if (request.type == 10 && request.dstId == Sig(2) && request.srcId == Sig(3))
                return true;
        }
        return false;
    }));
}

// A signal info file with one destination renamed, imported from the Config Manager page, sends
// that destination to its unit.
void tst_tcSystemSetWiring::configPageImportRenamesOnTheUnit()
{
    QVERIFY(StartStudioA());
    tcDstSignal dst;
    QVERIFY(tcDbController::GetInstance().GetSignal(0, Sig(1), dst));
    tcSigInfoCsv csv;
    tcSigInfoCsvRec record;
    record.type = tcSigInfoCsvRec::kDst;
    record.id = Sig(1);
    record.name = tcString("Renamed");
    record.location = dst.GetLocation();
    csv.Add(record);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("info.csv"));
    QCOMPARE(csv.Save(path.toLocal8Bit().constData()), 0);
    m_emulator->ClearReceived(kUnit);
    m_fixture.m_asker->m_files = QStringList{path};

    ConfigPageButton("pushButton_cfgSigInfoRestore").click();

    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgDstSignalList, tcWindowTestFixture::kWaitMs));
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        for (const tcDstSignal& signal : m_emulator->Destinations(kUnit)) {
            if (signal.id == Sig(1))
                return signal.GetName() == std::string("Renamed");
        }
        return false;
    }));
}

// While the Version Manager page is shown the hub refreshes it no more: a unit's configuration
// adds its row. A click on the row shows the unit in the Details pane; the page's reboot reaches
// the unit.
void tst_tcSystemSetWiring::versionManagerFollowsTheUnits()
{
    Sets& sets = m_window->tab_sets();
    sets.stacked()->setCurrentIndex(Sets::kSystemSet);
    sets.set_widget(Sets::kSystemSet)->setCurrentIndex(Sets::kVersionManagerPage);
    auto* page = qobject_cast<tcSysVerMgrDlg*>(sets.system_page(Sets::kVersionManagerPage));
    QVERIFY(page != nullptr);
    auto& table = *Child<QTableWidget>(*page, "tableWidget_trells");
    QCOMPARE(table.rowCount(), 0);
    QVERIFY(StartStudioA());
    QTRY_COMPARE(table.rowCount(), 1);
    QCOMPARE(table.item(0, 0)->text(), QStringLiteral("Studio A"));

    table.setCurrentCell(0, 1);
    emit table.itemClicked(table.item(0, 1));
    QCOMPARE(m_window->Docks().details().item().kind, 2);
    QCOMPARE(m_window->Docks().details().item().id, kUnit);
    emit page->sig_send_tcp_reboot(kUnit, 0);
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        for (const tcEmulatedFrame& frame : m_emulator->Received(kUnit)) {
            if (frame.msgId == kMsgReboot)
                return true;
        }
        return false;
    }));
}

tcSysVerMgrDlg* tst_tcSystemSetWiring::TickUnit()
{
    m_stoppedLog.clear();
    Sets& sets = m_window->tab_sets();
    sets.stacked()->setCurrentIndex(Sets::kSystemSet);
    sets.set_widget(Sets::kSystemSet)->setCurrentIndex(Sets::kVersionManagerPage);
    auto* page = qobject_cast<tcSysVerMgrDlg*>(sets.system_page(Sets::kVersionManagerPage));
    auto& table = *Child<QTableWidget>(*page, "tableWidget_trells");
    if (!tcWindowTestFixture::WaitFor([&] { return table.rowCount() == 1; }))
        return nullptr;
    table.item(0, 0)->setCheckState(Qt::Checked);
    connect(page, &tcSysVerMgrDlg::sig_stopped, page, [this, page] {
        m_stoppedLog = Child<QTextEdit>(*page, "textEdit_log")->toPlainText();
    });
    return page;
}

bool tst_tcSystemSetWiring::WindowGoes(const QPointer<tcSysVerMgrDlg>& page) const
{
    return tcWindowTestFixture::WaitFor([&] { return page.isNull() && !m_window->isVisible(); });
}

// Closing the window while gzip unpacks the release asks first. No leaves the program running;
// Yes kills it at once, and the window closes once the installation ended, with no results dialog.
void tst_tcSystemSetWiring::closeDuringUnpackingAsksThenStopsTheProgram()
{
    QTemporaryDir dir;
    const QString tools = dir.filePath("tools");
    const QString pidFile = dir.filePath("pid");
    QVERIFY(WriteWholeFile(tools + "/gzip", "#!/bin/sh\necho $$ > \"" + QFile::encodeName(pidFile) +
                                                "\"\nexec sleep 30\n"));
    QVERIFY(QFile::setPermissions(tools + "/gzip",
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(WriteWholeFile(dir.filePath("rel.tgz"), "x"));
    // The page takes its tool folder from the settings when it is made.
    Stop();
    StartApp();
    m_app->stores().save_setting(kSettingArchiveToolFolder, tools);
    const auto systemTools =
        qScopeGuard([this] { m_app->stores().save_setting(kSettingArchiveToolFolder, QString()); });
    m_window = MakeWindow();
    QVERIFY(StartStudioA());
    const QPointer<tcSysVerMgrDlg> page = TickUnit();
    QVERIFY(page != nullptr);
    tcScriptedAsker& asker = *m_fixture.m_asker;
    asker.m_files = QStringList{dir.filePath("rel.tgz")};
    asker.m_boxAnswers = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Yes};
    Child<QPushButton>(*page, "pushButton_update")->click();
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return QFileInfo(pidFile).size() > 0; }));
    QFile pid(pidFile);
    QVERIFY(pid.open(QIODevice::ReadOnly));
    const QString process = "/proc/" + QString::fromLatin1(pid.readAll().trimmed());
    QVERIFY(QFileInfo::exists(process));

    QVERIFY(!m_window->close());
    QCOMPARE(asker.LastBox().title, QStringLiteral("Update Trells"));
    QCOMPARE(asker.LastBox().text, kCloseQuestion);
    QTest::qWait(50);
    QVERIFY(m_window->isVisible());
    QVERIFY(page->IsInstalling());
    QVERIFY(QFileInfo::exists(process));

    QVERIFY(!m_window->close());
    // Killed and reaped before the close returns: not even a zombie is left.
    QVERIFY(!QFileInfo::exists(process));
    QVERIFY(WindowGoes(page));
    QCOMPARE(asker.m_boxes.size(), 3);
    QVERIFY(asker.m_dialogsRun.isEmpty());
    QVERIFY2(m_stoppedLog.contains("--> Decompression Failed! Reason: stopped\n\n" +
                                   QString(65, '-') + "\n----- End Installation Process \n"),
             qPrintable(m_stoppedLog));
    QVERIFY(m_window->tab_sets().system_page(Sets::kVersionManagerPage) == nullptr);
}

// The window closed while the update dialog sends a release to a unit that holds its answer to
// the first block. Yes stops the worker at once: the unit keeps no file and is not rebooted, and
// nothing reports success. No lets the release go on to the unit whole.
void tst_tcSystemSetWiring::closeDuringTheUpdate_data()
{
    QTest::addColumn<bool>("stop");
    QTest::newRow("stop") << true;
    QTest::newRow("go on") << false;
}

void tst_tcSystemSetWiring::closeDuringTheUpdate()
{
    QFETCH(bool, stop);
    tcEmulatedTrellConfig config = tcWindowTestFixture::UnitConfig(kUnit, "Studio A", 0);
    config.unitType = 5;
    config.versionText = "3.7.0 Rev2";
    config.featureFlags2 = tcSysUpdateUnit::kFlagInstallInBand;
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), config));
    QTemporaryDir dir;
    const QString file = MakeReleaseArchive(
        dir.path(), {{"v1", ReleaseCriteria("", "Trell A16"), "square_release1.tgz", 4000000}});
    QVERIFY(!file.isEmpty());
    QFile release(dir.filePath("staging/v1/square_release1.tgz"));
    QVERIFY(release.open(QIODevice::ReadOnly));
    const QByteArray releaseBytes = release.readAll();
    // Several blocks, so that the unit can hold it half way.
    QVERIFY(releaseBytes.size() > 2 * int(tcIddK7Gui::tcFileXData::kMaxBlock));
    const QPointer<tcSysVerMgrDlg> page = TickUnit();
    QVERIFY(page != nullptr);
    tcScriptedAsker& asker = *m_fixture.m_asker;
    asker.m_files = QStringList{file};
    asker.m_boxAnswers = {QMessageBox::Yes, QMessageBox::Yes,
                          stop ? QMessageBox::Yes : QMessageBox::No};
    bool halfSent = false;
    bool workerRan = false;
    bool closed = true;
    asker.m_dialogs["tcSysUpdateFiles"] = [&](QDialog& shown) {
        auto& update = static_cast<tcSysUpdateFiles&>(shown);
        // Long enough that the held unit never times out meanwhile.
        update.SetTransferTimings(20, 5, 1000);
        static_cast<void>(m_emulator->SetMode(kUnit, teEmulatedMode::Hold));
        QTimer::singleShot(0, &update, [&] {
            // The request's answer goes out, the answer to the first block waits: the hub needs
            // this thread to pass the answer on, so the block cannot come before the hold.
            halfSent = tcWindowTestFixture::WaitFor(
                           [&] { return Frames(*m_emulator, kMsgFileTransferRequest) == 1; }) &&
                       m_emulator->SetMode(kUnit, teEmulatedMode::Normal) &&
                       m_emulator->SetMode(kUnit, teEmulatedMode::Hold) &&
                       tcWindowTestFixture::WaitFor(
                           [&] { return Frames(*m_emulator, kMsgFileTransferData) == 1; });
            workerRan = AnyUpdateWorker();
            closed = m_window->close();
            if (stop)
                return;
            static_cast<void>(m_emulator->SetMode(kUnit, teEmulatedMode::Normal));
            if (tcWindowTestFixture::WaitFor([&] { return update.SummaryShown(); }))
                Child<QPushButton>(update, "noButton")->click();
        });
        return update.exec();
    };
    Child<QPushButton>(*page, "pushButton_update")->click();
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return !asker.m_dialogsRun.isEmpty(); }));
    if (stop)
        QVERIFY(WindowGoes(page));
    else
        QVERIFY(tcWindowTestFixture::WaitFor([&] { return !page->IsInstalling(); }));

    QVERIFY(halfSent);
    QVERIFY(workerRan);
    QVERIFY(!closed);
    QCOMPARE(asker.BoxTexts().size(), 3);
    QCOMPARE(asker.LastBox().text, kCloseQuestion);
    QCOMPARE(asker.m_dialogsRun, QStringList{"tcSysUpdateFiles"});
    // The workers were joined; a joined thread may stay listed by the system for a moment while
    // it exits.
    QVERIFY(tcWindowTestFixture::WaitFor([] { return !AnyUpdateWorker(); }));
    std::vector<uint8_t> stored;
    const bool kept = m_emulator->File(kUnit, "%TARBALL%", "square_release1.tgz", stored);
    if (stop) {
        QVERIFY2(m_stoppedLog.contains(
                     "Studio A  User Abort  \n--> Installation Failed! Reason: User Abort\n"),
                 qPrintable(m_stoppedLog));
        QVERIFY(!m_stoppedLog.contains("Installation Success"));
        QVERIFY(!m_stoppedLog.contains("  Success  "));
        QVERIFY(!kept);
    } else {
        QVERIFY(m_window->isVisible());
        QVERIFY(kept);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(stored.data()), int(stored.size())),
                 releaseBytes);
        QVERIFY(
            Child<QTextEdit>(*page, "textEdit_log")->toPlainText().contains("Studio A  Success  "));
    }
    QTest::qWait(50);
    QCOMPARE(Frames(*m_emulator, kMsgReboot), 0);
}

// A failed installation shows its results; the window closed meanwhile waits until the operator
// has read them, then closes without asking anything more.
void tst_tcSystemSetWiring::closeDuringTheResultsWaitsForThem()
{
    QVERIFY(StartStudioA());
    QTemporaryDir dir;
    // No gzip archive: decompression fails.
    QVERIFY(WriteWholeFile(dir.filePath("rel.tgz"), "x"));
    const QPointer<tcSysVerMgrDlg> page = TickUnit();
    QVERIFY(page != nullptr);
    tcScriptedAsker& asker = *m_fixture.m_asker;
    asker.m_files = QStringList{dir.filePath("rel.tgz")};
    asker.m_boxAnswers = {QMessageBox::Yes, QMessageBox::Yes};
    bool closed = true;
    bool shownAfter = false;
    asker.m_dialogs["tcUpdateResultsDlg"] = [&](QDialog& results) {
        closed = m_window->close();
        QTest::qWait(50);
        shownAfter = m_window->isVisible() && !page.isNull();
        return results.result();
    };
    Child<QPushButton>(*page, "pushButton_update")->click();
    QVERIFY(WindowGoes(page));
    QVERIFY(!closed);
    QVERIFY(shownAfter);
    QCOMPARE(asker.m_dialogsRun, QStringList{"tcUpdateResultsDlg"});
    QCOMPARE(asker.BoxTexts().size(), 2);
    QCOMPARE(asker.LastBox().text, kCloseQuestion);
    QVERIFY2(m_stoppedLog.contains("--> Decompression Failed! Reason: Exit Code = 1\n"),
             qPrintable(m_stoppedLog));
}

QTEST_MAIN(tst_tcSystemSetWiring)
#include "tst_tcSystemSetWiring.moc"
