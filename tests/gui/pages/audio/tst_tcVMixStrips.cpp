// The utility mixer's input and output strips over the system database and a hub's face without
// links: the fader law as the operator and the unit move the faders, what the strips send, the
// names they show, and how the page's switches reach their controls.
#include "gui/pages/audio/tcInputVMixWidget.h"
#include "gui/pages/audio/tcOutputVMixWidget.h"

#include "common/core/SignalId.h"
#include "gui/pages/audio/VMixFaderLaw.h"
#include "gui/pages/audio/tcVMixInpControls.h"
#include "gui/widgets/tcMeterBar.h"
#include "gui/widgets/tcVMixBtn.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcTestPageContext.h"

#include <QComboBox>
#include <QDial>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {

constexpr int kUnit = 5;

// Destinations and sources of the test unit's mixer are both numbered through this id, and the
// tests add them to the database as separate kinds, so MixerSignal(3) is a source in names() and a
// destination in reportOfAThirdBusChangesNothing().
uint32_t MixerSignal(uint32_t number)
{
    return MakeSigId(kUnit, kSigDevTrell, 3, number);
}

// Fields not set here keep the struct's own defaults, and the expected sends read them as 0 for
// balance and ramps. The level is in hundredths of a dB and is narrowed to 16 bits, which holds
// the range used here, -8001 to 1201. The default channel 0xFFFF stands for no number, so a report
// made without one names nothing.
tcSqMixerEngine::tcBus BusEntry(int bus, int level, uint16_t channel = 0xFFFF)
{
    tcSqMixerEngine::tcBus entry;
    entry.channel = channel;
    entry.bus = uint8_t(bus);
    entry.level = int16_t(level);
    return entry;
}

tcSqMixerEngine::tcOutput OutputEntry(int level, uint16_t channel = 0xFFFF, bool on = false)
{
    tcSqMixerEngine::tcOutput entry;
    entry.channel = channel;
    entry.level = int16_t(level);
    entry.on = on;
    return entry;
}

// What the strips sent, one line each: "input <mixer> <input> <on>", "bus <mixer> <input> <bus>
// <level> <balance> <up> <down>", "output <mixer> <output> <level> <on>", "xp <src> <dst>" (hex).
class tcSent : public QStringList
{
public:
    // The strip is both sender and context, so the connections end with it. The lambdas keep a
    // pointer to this list, which therefore has to outlive any strip that can still send.
    void Listen(tcInputVMixWidget& strip)
    {
        QObject::connect(&strip, &tcInputVMixWidget::sig_send_square_vmix_input, &strip,
                         [this](int mixer, int input, bool on) {
                             // A bool goes through arg() as an integer, so the line ends in 1 or
                             // 0, not in true or false.
                             append(QStringLiteral("input %1 %2 %3").arg(mixer).arg(input).arg(on));
                         });
        QObject::connect(
            &strip, &tcInputVMixWidget::sig_send_square_vmix_input_bus, &strip,
            [this](int mixer, int input, int bus, int level, int balance, int up, int down) {
                append(QStringLiteral("bus %1 %2 %3 %4 %5 %6 %7")
                           .arg(mixer)
                           .arg(input)
                           .arg(bus)
                           .arg(level)
                           .arg(balance)
                           .arg(up)
                           .arg(down));
            });
        QObject::connect(&strip, &tcInputVMixWidget::sig_launch_floatXP_from_umix, &strip,
                         [this](int src, int dst) {
                             // Both ids are written in hex without a prefix or padding, so the id
                             // for "none", 0xFFFF, reads "ffff" in the expected lines.
                             append(QStringLiteral("xp %1 %2").arg(src, 0, 16).arg(dst, 0, 16));
                         });
    }
    void Listen(tcOutputVMixWidget& strip)
    {
        QObject::connect(
            &strip, &tcOutputVMixWidget::sig_send_square_vmix_output, &strip,
            [this](int mixer, int output, int level, bool on) {
                append(
                    QStringLiteral("output %1 %2 %3 %4").arg(mixer).arg(output).arg(level).arg(on));
            });
    }
};

// Any number but 0 gives bus B, so callers must pass 0 or 1.
const char* BusName(int bus)
{
    return bus == 0 ? "fader_A" : "fader_B";
}

} // namespace

class tst_tcVMixStrips : public QObject
{
    Q_OBJECT

private slots:
    // A failed check in initTestCase() makes Qt Test skip all the test functions, so none of them
    // runs without its database.
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup();

    void fadersFollowTheLaw_data();
    void fadersFollowTheLaw();
    void inputOnSwitch();
    void nothingIsSentWithoutTheUnit();
    void names_data();
    void names();
    void outputChannelLetter_data();
    void outputChannelLetter();
    void balanceDialAndFieldFollowEachOther();
    void reportedBalanceAtLimits_data();
    void reportedBalanceAtLimits();
    void reportOfAThirdBusChangesNothing();
    void hiddenBalanceIsStillSent();
    void duckLightsItsBus();
    void meters();
    void grabs();

private:
    // The reference is good until the next call or cleanup(), since the fixture holds one strip of
    // each kind and a new one replaces the old. Both calls also hook the strip up to m_sent.
    tcInputVMixWidget& MakeInput(int mixer = 0, int input = 0);
    tcOutputVMixWidget& MakeOutput(int mixer = 0, int output = 0);

    // The fixture and the hub are declared ahead of the strips that use them, so they are built
    // first and destroyed last.
    tcDbFixture m_fixture;
    tcFakeHubReader m_units;
    std::unique_ptr<tcInputVMixWidget> m_input;
    std::unique_ptr<tcOutputVMixWidget> m_output;
    tcSent m_sent;
};

// Runs before each data row, so signals added by one row are not there for the next. Setting the
// current unit again also undoes nothingIsSentWithoutTheUnit(), which leaves another id current.
void tst_tcVMixStrips::init()
{
    m_fixture.Reset();
    m_units.AddUnit(kUnit);
    m_units.SetCurrentSquareId(kUnit);
}

// The strips go first and the list is emptied last, so anything a strip might still send while it
// is destroyed does not reach the next row.
void tst_tcVMixStrips::cleanup()
{
    m_input.reset();
    m_output.reset();
    m_sent.clear();
}

tcInputVMixWidget& tst_tcVMixStrips::MakeInput(int mixer, int input)
{
    m_input = std::make_unique<tcInputVMixWidget>(TestPageContext(m_units, m_fixture.m_app), mixer,
                                                  input);
    m_sent.Listen(*m_input);
    return *m_input;
}

tcOutputVMixWidget& tst_tcVMixStrips::MakeOutput(int mixer, int output)
{
    m_output = std::make_unique<tcOutputVMixWidget>(TestPageContext(m_units, m_fixture.m_app),
                                                    mixer, output);
    m_sent.Listen(*m_output);
    return *m_output;
}

// Each row drives one strip, fresh, through steps: "slide <position>" and "type <dB>" as the
// operator, "level <hundredths>" and "rampUp <code>" as the unit reports them, "choose <text>" in
// the ramp-up box. Then the slider, the dB field, the ramp-up box and every send are checked;
// an operator change may send once or twice, always the settled values.
void tst_tcVMixStrips::fadersFollowTheLaw_data()
{
    QTest::addColumn<bool>("input");
    QTest::addColumn<int>("bus");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("slider");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("ramp");
    QTest::addColumn<QString>("sent");

    // A row that leaves out the last argument has an empty "sent", which the test takes as a
    // demand that nothing at all goes out. That is how the rows for unit reports prove that a
    // report is not echoed.
    const auto in = [](const char* name, int bus, const QStringList& steps, int slider,
                       const char* field, const char* ramp, const QString& sent = {}) {
        QTest::newRow(name) << true << bus << steps << slider << field << ramp << sent;
    };
    // An output has no bus and no ramp boxes, so both columns get fillers; the ramp text is not
    // compared for these rows.
    const auto out = [](const char* name, const QStringList& steps, int slider, const char* field,
                        const QString& sent = {}) {
        QTest::newRow(name) << false << 0 << steps << slider << field << QString() << sent;
    };

    // Position 251 lies between two settled values: the strip picks +10 dB, moves its own slider
    // back to that value's position, 247, and sends 1000 hundredths.
    in("in: slid to 251 settles at +10 dB", 0, {"slide 251"}, 247, "10.0 dB", "Off",
       "bus 0 0 0 1000 0 0 0");
    in("in: bus B slid to 251", 1, {"slide 251"}, 247, "10.0 dB", "Off", "bus 0 0 1 1000 0 0 0");
    in("in: -12.5 typed settles at -12 dB", 0, {"type -12.5"}, 130, "-12.0 dB", "Off",
       "bus 0 0 0 -1200 0 0 0");
    in("in: slid to the top", 0, {"slide 255"}, 255, "12.0 dB", "Off", "bus 0 0 0 1200 0 0 0");
    // A fresh strip already stands at 0, and a slider set to the value it has emits no change. The
    // reported level of 0 dB first lifts it, so that sliding to 0 is a real move; the bottom is
    // sent as -8000 and shown as "Off".
    in("in: slid to the bottom", 0, {"level 0", "slide 0"}, 0, "Off", "Off",
       "bus 0 0 0 -8000 0 0 0");
    // A reported level keeps its half dB, -12.5 at position 127, whereas the same value typed by
    // the operator two rows up settles at -12 and position 130.
    in("in: unit -12.50 dB on bus B", 1, {"level -1250"}, 127, "-12.5 dB", "Off");
    in("in: unit +12.00 dB", 0, {"level 1200"}, 255, "12.0 dB", "Off");
    // One hundredth beyond the top shows the same as the top itself: 1201 gives 12.0 dB at 255,
    // like 1200.
    in("in: unit +12.01 dB", 0, {"level 1201"}, 255, "12.0 dB", "Off");
    // The first report moves the fader off the bottom; without it the strip would pass by never
    // reacting, because 0 and "Off" are also its fresh state.
    in("in: unit -80.00 dB", 0, {"level 100", "level -8000"}, 0, "Off", "Off");
    in("in: unit -80.01 dB", 0, {"level 100", "level -8001"}, 0, "Off", "Off");
    // Code 3 goes first for the same reason: "Off" is what a fresh box shows, so code 0 needs
    // something to change.
    in("in: unit ramp code 0", 0, {"rampUp 3", "rampUp 0"}, 0, "Off", "Off");
    in("in: unit ramp code 1", 0, {"rampUp 1"}, 0, "Off", "Fast");
    in("in: unit ramp code 2", 0, {"rampUp 2"}, 0, "Off", "Med");
    in("in: unit ramp code 3", 0, {"rampUp 3"}, 0, "Off", "Slow");
    // Codes 0 to 3 each have an entry in the box. A code above them leaves the last valid choice
    // standing, here "Med" from code 2.
    in("in: unit ramp code 4 keeps the box", 0, {"rampUp 2", "rampUp 4"}, 0, "Off", "Med");
    in("in: unit ramp code 7 keeps the box", 0, {"rampUp 2", "rampUp 7"}, 0, "Off", "Med");
    // Choosing a ramp sends the whole bus, so the line carries the untouched level of -8000 and
    // balance of 0 next to the new ramp-up code 3.
    in("in: Slow chosen", 0, {"choose Slow"}, 0, "Off", "Slow", "bus 0 0 0 -8000 0 3 0");
    in("in: Fast chosen on bus B", 1, {"choose Fast"}, 0, "Off", "Fast", "bus 0 0 1 -8000 0 1 0");

    // The output fader has a law of its own: 0 dB is its top at 255, so the same position 251
    // settles at -1 dB and 252.
    out("out: slid to 251 settles at -1 dB", {"slide 251"}, 252, "-1.0 dB", "output 0 0 -100 0");
    out("out: -36.5 typed settles at -36 dB", {"type -36.5"}, 66, "-36.0 dB", "output 0 0 -3600 0");
    // Outputs show reported levels in whole dB, and a half goes away from zero: -1050 becomes -11
    // dB, while -1049, one hundredth higher, becomes -10 dB.
    out("out: unit -10.50 dB", {"level -1050"}, 199, "-11.0 dB");
    out("out: unit -10.49 dB", {"level -1049"}, 204, "-10.0 dB");
    out("out: unit 0.00 dB", {"level 0"}, 255, "0.0 dB");
    out("out: unit +0.01 dB", {"level 1"}, 255, "0.0 dB");
    out("out: unit -80.00 dB", {"level 100", "level -8000"}, 0, "Off");
    out("out: unit -80.01 dB", {"level 100", "level -8001"}, 0, "Off");
}

void tst_tcVMixStrips::fadersFollowTheLaw()
{
    QFETCH(bool, input);
    QFETCH(int, bus);
    QFETCH(QStringList, steps);
    QFETCH(int, slider);
    QFETCH(QString, field);
    QFETCH(QString, ramp);
    QFETCH(QString, sent);

    // For an input this is the control group of one bus, for an output the strip itself. Both bus
    // groups hold children of the same names, so a search from the input strip could find the
    // wrong bus.
    QWidget* controls = nullptr;
    if (input)
        controls = Child<QWidget>(MakeInput(), BusName(bus));
    else
        controls = &MakeOutput();
    auto* fader = Child<QSlider>(*controls, input ? "slider" : "verticalSlider_fader");
    auto* dB = Child<QDoubleSpinBox>(*controls, "doubleSpinBox_dB");
    // The report is kept across the steps, so a later step changes one field and repeats the rest.
    // It starts at -8000, the level a fresh strip has, so a row with ramp steps alone leaves the
    // fader at 0.
    tcSqMixerEngine::tcBus reported = BusEntry(bus, -8000);
    for (const QString& step : steps) {
        const QString verb = step.section(' ', 0, 0);
        const QString value = step.section(' ', 1);
        if (verb == QLatin1String("slide")) {
            fader->setValue(value.toInt());
        } else if (verb == QLatin1String("type")) {
            dB->setValue(value.toDouble());
        } else if (verb == QLatin1String("choose")) {
            // Usable in input rows alone: in an output row m_input is null.
            auto* ramps = Child<QWidget>(*m_input, bus == 0 ? "ramp_A" : "ramp_B");
            Child<QComboBox>(*ramps, "comboBox_rampUp")->setCurrentText(value);
        } else {
            // Any verb not matched so far counts as "rampUp", so a misspelt step would silently
            // set the ramp code.
            if (verb == QLatin1String("level"))
                reported.level = int16_t(value.toInt());
            else
                reported.rampUp = uint8_t(value.toInt());
            if (input)
                m_input->SetBusValues(kUnit, reported);
            else
                m_output->SetValues(kUnit, OutputEntry(reported.level));
        }
    }

    QCOMPARE(fader->value(), slider);
    QCOMPARE(dB->text(), field);
    if (input) {
        auto* rampBox = Child<QWidget>(*m_input, bus == 0 ? "ramp_A" : "ramp_B");
        QCOMPARE(Child<QComboBox>(*rampBox, "comboBox_rampUp")->currentText(), ramp);
    }
    if (sent.isEmpty()) {
        QCOMPARE(m_sent, QStringList());
    } else {
        // Each line has to equal the settled values, so a strip that first sent the raw position,
        // say the level for 251 before settling at 247, would fail even if its last line were
        // right.
        QVERIFY2(!m_sent.isEmpty() && m_sent.size() <= 2, qPrintable(m_sent.join('|')));
        for (const QString& line : m_sent)
            QCOMPARE(line, sent);
    }
}

void tst_tcVMixStrips::inputOnSwitch()
{
    tcInputVMixWidget& strip = MakeInput(1, 3);
    auto* on = Child<tcVMixBtn>(strip, "m_on_btn");

    // The strip shows input 3, so a report for input 2 must pass it by. The second report switches
    // the button on without being sent back.
    strip.SetInputOn(kUnit, tcSqMixerEngine::tcInput{2, true});
    QVERIFY(!on->isChecked());
    strip.SetInputOn(kUnit, tcSqMixerEngine::tcInput{3, true});
    QVERIFY(on->isChecked());
    QCOMPARE(m_sent, QStringList());

    // The report left the button checked, so this click switches it off and sends 0.
    on->click();
    QCOMPARE(m_sent, QStringList{"input 1 3 0"});
    // SetMixer() redirects a living strip: the next click goes to mixer 0 with the same input 3,
    // and sends 1 because the button was off.
    strip.SetMixer(0);
    on->click();
    QCOMPARE(m_sent, (QStringList{"input 1 3 0", "input 0 3 1"}));
}

// Without a proxy for the current unit the operator's changes stay on screen and nothing goes out.
void tst_tcVMixStrips::nothingIsSentWithoutTheUnit()
{
    tcInputVMixWidget& input = MakeInput();
    tcOutputVMixWidget& output = MakeOutput();
    // Both strips were made while unit 5 was current; id 6 has no unit in the hub, so each of the
    // sends tried below has to find that out at the time of the change.
    m_units.SetCurrentSquareId(kUnit + 1);

    Child<tcVMixBtn>(input, "m_on_btn")->click();
    auto* inputFader = Child<QSlider>(*Child<QWidget>(input, "fader_A"), "slider");
    inputFader->setValue(251);
    Child<QDial>(*Child<QWidget>(input, "balance_B"), "dial")->setValue(30);
    Child<QPushButton>(input, "pushButton_sigNameConn")->click();
    Child<QSlider>(output, "verticalSlider_fader")->setValue(251);
    Child<tcVMixBtn>(output, "pushButton_enable")->click();

    QCOMPARE(m_sent, QStringList());
    // The faders still obey their laws without a unit: 251 settles at 247 on the input and at 252
    // on the output.
    QCOMPARE(inputFader->value(), 247);
    QVERIFY(Child<tcVMixBtn>(input, "m_on_btn")->isChecked());
    QCOMPARE(Child<QSlider>(output, "verticalSlider_fader")->value(), 252);
}

// The database holds destination 11 "Desk In", routed to source 0x40 "Mic 1" when `routed` is
// "known", to a source it lacks when "unknown", to none when "none"; and source 3 "Bus Out".
void tst_tcVMixStrips::names_data()
{
    QTest::addColumn<bool>("input");
    QTest::addColumn<int>("mixer");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("routed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("launched");

    // Qt Test calls this function before init(), so it only works out ids and texts; the signals
    // themselves are added in names().
    const uint32_t dst = MixerSignal(11);
    const QString mic = QString::number(MakeSigId(7, kSigDevTrell, 0, 0x40), 16);
    const QString unknown = QString::number(MakeSigId(7, kSigDevTrell, 0, 0x41), 16);
    // Channel numbers count within a mixer, and the strip adds the mixer's offset. For inputs,
    // number 3 of mixer 1 is signal 11, so a mixer spans 8; on mixer 0 the same number is signal
    // 3, which is not a destination here.
    QTest::newRow("input 3 of mixer 1 names destination 11")
        << true << 1 << 3 << 3 << "known"
        << "Desk In"
        << "Mic 1" << QStringLiteral("xp %1 %2").arg(mic).arg(dst, 0, 16);
    // A source the database lacks is shown by the text of its id, and the launch still carries
    // that id.
    QTest::newRow("routed source not in the database")
        << true << 1 << 3 << 3 << "unknown"
        << "Desk In" << m_fixture.m_app.sig_id_text(MakeSigId(7, kSigDevTrell, 0, 0x41))
        << QStringLiteral("xp %1 %2").arg(unknown).arg(dst, 0, 16);
    QTest::newRow("destination routed nowhere")
        << true << 1 << 3 << 3 << "none"
        << "Desk In"
        << "No SRC" << QStringLiteral("xp ffff %1").arg(dst, 0, 16);
    // Without a destination there is no routing to look up, so both ends are launched as ffff
    // although signal 11 is routed.
    QTest::newRow("destination not in the database") << true << 0 << 3 << 3 << "known"
                                                     << "No DST"
                                                     << "No SRC"
                                                     << "xp ffff ffff";
    QTest::newRow("input of no number") << true << 1 << 3 << 0xFFFF << "known"
                                        << "No DST"
                                        << "No SRC"
                                        << "xp ffff ffff";
    // Outputs are sources and their offset is 2 for each mixer: number 1 of mixer 1 is signal 3.
    // On mixer 0 it is signal 1, which is missing, and the label falls back to "No DST" as on an
    // input.
    QTest::newRow("output 1 of mixer 1 names source 3") << false << 1 << 1 << 1 << "known"
                                                        << "Bus Out" << QString() << QString();
    QTest::newRow("output source not in the database") << false << 0 << 1 << 1 << "known"
                                                       << "No DST" << QString() << QString();
    QTest::newRow("output of no number") << false << 1 << 1 << 0xFFFF << "known"
                                         << "No DST" << QString() << QString();
}

void tst_tcVMixStrips::names()
{
    QFETCH(bool, input);
    QFETCH(int, mixer);
    QFETCH(int, index);
    QFETCH(int, number);
    QFETCH(QString, routed);
    QFETCH(QString, name);
    QFETCH(QString, button);
    QFETCH(QString, launched);

    const uint32_t mic = MakeSigId(7, kSigDevTrell, 0, 0x40);
    // The first argument has to match the kind of signal: 0 goes with destinations and 1 with
    // sources throughout these tests.
    QVERIFY(DbTest::Db().AddSignal(0, *DbTest::Destination(MixerSignal(11), "Desk In")));
    QVERIFY(DbTest::Db().AddSignal(1, *DbTest::Source(mic, "Mic 1")));
    QVERIFY(DbTest::Db().AddSignal(1, *DbTest::Source(MixerSignal(3), "Bus Out")));
    // The "unknown" row expects the launch to carry number 0x41, so mic + 1 must be that very id:
    // the number sits in the lowest bits.
    const uint32_t source = routed == QLatin1String("known")     ? mic
                            : routed == QLatin1String("unknown") ? mic + 1
                                                                 : 0xFFFF;
    // The database is complete before the strip is made, so the result does not depend on the
    // strip noticing a later change.
    QVERIFY(DbTest::Db().DstStatusUpdate(MixerSignal(11), source, 0, 0));

    if (input) {
        tcInputVMixWidget& strip = MakeInput(mixer, index);
        // The channel that names an input arrives with a bus report; bus B is used here, so the
        // name must not hang on bus A alone. The level equals the fresh one and moves no fader.
        strip.SetBusValues(kUnit, BusEntry(1, -8000, uint16_t(number)));
        QCOMPARE(Child<QLabel>(strip, "label_dstName")->text(), name);
        auto* sourceButton = Child<QPushButton>(strip, "pushButton_sigNameConn");
        QCOMPARE(sourceButton->text(), button);
        sourceButton->click();
        QCOMPARE(m_sent, QStringList{launched});
    } else {
        tcOutputVMixWidget& strip = MakeOutput(mixer, index);
        strip.SetValues(kUnit, OutputEntry(-8000, uint16_t(number)));
        QCOMPARE(Child<QLabel>(strip, "label_vmix_sigName")->text(), name);
    }
}

// Only outputs 0 and 1 have a letter; the rows on either side check that an index out of range
// gives "?".
void tst_tcVMixStrips::outputChannelLetter_data()
{
    QTest::addColumn<int>("output");
    QTest::addColumn<QString>("letter");
    QTest::newRow("-1") << -1 << "?";
    QTest::newRow("0") << 0 << "A";
    QTest::newRow("1") << 1 << "B";
    QTest::newRow("2") << 2 << "?";
}

void tst_tcVMixStrips::outputChannelLetter()
{
    QFETCH(int, output);
    QFETCH(QString, letter);
    QCOMPARE(Child<QLabel>(MakeOutput(0, output), "label_channel")->text(), letter);
}

void tst_tcVMixStrips::balanceDialAndFieldFollowEachOther()
{
    tcInputVMixWidget& strip = MakeInput(1, 4);
    auto* balance = Child<QWidget>(strip, "balance_B");
    auto* dial = Child<QDial>(*balance, "dial");
    auto* field = Child<QSpinBox>(*balance, "spinBox_balance");

    dial->setValue(30);
    QCOMPARE(field->value(), 30);
    // The whole list is compared, so the dial and the field, though they set each other, may cause
    // just one send. The fader rows allow two.
    QCOMPARE(m_sent, QStringList{"bus 1 4 1 -8000 30 0 0"});
    m_sent.clear();
    field->setValue(-100);
    QCOMPARE(dial->value(), -100);
    QCOMPARE(m_sent, QStringList{"bus 1 4 1 -8000 -100 0 0"});
}

void tst_tcVMixStrips::reportedBalanceAtLimits_data()
{
    // Each end is paired with the value one step beyond it, and both must show the same.
    QTest::addColumn<int>("reported");
    QTest::addColumn<int>("shown");
    QTest::newRow("100") << 100 << 100;
    QTest::newRow("101") << 101 << 100;
    QTest::newRow("-100") << -100 << -100;
    QTest::newRow("-101") << -101 << -100;
}

// Balances run from -100 to 100: a report beyond shows the end, is not sent back, and the next
// operator change carries the end.
void tst_tcVMixStrips::reportedBalanceAtLimits()
{
    QFETCH(int, reported);
    QFETCH(int, shown);
    tcInputVMixWidget& strip = MakeInput(0, 1);
    auto* balance = Child<QWidget>(strip, "balance_A");
    tcSqMixerEngine::tcBus entry = BusEntry(0, 0);
    entry.balance = int16_t(reported);
    strip.SetBusValues(kUnit, entry);
    QCOMPARE(Child<QSpinBox>(*balance, "spinBox_balance")->value(), shown);
    QCOMPARE(Child<QDial>(*balance, "dial")->value(), shown);
    QCOMPARE(m_sent, QStringList());
    // A change of any control sends the whole bus, so moving the fader reveals which balance the
    // strip holds. A report of 101 must come out as 100 here.
    Child<QSlider>(*Child<QWidget>(strip, "fader_A"), "slider")->setValue(251);
    QVERIFY(!m_sent.isEmpty());
    // The last line is compared because a fader change may send twice.
    QCOMPARE(m_sent.last(), QStringLiteral("bus 0 1 0 1000 %1 0 0").arg(shown));
}

// Buses are 0 (A) and 1 (B): a report for bus 2 moves no control and names nothing.
void tst_tcVMixStrips::reportOfAThirdBusChangesNothing()
{
    // Destination 3 exists and is what channel 3 of mixer 0 would name, so "No DST" below proves
    // that the report was ignored and not merely that the name was missing.
    QVERIFY(DbTest::Db().AddSignal(0, *DbTest::Destination(MixerSignal(3), "Desk In")));
    tcInputVMixWidget& strip = MakeInput(0, 3);
    // Level, balance and ramp all differ from the fresh state, so a report that landed on either
    // bus would show in at least one control.
    tcSqMixerEngine::tcBus entry = BusEntry(2, 1200, 3);
    entry.balance = 50;
    entry.rampUp = 1;
    strip.SetBusValues(kUnit, entry);
    for (const char* bus : {"A", "B"}) {
        const QWidget& fader = *Child<QWidget>(strip, qPrintable(QStringLiteral("fader_") + bus));
        const QWidget& balance =
            *Child<QWidget>(strip, qPrintable(QStringLiteral("balance_") + bus));
        const QWidget& ramp = *Child<QWidget>(strip, qPrintable(QStringLiteral("ramp_") + bus));
        QVERIFY2(Child<QSlider>(fader, "slider")->value() == 0, bus);
        QVERIFY2(Child<QDial>(balance, "dial")->value() == 0, bus);
        QVERIFY2(Child<QComboBox>(ramp, "comboBox_rampUp")->currentText() == "Off", bus);
    }
    QCOMPARE(Child<QLabel>(strip, "label_dstName")->text(), QString("No DST"));
    QCOMPARE(m_sent, QStringList());
}

// Older units have no balance or duck: the page hides them, and a bus still carries its balance.
void tst_tcVMixStrips::hiddenBalanceIsStillSent()
{
    tcInputVMixWidget& strip = MakeInput(0, 2);
    strip.SetBalanceShown(false);
    strip.SetDuckShown(false);
    for (const char* bus : {"balance_A", "balance_B"}) {
        auto* balance = Child<tcVMixInpBalWidget>(strip, bus);
        QVERIFY(!balance->IsShown());
        // isHidden() tells whether the widget itself was hidden. The strip is never shown in this
        // test, so isVisible() would be false for every child and prove nothing.
        QVERIFY(Child<QDial>(*balance, "dial")->isHidden());
        QVERIFY(Child<QSpinBox>(*balance, "spinBox_balance")->isHidden());
    }
    for (const char* bus : {"fader_A", "fader_B"})
        QVERIFY(Child<QLabel>(*Child<QWidget>(strip, bus), "label_duck")->isHidden());

    tcSqMixerEngine::tcBus entry = BusEntry(1, 0);
    // The reported 140 is beyond the limit, and the send further down carries 100: a hidden
    // balance is still taken in and limited like a visible one.
    entry.balance = 140;
    strip.SetBusValues(kUnit, entry);
    QCOMPARE(m_sent, QStringList());
    Child<QSlider>(*Child<QWidget>(strip, "fader_B"), "slider")->setValue(251);
    QVERIFY(!m_sent.isEmpty());
    QCOMPARE(m_sent.last(), "bus 0 2 1 1000 100 0 0");

    strip.SetBalanceShown(true);
    QVERIFY(!Child<QDial>(*Child<QWidget>(strip, "balance_A"), "dial")->isHidden());
}

void tst_tcVMixStrips::duckLightsItsBus()
{
    tcInputVMixWidget& strip = MakeInput();
    auto* duckA = Child<QLabel>(*Child<QWidget>(strip, "fader_A"), "label_duck");
    auto* duckB = Child<QLabel>(*Child<QWidget>(strip, "fader_B"), "label_duck");
    QVERIFY(!duckA->isEnabled());

    // The duck's second value picks the bus: 1 lights B and must leave A dark.
    strip.SetDuck(kUnit, tcSqMixerEngine::tcDuck{0, 1, true});
    QVERIFY(!duckA->isEnabled());
    QVERIFY(duckB->isEnabled());
    // A report for bus 2 has to be dropped. Code that took any bus but 0 for B would switch B's
    // light off here.
    strip.SetDuck(kUnit, tcSqMixerEngine::tcDuck{0, 2, false});
    QVERIFY(duckB->isEnabled());
    strip.SetDuck(kUnit, tcSqMixerEngine::tcDuck{0, 1, false});
    QVERIFY(!duckB->isEnabled());
    QCOMPARE(m_sent, QStringList());
}

void tst_tcVMixStrips::meters()
{
    tcOutputVMixWidget& strip = MakeOutput();
    auto* left = Child<tcMeterBar>(strip, "verticalSlider_meterLeft");
    auto* right = Child<tcMeterBar>(strip, "verticalSlider_meterRght");
    QCOMPARE(left->size(), QSize(16, 230));
    // These are the levels and peaks a fresh strip shows before any report.
    QCOMPARE((QList<int>{left->Level(), left->Peak(), right->Level(), right->Peak()}),
             (QList<int>{220, 235, 220, 235}));

    // The order is left level, left peak, right level, right peak; the four values differ, so a
    // swap would show.
    strip.SetMeters(200, 10, 220, 30);
    QCOMPARE((QList<int>{left->Level(), left->Peak(), right->Level(), right->Peak()}),
             (QList<int>{200, 10, 220, 30}));
}

// For a person to look at: an input strip with both buses set and names, an output strip with
// its level, name and meters.
void tst_tcVMixStrips::grabs()
{
    const uint32_t mic = MakeSigId(7, kSigDevTrell, 0, 0x40);
    QVERIFY(DbTest::Db().AddSignal(0, *DbTest::Destination(MixerSignal(2), "Desk In3")));
    QVERIFY(DbTest::Db().AddSignal(1, *DbTest::Source(mic, "Mic 1")));
    QVERIFY(DbTest::Db().DstStatusUpdate(MixerSignal(2), mic, 0, 0));
    QVERIFY(DbTest::Db().AddSignal(1, *DbTest::Source(MixerSignal(0), "Mix Out A")));

    // On mixer 0 the offset is 0, so channel 2 finds destination 2 "Desk In3", and the output's
    // channel 0 below finds source 0 "Mix Out A".
    tcInputVMixWidget& input = MakeInput(0, 2);
    tcSqMixerEngine::tcBus busA = BusEntry(0, -600, 2);
    busA.balance = -30;
    busA.rampUp = 1;
    busA.rampDown = 3;
    input.SetBusValues(kUnit, busA);
    // The second bus repeats channel 2 because a report brings the channel along with the level.
    input.SetBusValues(kUnit, BusEntry(1, 1000, 2));
    input.SetInputOn(kUnit, tcSqMixerEngine::tcInput{2, true});
    input.SetDuck(kUnit, tcSqMixerEngine::tcDuck{2, 1, true});

    tcOutputVMixWidget& output = MakeOutput(0, 0);
    output.SetValues(kUnit, OutputEntry(-1200, 0, true));
    output.SetMeters(200, 230, 180, 215);
    QCOMPARE(m_sent, QStringList());

    // The folder is created under the working directory, because save() does not create missing
    // folders and would fail the checks below.
    QDir().mkpath("grabs");
    QVERIFY(input.grab().save(QStringLiteral("grabs/tcInputVMixWidget.png")));
    QVERIFY(output.grab().save(QStringLiteral("grabs/tcOutputVMixWidget.png")));
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here, after the class.
QTEST_MAIN(tst_tcVMixStrips)
#include "tst_tcVMixStrips.moc"
