// The Utility Mixer page in the main window with an emulated unit that has the mixers: what the
// unit receives for the page's controls, its strips' and its logic dialog's, what its reports and
// meter datagrams show, and that another unit's reports do not reach the page.
#include "gui/pages/audio/tcSqVirtualMixerDlg.h"

#include "common/core/AudioMessages.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/tcTrellInfo.h"
#include "emulator/MeterDatagrams.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/pages/audio/tcInputVMixWidget.h"
#include "gui/pages/audio/tcOutputVMixWidget.h"
#include "gui/widgets/tcMeterBar.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcWindowTestCase.h"

#include <QCheckBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QtTest>

namespace {

constexpr int kUnit = 5;
constexpr int kOtherUnit = 6;
// The limit in milliseconds that every WaitForMessage call here is given.
constexpr int kWaitMs = 15000;

namespace K7 = tcIddK7Gui;

// Joins encoded meter records into one datagram. The left operand is taken by value, so the
// appending works on a copy and the caller's vector stays as it was.
std::vector<uint8_t> operator+(std::vector<uint8_t> left, const std::vector<uint8_t>& right)
{
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// The result of Decode is discarded, so a body that does not decode shows up just through the
// field comparisons that follow; callers should compare the fields they depend on.
template <class tRecord>
tRecord Decoded(const tcEmulatedFrame& frame)
{
    tRecord record;
    static_cast<void>(record.Decode(frame.body.data(), frame.body.size()));
    return record;
}

} // namespace

// Each test gets a window, an emulated unit chosen in it, and a first mixer that init has enabled
// through the page's own box. Tests act on one end, the widgets or the unit, and check the other;
// since the traffic between them takes time, they wait for a message or a state before comparing.
class tst_tcSqVirtualMixerDlgUnits : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup() { Stop(); }

    void enableAndDisable();
    void fadersSendTheirLevels();
    void unitReportsReachOnlyTheirMixer();
    void anotherUnitsNameLeavesTheTitles();
    void destinationStatusRefreshesThePage();
    void sourceButtonOpensTheFloatingCrosspoint();
    void meterDatagramsMoveTheOutputBars();
    void oneMsSupportDisablesTheMixer();
    void logicControlSendsTheRecord();
    void logicControlCancelled();

private:
    // Looked up on each call instead of being stored, because init starts a new window for each
    // test.
    tcSqVirtualMixerDlg& Page() const
    {
        return TrellPage<tcSqVirtualMixerDlg>(tcK7TabSets::kUtilityMixerPage);
    }
    template <class tWidget>
    tWidget& PageChild(const char* name) const
    {
        return *Child<tWidget>(Page(), name);
    }
    // The first mixer's box. The second mixer has its own, checkBox_enableVMix1, which takes its
    // place when that mixer is chosen.
    QCheckBox& EnableBox() const { return PageChild<QCheckBox>("checkBox_enableVMix0"); }
    // Both faders of a strip contain children with the same names, such as doubleSpinBox_dB, so a
    // test finds the fader by its bus first and then searches inside it.
    QWidget& Fader(int input, const char* bus) const
    {
        return *Child<QWidget>(Page().InputStrip(input), bus);
    }
    // The window's own record of the unit, not the emulated unit. Tests read it to see what a
    // report changed, and write to it when the page should find a state without any message.
    tcSquare& Proxy(int id) const { return *m_app->hub()->GetSquare(id); }
    [[nodiscard]] bool StartUnit(int id);
    // A frame from the unit as it sends it.
    template <class tRecord>
    [[nodiscard]] bool UnitSends(int id, uint16_t msgId, const tRecord& record)
    {
        std::vector<uint8_t> body;
        static_cast<void>(record.Encode(body));
        return m_emulator->Send(id, msgId, body);
    }
    // A heartbeat to the unit, waited for: whatever was written to it before has arrived.
    [[nodiscard]] bool Flush(int id);
    // The ids of what the unit received, heartbeats left out.
    QList<uint16_t> Commands(int id) const;
    // Frames keep their order of arrival: front() is the oldest since the last ClearReceived,
    // back() the newest. Both are undefined on an empty result, so callers wait for the message
    // first.
    std::vector<tcEmulatedFrame> Frames(int id, uint16_t msgId) const;
    // Sends the datagram until `done` holds: the meter receiver opens on its own thread.
    template <class tDone>
    [[nodiscard]] bool SendMetersUntil(const std::vector<uint8_t>& records, tDone&& done)
    {
        bool sent = true;
        const bool reached = tcWindowTestFixture::WaitFor([&] {
            // Once a send fails, sent stays false and the short circuit prevents further sends.
            sent = sent && m_emulator->SendMeters(kUnit, 0, records);
            // Runs the event loop for 20 ms, giving the datagram time to come through before done
            // is tried.
            QTest::qWait(20);
            // A failed send also ends the wait, so the failure is reported at once instead of at
            // the time limit; the return below tells it apart from success.
            return !sent || done();
        });
        return sent && reached;
    }
    // The picture lands beside the test program. A failed QVERIFY here marks the test as failed
    // but leaves just this helper, so the calling test goes on.
    void SaveGrab(const char* file) const
    {
        QVERIFY(Page().grab().save(QDir(QCoreApplication::applicationDirPath()).filePath(file)));
    }
};

bool tst_tcSqVirtualMixerDlgUnits::StartUnit(int id)
{
    tcEmulatedTrellConfig config =
        tcWindowTestFixture::UnitConfig(uint16_t(id), "Unit " + std::to_string(id), 4);
    // The mixer flag and version 3.6.800 together bring out everything the page can show: mixer
    // names need 3.5.9, ducking and balance 1.6.20.
    config.featureFlags = tcTrellInfo::kFeatureUtilityMixer;
    config.swMajor = 3;
    config.swMinor = 6;
    config.swBuild = 800;
    return tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), config);
}

bool tst_tcSqVirtualMixerDlgUnits::Flush(int id)
{
    // Counts the heartbeats already received and waits for one more. With two on record it waits
    // for the third; waiting for just one would succeed at once and prove nothing about earlier
    // commands.
    const int beats = int(Frames(id, kMsgHeartbeat).size()) + 1;
    m_app->hub()->slot_heartbeat_timer();
    return m_emulator->WaitForMessage(id, kMsgHeartbeat, kWaitMs, beats);
}

QList<uint16_t> tst_tcSqVirtualMixerDlgUnits::Commands(int id) const
{
    // Repeated ids are kept, so comparing with a list of one id also proves that the command was
    // sent once.
    QList<uint16_t> ids;
    for (const tcEmulatedFrame& frame : m_emulator->Received(id)) {
        if (frame.msgId != kMsgHeartbeat)
            ids << frame.msgId;
    }
    return ids;
}

std::vector<tcEmulatedFrame> tst_tcSqVirtualMixerDlgUnits::Frames(int id, uint16_t msgId) const
{
    std::vector<tcEmulatedFrame> frames;
    for (const tcEmulatedFrame& frame : m_emulator->Received(id)) {
        if (frame.msgId == msgId)
            frames.push_back(frame);
    }
    return frames;
}

// The unit is chosen in the tree and the mixer page made current; the first mixer is enabled.
void tst_tcSqVirtualMixerDlgUnits::init()
{
    QVERIFY(StartWindow());
    // The order matters: the unit connects to the hub of the window's application, and it must be
    // there before it can be selected.
    QVERIFY(StartUnit(kUnit));
    QVERIFY(SelectUnit(kUnit));
    QTabWidget& trellSet = *m_window->tab_sets().set_widget(tcK7TabSets::kTrellSet);
    trellSet.setCurrentWidget(&Page());
    QCOMPARE(trellSet.currentWidget(), static_cast<QWidget*>(&Page()));
    QVERIFY(!EnableBox().isChecked());
    QVERIFY(!PageChild<QGroupBox>("groupBox_inputs").isEnabled());
    // Drops what the unit received while connecting, so the setup frame read below is the answer
    // to the check box.
    m_emulator->ClearReceived(kUnit);

    EnableBox().setChecked(true);
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgSetupUMix, kWaitMs));
    const auto setup = Decoded<K7::tcVMixSetup>(Frames(kUnit, kMsgSetupUMix).front());
    QCOMPARE(int(setup.mixer), 0);
    QVERIFY(setup.enabled);
    // The setup record carries a name even though none was stored; the page fills in the mixer's
    // numbered title.
    QCOMPARE(QString::fromStdString(setup.name), QStringLiteral("Utility Mixer 1"));
    // Cleared again so that each test starts with an empty list and can compare all the commands
    // it causes.
    m_emulator->ClearReceived(kUnit);
}

void tst_tcSqVirtualMixerDlgUnits::enableAndDisable()
{
    QVERIFY(PageChild<QGroupBox>("groupBox_inputs").isEnabled());
    QVERIFY(PageChild<QGroupBox>("groupBox_outputs").isEnabled());
    QVERIFY(PageChild<QPushButton>("pushButton_logicCtrl0").isEnabled());
    QVERIFY(Proxy(kUnit).State().mixerEngines[0].enabled);

    // Answered No: checked again, nothing sent.
    m_fixture.m_asker->m_boxAnswers = {QMessageBox::No};
    EnableBox().setChecked(false);
    QCOMPARE(m_fixture.m_asker->m_boxes.size(), 1);
    QCOMPARE(m_fixture.m_asker->m_boxes.front().title, QStringLiteral("Enable Virtual Mixer"));
    QVERIFY(m_fixture.m_asker->m_boxes.front().text.endsWith(QLatin1String("Are you sure?")));
    QVERIFY(EnableBox().isChecked());
    // An empty list proves nothing while a command may still be on its way; the heartbeat makes
    // sure that anything sent before it has arrived.
    QVERIFY(Flush(kUnit));
    QCOMPARE(Commands(kUnit), QList<uint16_t>());

    // Answered Yes: the unit hears the mixer switched off, every strip looks unset.
    Proxy(kUnit).State().mixerEngines[0].buses[0][2].level = -600;
    Page().Refresh();
    m_fixture.m_asker->m_boxAnswers = {QMessageBox::Yes};
    EnableBox().setChecked(false);
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgSetupUMix, kWaitMs));
    const auto setup = Decoded<K7::tcVMixSetup>(Frames(kUnit, kMsgSetupUMix).front());
    QCOMPARE(int(setup.mixer), 0);
    QVERIFY(!setup.enabled);
    // Switching off sends the name as well, so the unit gets a complete setup record both ways.
    QCOMPARE(QString::fromStdString(setup.name), QStringLiteral("Utility Mixer 1"));
    QVERIFY(!EnableBox().isChecked());
    QVERIFY(!PageChild<QGroupBox>("groupBox_inputs").isEnabled());
    QVERIFY(!PageChild<QGroupBox>("groupBox_outputs").isEnabled());
    QVERIFY(!PageChild<QPushButton>("pushButton_logicCtrl0").isEnabled());
    for (int input = 0; input < tcSqVirtualMixerDlg::kInputStrips; ++input) {
        const tcInputVMixWidget& strip = Page().InputStrip(input);
        // The two faders are checked separately, since just bus A was given a level above.
        for (const char* bus : {"fader_A", "fader_B"})
            QCOMPARE(Child<QDoubleSpinBox>(Fader(input, bus), "doubleSpinBox_dB")->text(),
                     QStringLiteral("Off"));
        QCOMPARE(Child<QPushButton>(strip, "pushButton_sigNameConn")->text(),
                 QStringLiteral("No SRC"));
        QCOMPARE(Child<QLabel>(strip, "label_dstName")->text(), QStringLiteral("No DST"));
    }
    for (int output = 0; output < tcSqVirtualMixerDlg::kOutputStrips; ++output) {
        const tcOutputVMixWidget& strip = Page().OutputStrip(output);
        QCOMPARE(Child<QDoubleSpinBox>(strip, "doubleSpinBox_dB")->text(), QStringLiteral("Off"));
        QVERIFY(!Child<QPushButton>(strip, "pushButton_enable")->isChecked());
    }
    // The proxy keeps what the unit reported.
    QCOMPARE(Proxy(kUnit).State().mixerEngines[0].buses[0][2].level, int16_t(-600));
    QVERIFY(Flush(kUnit));
    // One setup and nothing more: resetting the strips to "Off" must not send their levels to the
    // unit.
    QCOMPARE(Commands(kUnit), QList<uint16_t>{kMsgSetupUMix});
}

void tst_tcSqVirtualMixerDlgUnits::fadersSendTheirLevels()
{
    // Input 0, bus A: position 251 is +10.8 dB, shown and sent as whole dB, which sets the fader
    // to the highest position at or below +10 dB.
    auto* slider = Child<QSlider>(Fader(0, "fader_A"), "slider");
    slider->setValue(251);
    QCOMPARE(Child<QDoubleSpinBox>(Fader(0, "fader_A"), "doubleSpinBox_dB")->value(), 10.0);
    // The slider was put at 251 but settles at 247, because the rounded dB value is written back
    // to it.
    QCOMPARE(slider->value(), 247);
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgInputUMixBus, kWaitMs));
    // The newest frame is taken, so the check holds even if the slider's correction caused a
    // second message.
    const auto bus = Decoded<K7::tcVMixInputBus>(Frames(kUnit, kMsgInputUMixBus).back());
    QCOMPARE(int(bus.mixer), 0);
    QCOMPARE(int(bus.entries.front().input), 0);
    QCOMPARE(int(bus.entries.front().bus), 0);
    // Hundredths of a dB: 1000 is the 10.0 shown in the spin box.
    QCOMPARE(int(bus.entries.front().level), 1000);
    // The buses are indexed by bus first and input second.
    QCOMPARE(Proxy(kUnit).State().mixerEngines[0].buses[0][0].level, int16_t(1000));

    // Output A: position 251 on the output column is -1 dB.
    Child<QSlider>(Page().OutputStrip(0), "verticalSlider_fader")->setValue(251);
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgOutputUMix, kWaitMs));
    const auto output = Decoded<K7::tcVMixOutput>(Frames(kUnit, kMsgOutputUMix).back());
    QCOMPARE(int(output.entries.front().output), 0);
    QCOMPARE(int(output.entries.front().level), -100);
    QCOMPARE(Proxy(kUnit).State().mixerEngines[0].outputs[0].level, int16_t(-100));
    SaveGrab("tcSqVirtualMixerDlg-faders.png");
}

// A report of the shown mixer moves the strips without sending anything back; one of the other
// mixer shows when that mixer is chosen.
void tst_tcSqVirtualMixerDlgUnits::unitReportsReachOnlyTheirMixer()
{
    K7::tcVMixInputBus bus;
    bus.mixer = 0;
    // The first three values are input 0, bus 0 and -1250, which is -12.5 dB.
    bus.entries.push_back({0, 0, -1250, 0, 0, 0});
    QVERIFY(UnitSends(kUnit, kMsgInputUMixBus, bus));
    auto* slider = Child<QSlider>(Fader(0, "fader_A"), "slider");
    // The report arrives asynchronously, so the test waits for the slider to reach 127, the
    // position for -12.5 dB, before it reads the spin box.
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return slider->value() == 127; }));
    QCOMPARE(Child<QDoubleSpinBox>(Fader(0, "fader_A"), "doubleSpinBox_dB")->value(), -12.5);

    K7::tcVMixInput input;
    input.mixer = 1;
    input.entries.push_back({3, true});
    QVERIFY(UnitSends(kUnit, kMsgInputUMix, input));
    auto* on = Child<QPushButton>(Page().InputStrip(3), "m_on_btn");
    // The wait is on the proxy because the button is expected not to move. Checking the button
    // straight away would pass before the report had even arrived.
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return Proxy(kUnit).State().mixerEngines[1].inputs[3].on; }));
    QVERIFY(!on->isChecked());

    // Moving a strip for a report must not count as a user's change, or the page would send the
    // unit's own level back to it.
    QVERIFY(Flush(kUnit));
    QCOMPARE(Commands(kUnit), QList<uint16_t>());

    PageChild<QPushButton>("pushButton_VMix1").click();
    QCOMPARE(Page().CurrentMixer(), 1);
    // The same strip widget serves both mixers, so the pointer taken earlier stays valid and now
    // shows the stored state of the second one.
    QVERIFY(on->isChecked());
    QVERIFY(!PageChild<QPushButton>("pushButton_VMix0").isChecked());
    // The boxes of the two mixers swap visibility; isVisible is meaningful here because the page
    // is the current tab of the window.
    QVERIFY(PageChild<QCheckBox>("checkBox_enableVMix1").isVisible());
    QVERIFY(!EnableBox().isVisible());
    QCOMPARE(PageChild<QGroupBox>("groupBox_inputs").title(),
             QStringLiteral("Inputs - Utility Mixer 2"));
    // The strips hold a mixer index of their own, which has to follow the choice along with the
    // titles.
    QCOMPARE(Page().InputStrip(0).Mixer(), 1);
    QCOMPARE(Page().OutputStrip(1).Mixer(), 1);
}

// The hub's name signal carries no unit: a second unit naming its first mixer leaves the page,
// while the current unit's own report retitles it.
void tst_tcSqVirtualMixerDlgUnits::anotherUnitsNameLeavesTheTitles()
{
    // The second unit is connected but not selected, so kUnit stays the page's current unit.
    QVERIFY(StartUnit(kOtherUnit));
    K7::tcVMixSetup setup;
    setup.mixer = 0;
    setup.enabled = true;
    setup.name = "Other Desk";
    QVERIFY(UnitSends(kOtherUnit, kMsgSetupUMix, setup));
    // Once the other unit's proxy has the name, the report has been handled; without this wait the
    // unchanged title would prove nothing.
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return Proxy(kOtherUnit).State().mixerEngines[0].name == "Other Desk"; }));
    QCOMPARE(PageChild<QGroupBox>("groupBox_inputs").title(),
             QStringLiteral("Inputs - Utility Mixer 1"));

    // The same record for the same mixer index, now from the current unit, so the sender is what
    // decides whether the title changes.
    setup.name = "Desk";
    QVERIFY(UnitSends(kUnit, kMsgSetupUMix, setup));
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return PageChild<QGroupBox>("groupBox_inputs").title() == "Inputs - Desk"; }));
    QCOMPARE(PageChild<QGroupBox>("groupBox_outputs").title(), QStringLiteral("Outputs - Desk"));
}

// A route change may reach a mixer input: a destination's status reloads the shown page, a
// source's does not.
void tst_tcSqVirtualMixerDlgUnits::destinationStatusRefreshesThePage()
{
    auto* on = Child<QPushButton>(Page().InputStrip(2), "m_on_btn");
    // Written straight into the proxy, which does not tell the page. The button therefore shows
    // whether a signal made the page reload.
    Proxy(kUnit).State().mixerEngines[0].inputs[2].on = true;
    // A second argument of 1 means a source and must leave the button alone; the 0 below means a
    // destination.
    emit m_window->sig_update_signal(1, 1);
    QVERIFY(!on->isChecked());
    emit m_window->sig_update_signal(1, 0);
    QVERIFY(on->isChecked());

    // Not while another page is shown.
    Proxy(kUnit).State().mixerEngines[0].inputs[2].on = false;
    m_window->tab_sets()
        .set_widget(tcK7TabSets::kTrellSet)
        ->setCurrentWidget(m_window->tab_sets().trell_page(tcK7TabSets::kSourcesPage));
    emit m_window->sig_update_signal(1, 0);
    QVERIFY(on->isChecked());
}

void tst_tcSqVirtualMixerDlgUnits::sourceButtonOpensTheFloatingCrosspoint()
{
    // Checked first, so that the crosspoint found after the click must come from the click.
    QVERIFY(m_window->SystemSetTopics().floating_crosspoint() == nullptr);
    Child<QPushButton>(Page().InputStrip(4), "pushButton_sigNameConn")->click();
    QVERIFY(m_window->SystemSetTopics().floating_crosspoint() != nullptr);
}

void tst_tcSqVirtualMixerDlgUnits::meterDatagramsMoveTheOutputBars()
{
    // Level and peak values all differ, so a bar that read the wrong output, side or kind would
    // show a wrong number.
    const std::vector<uint8_t> records =
        MeterRecord(10, {1, 0, 0, 0, 10, 200, 20, 210, 30, 220, 40, 230}) + MeterEnd();
    auto* aLeft = Child<tcMeterBar>(Page().OutputStrip(0), "verticalSlider_meterLeft");
    // Waiting for one bar is enough, because the values of the other three travel in the same
    // datagram.
    QVERIFY(SendMetersUntil(records, [&] { return aLeft->Level() == 200; }));
    const auto bars = [](const tcOutputVMixWidget& strip) {
        const auto* left = Child<tcMeterBar>(strip, "verticalSlider_meterLeft");
        const auto* right = Child<tcMeterBar>(strip, "verticalSlider_meterRght");
        return QList<int>{left->Level(), left->Peak(), right->Level(), right->Peak()};
    };
    // The last eight bytes are pairs of peak and level, outputs alternating, left before right:
    // 10, 200 is the left of output A, 20, 210 the left of output B, and 30, 220 the right of
    // output A.
    QCOMPARE(bars(Page().OutputStrip(0)), (QList<int>{200, 10, 220, 30}));
    QCOMPARE(bars(Page().OutputStrip(1)), (QList<int>{210, 20, 230, 40}));

    // A named mixer with levels of its own, as an operator sees it.
    K7::tcVMixSetup setup;
    setup.mixer = 0;
    setup.enabled = true;
    setup.name = "Morning Show";
    QVERIFY(UnitSends(kUnit, kMsgSetupUMix, setup));
    K7::tcVMixInputBus levels;
    levels.mixer = 0;
    for (uint16_t input = 0; input < 8; ++input)
        levels.entries.push_back({input, 0, int16_t(-300 * input), int16_t(10 * input), 1, 2});
    QVERIFY(UnitSends(kUnit, kMsgInputUMixBus, levels));
    // Name and levels come in two messages, so both are awaited before the picture is taken. The
    // last entry, input 7, has -300 * 7 = -2100, or -21 dB.
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        return PageChild<QGroupBox>("groupBox_inputs").title() == "Inputs - Morning Show" &&
               Proxy(kUnit).State().mixerEngines[0].buses[0][7].level == -2100;
    }));
    SaveGrab("tcSqVirtualMixerDlg-units.png");
}

void tst_tcSqVirtualMixerDlgUnits::oneMsSupportDisablesTheMixer()
{
    QLabel& note = PageChild<QLabel>("label_vmix_disabled");
    QVERIFY(note.isHidden());
    // Any state but zero translators is represented here by 2. The value is set directly in the
    // proxy, so Refresh is needed for the page to notice it.
    Proxy(kUnit).State().streamTransform.translatorsInUse = 2;
    Page().Refresh();
    for (const char* group : {"groupBox_inputs", "groupBox_outputs", "groupBox_Misc"})
        QVERIFY2(!PageChild<QGroupBox>(group).isEnabled(), group);
    QVERIFY(!note.isHidden());
    QCOMPARE(note.text(),
             QStringLiteral("Utility Mixer is disabled when AES67 1ms Support is enabled."));
    QCOMPARE(note.styleSheet(), QStringLiteral("QLabel { color : red; }"));
    SaveGrab("tcSqVirtualMixerDlg-1ms.png");

    // The groups come back because init enabled the mixer; with a disabled one the inputs group
    // would stay disabled, as init checks before it sets the box.
    Proxy(kUnit).State().streamTransform.translatorsInUse = 0;
    Page().Refresh();
    for (const char* group : {"groupBox_inputs", "groupBox_outputs", "groupBox_Misc"})
        QVERIFY2(PageChild<QGroupBox>(group).isEnabled(), group);
    QVERIFY(note.isHidden());
}

// Cough (the sixth function) on channels 1 and 8: the unit receives the cough code followed by
// the mask of both channels.
void tst_tcSqVirtualMixerDlgUnits::logicControlSendsTheRecord()
{
    // Registered before the button is clicked, since the dialog runs inside that click and this
    // handler plays the user.
    m_fixture.m_asker->m_dialogs[QStringLiteral("tcVMixLogicCtrlDlgClass")] = [](QDialog& d) {
        Child<QCheckBox>(d, "checkBox_ch1_logic_6")->setChecked(true);
        // A channel's bit is its number less one: channel 1 gives 0x01 and channel 8 gives 0x80,
        // together 0x81.
        Child<QCheckBox>(d, "checkBox_ch8_logic_6")->setChecked(true);
        Child<QPushButton>(d, "pushButton_ok")->click();
        // Pressing the dialog's own button has set its result, so returning it passes on what the
        // dialog decided rather than a value chosen by the test.
        return d.result();
    };
    PageChild<QPushButton>("pushButton_logicCtrl0").click();
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgUMixLioConfig, kWaitMs));
    const tcEmulatedFrame frame = Frames(kUnit, kMsgUMixLioConfig).front();
    const auto record = Decoded<K7::tcVMixLioConfig>(frame);
    QCOMPARE(int(record.mixer), 0);
    // The decoder pairs each value with the code before it.
    for (size_t row = 0; row < record.values.size(); ++row)
        QCOMPARE(record.values[row], uint32_t(row == 5 ? 0x81 : 0));
    // Rows count from 0, so the sixth function is values[5]. The proxy must hold the mask that the
    // unit received.
    QCOMPARE(Proxy(kUnit).State().mixerLogicControl[0].values[5], uint32_t(0x81));
}

void tst_tcSqVirtualMixerDlgUnits::logicControlCancelled()
{
    m_fixture.m_asker->m_dialogs[QStringLiteral("tcVMixLogicCtrlDlgClass")] = [](QDialog& d) {
        // Ticked before Cancel so that there is a change to discard; with an untouched dialog the
        // test could not tell Cancel from OK by the stored mask.
        Child<QCheckBox>(d, "checkBox_ch1_logic_6")->setChecked(true);
        Child<QPushButton>(d, "pushButton_cancel")->click();
        return d.result();
    };
    PageChild<QPushButton>("pushButton_logicCtrl0").click();
    // Shows that the dialog did open. Without this, a button that did nothing would pass the
    // checks for silence below.
    QCOMPARE(m_fixture.m_asker->m_dialogsRun, QStringList{"tcVMixLogicCtrlDlgClass"});
    QVERIFY(Flush(kUnit));
    QCOMPARE(Commands(kUnit), QList<uint16_t>());
    // The tick would have given 0x01 here; zero shows that it never left the dialog.
    QCOMPARE(Proxy(kUnit).State().mixerLogicControl[0].values[5], uint32_t(0));
}

QTEST_MAIN(tst_tcSqVirtualMixerDlgUnits)
#include "tst_tcSqVirtualMixerDlgUnits.moc"
