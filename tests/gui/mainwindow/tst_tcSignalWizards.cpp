#include "gui/mainwindow/tcK7AppWidget.h"

#include "common/core/AudioMessages.h"
#include "common/core/DeviceMessages.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/SignalId.h"
#include "common/core/SignalLists.h"
#include "common/core/tcTrellInfo.h"
#include "emulator/tcUnitEmulator.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/comm/tcWizardRunners.h"
#include "gui/crosspoint/tcXPDlg.h"
#include "gui/crosspoint/tcXpContextMenu.h"
#include "gui/db/tcDbController.h"
#include "gui/mainwindow/tcSysTreeItemData.h"
#include "gui/mainwindow/tcSysTreeWidget.h"
#include "gui/mainwindow/tcSystemTree.h"
#include "tests/support/ReceivedSignalLists.h"
#include "tests/support/tcWindowTestCase.h"

#include <QtTest>
#include <QtWidgets>

#include <memory>

namespace {

constexpr int kUnit = 3;
constexpr uint8_t kDevice = 2;

// Types `name` into the dialog's line edit of that object name and clicks its Finish button;
// the dialog's result.
int Finish(QDialog& dialog, const char* nameEdit, const QString& name, const char* finishButton)
{
    auto* edit = dialog.findChild<QLineEdit*>(nameEdit);
    auto* finish = dialog.findChild<QPushButton*>(finishButton);
    if (edit == nullptr || finish == nullptr)
        return -1;
    edit->setText(name);
    finish->click();
    return dialog.result();
}

} // namespace

// The main window runs the hub's signal wizards: the crosspoint's "Modify" opens the unit's signal
// in the signal wizard over the window and an accepted edit reaches the unit; a new signal of an
// AES67 device takes the device the AES67 tab set shows; the runners' warnings are shown on the
// window; once the window is gone the runners open nothing.
class tst_tcSignalWizards : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase();
    void init();
    void cleanup() { Stop(); }

    void modifyReachesTheUnit();
    void destinationSilenceSettingsSent();
    void newAes67SignalOfTheShownDevice();
    void warningsOnTheWindow();
    void noWizardsAfterTheWindow();

private:
    tcSquareManager& Hub() const { return *m_app->hub(); }
};

void tst_tcSignalWizards::cleanupTestCase()
{
    tcDbController::GetInstance().SetListener(nullptr);
    m_fixture.Close();
}

void tst_tcSignalWizards::init()
{
    QVERIFY(StartWindow());
    // A unit that detects silence on its destinations.
    tcEmulatedTrellConfig config = tcWindowTestFixture::UnitConfig(kUnit, "Studio C");
    config.featureFlags = tcTrellInfo::kFeatureBit3;
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, Hub(), config));
    // What starting the unit asked is no part of the test.
    m_fixture.m_asker->m_boxes.clear();
    m_fixture.m_asker->m_dialogsRun.clear();
    m_emulator->ClearReceived(kUnit);
}

void tst_tcSignalWizards::modifyReachesTheUnit()
{
    const uint32_t source = m_emulator->SourceIds(kUnit).at(1);
    QWidget* parent = nullptr;
    m_fixture.m_asker->m_dialogs["tcSignalWizardClass"] = [&](QDialog& dialog) {
        parent = dialog.parentWidget();
        return Finish(dialog, "lineEdit_Name", "Guitar", "pushButton_Finish");
    };
    tcXPDlg* crosspoint =
        m_window->SystemSetTopics().crosspoint_dialog(tcK7TabSets::kCrosspointPage);
    emit crosspoint->ContextMenu()->sig_modify_signal(source, 1);

    QCOMPARE(parent, m_window.get());
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgSrcSignalList, 5000));
    const auto sent = ReceivedSignals<tlSrcPList>(*m_emulator, kUnit, kMsgSrcSignalList);
    QCOMPARE(sent.size(), size_t{1});
    QCOMPARE(sent.front()->id, source);
    QCOMPARE(QString::fromStdString(sent.front()->GetName()), QString("Guitar"));
    tcSrcSignal stored;
    QVERIFY(tcDbController::GetInstance().GetSignal(1, source, stored));
    QCOMPARE(QString::fromStdString(stored.GetName()), QString("Guitar"));
}

// A destination that detects silence takes its settings from the wizard's silence page.
void tst_tcSignalWizards::destinationSilenceSettingsSent()
{
    const uint32_t destination = m_emulator->DestinationIds(kUnit).at(0);
    m_fixture.m_asker->m_dialogs["tcSignalWizardClass"] = [&](QDialog& dialog) {
        auto* detect = dialog.findChild<QCheckBox*>("checkBox_SilenceDetect");
        auto* threshold = dialog.findChild<QSpinBox*>("spinBox_FailedThreshold");
        if (detect == nullptr || threshold == nullptr || !detect->isEnabled())
            return -1;
        if (!detect->isChecked())
            detect->click();
        threshold->setValue(-33);
        return Finish(dialog, "lineEdit_Name", "Speaker", "pushButton_Finish");
    };
    QCOMPARE(Hub().Wizards().RunSignalWizard(destination, 0), int(QDialog::Accepted));

    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgSilenceConfig, 5000));
    for (const tcEmulatedFrame& frame : m_emulator->Received(kUnit)) {
        if (frame.msgId != kMsgSilenceConfig)
            continue;
        tcIddK7Gui::tcSilenceConfig config;
        static_cast<void>(config.Decode(frame.body.data(), frame.body.size()));
        QCOMPARE(config.entries.size(), size_t{1});
        QCOMPARE(config.entries.front().dstId, destination);
        QCOMPARE(int(config.entries.front().threshold), -3300);
    }
    const auto sent = ReceivedSignals<tlDstPList>(*m_emulator, kUnit, kMsgDstSignalList);
    QCOMPARE(sent.size(), size_t{1});
    QCOMPARE(int(sent.front()->silence), 1);
}

// The AES67 tab set names the device by its tree item; a new signal of it is named after the
// device and numbered in its set.
void tst_tcSignalWizards::newAes67SignalOfTheShownDevice()
{
    tcIddK7Gui::tcAES67Info device;
    device.deviceNumber = kDevice;
    device.ipAddress = 0x0A000020;
    device.name = "Mic Rack";
    std::vector<uint8_t> body;
    device.Encode(body);
    QVERIFY(m_emulator->Send(kUnit, kMsgAes67Info, body));
    QTreeWidgetItem* item = nullptr;
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        item = tcSystemTree::find_child_by_id(
            m_window->TreeWiring().tree().find_top_item(Aes67Group), kUnit, kDevice);
        return item != nullptr;
    }));
    m_window->TreeWiring().tree().widget().setCurrentItem(item);
    m_window->TreeWiring().navigation().slot_systemTree_itemClicked(item, 0);

    QString title;
    m_fixture.m_asker->m_dialogs["tcAES67SigWizardClass"] = [&](QDialog& dialog) {
        title = dialog.windowTitle();
        auto* finish = dialog.findChild<QPushButton*>("pushButton_finish");
        if (finish == nullptr)
            return -1;
        finish->click();
        return dialog.result();
    };
    QCOMPARE(Hub().Wizards().RunAES67SignalWizard(tcWizardRunners::kNewSignal, 1),
             int(QDialog::Accepted));
    QCOMPARE(title, QString("Mic Rack - Source AES67 Signal Wizard - Add Signal"));
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgSrcSignalList, 5000));
    const auto sent = ReceivedSignals<tlSrcPList>(*m_emulator, kUnit, kMsgSrcSignalList);
    QCOMPARE(sent.size(), size_t{1});
    QCOMPARE(SigIdUnit(sent.front()->id), uint32_t{kUnit});
    QCOMPARE(SigIdDeviceType(sent.front()->id), kSigDevAes67);
    QCOMPARE(SigIdSet(sent.front()->id), uint32_t{kDevice});
    QCOMPARE(QString::fromStdString(sent.front()->GetName()), QString("A3-2S01"));
    QCOMPARE(QString::fromStdString(sent.front()->GetLocation()), QString("Mic Rack"));
}

// The runners' refusals reach the operator as warnings over the window.
void tst_tcSignalWizards::warningsOnTheWindow()
{
    // No AES67 device is shown: the new signal has no host unit.
    QCOMPARE(Hub().Wizards().RunAES67SignalWizard(tcWizardRunners::kNewSignal, 0), 0);
    QCOMPARE(m_fixture.m_asker->m_boxes.size(), 1);
    QCOMPARE(m_fixture.m_asker->m_boxes.front().kind, tcAsker::teBox::Warning);
    QCOMPARE(m_fixture.m_asker->m_boxes.front().title, QString("AES67 Signal Wizard Error"));
    QCOMPARE(m_fixture.m_asker->m_boxes.front().text,
             QString("The host trell for this device is unavailable."));
    QVERIFY(m_fixture.m_asker->m_dialogsRun.isEmpty());
}

void tst_tcSignalWizards::noWizardsAfterTheWindow()
{
    const uint32_t source = m_emulator->SourceIds(kUnit).at(0);
    m_window.reset();
    QCOMPARE(Hub().Wizards().RunSignalWizard(source, 1), 0);
    QVERIFY(m_fixture.m_asker->m_dialogsRun.isEmpty());
}

QTEST_MAIN(tst_tcSignalWizards)
#include "tst_tcSignalWizards.moc"
