// The gain strips: the scale and ranges of each gain type, what an operator change sends and that
// a level the unit reports is shown without being sent back, the mono strip's sides, the stereo
// strip's balance and the end of typing into a gain box. Images of the strips are saved beside
// the test for a person to look at.
#include "gui/pages/audio/tc8PinGainWidget.h"
#include "gui/pages/audio/tcGainTypes.h"
#include "gui/pages/audio/tcMonoGainWidget.h"
#include "gui/pages/audio/tcStereoGainWidget.h"

#include "tests/support/tcFindChild.h"
#include "tests/support/tcScreenChecks.h"

#include <QtTest>
#include <QtWidgets>

#include <functional>
#include <memory>

namespace {

constexpr int kSources = 1;
constexpr int kDestinations = 0;
constexpr int kNoSignal = -1;

tcSigDbRec Signal(uint32_t id, uint8_t gainType, const QString& name = QStringLiteral("MIC"))
{
    tcSigDbRec signal;
    signal.id = id;
    signal.gainType = gainType;
    signal.name = name;
    return signal;
}

// Sends as texts "direction id level balance", so that a failure shows them.
using tlSends = QStringList;

QString Sent(int direction, int sigId, int level, int balance)
{
    return QStringLiteral("%1 %2 %3 %4").arg(direction).arg(sigId).arg(level).arg(balance);
}

// Every sig_send_gain_level2 of a strip.
tlSends Sends(const QSignalSpy& spy)
{
    tlSends sends;
    for (const QList<QVariant>& call : spy)
        sends << Sent(call.at(0).toInt(), call.at(1).toInt(), call.at(2).toInt(),
                      call.at(3).toInt());
    return sends;
}

QString Texts(const QWidget& strip)
{
    return QStringList{Child<QLabel>(strip, "label_FaderMax")->text(),
                       Child<QLabel>(strip, "label_FaderMid")->text(),
                       Child<QLabel>(strip, "label_FaderMin")->text()}
        .join(QLatin1Char(' '));
}

// The offscreen platform says so for every window it shows.
void Show(QWidget& window)
{
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

// Shows `window` as the active one, so that its widgets can take the keyboard focus.
void ShowActive(QWidget& window)
{
    Show(window);
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// Saves the picture of `strip` and checks that its texts and the `shown` controls are whole.
void Save(QWidget& strip, const QString& name, const QStringList& shown)
{
    QVERIFY(strip.grab().save(QCoreApplication::applicationDirPath() + "/" + name + ".png"));
    QCOMPARE(ScreenChecks::CutTexts(strip), QString());
    QCOMPARE(ScreenChecks::NotWhollyShown(strip, shown), QString());
}

// One gain control of one strip, as the table test drives it: the strip, the names of its
// slider and box, the id and balance it sends, and its setter.
struct tcControlUnderTest
{
    QString what;
    std::shared_ptr<QWidget> strip;
    const char* slider;
    const char* box;
    int direction;
    int sigId;
    int balance;
    std::function<void(int16_t)> set;
};

constexpr uint32_t kId = 0x00C10203;

// The gain control of every strip, each built for a signal of `gainType` at `level`.
QList<tcControlUnderTest> EveryControl(uint8_t gainType, int16_t level)
{
    auto pin8 = std::make_shared<tc8PinGainWidget>(kSources, level, Signal(kId, gainType));
    auto stereo = std::make_shared<tcStereoGainWidget>(kDestinations, level, int16_t(-40),
                                                       Signal(kId, gainType));
    // The mono strip's other side is absent, so that the scale is this side's.
    auto left =
        std::make_shared<tcMonoGainWidget>(kSources, level, Signal(kId, gainType), 0, tcSigDbRec());
    auto right = std::make_shared<tcMonoGainWidget>(kDestinations, 0, tcSigDbRec(), level,
                                                    Signal(kId, gainType));
    return {
        {"8-channel", pin8, "verticalSlider_gain", "doubleSpinBox_gain", kSources, int(kId), 0,
         [pin8](int16_t l) { pin8->SetGainLevel(l); }},
        {"stereo", stereo, "verticalSlider_gain", "doubleSpinBox_gain", kDestinations, int(kId),
         -40, [stereo](int16_t l) { stereo->SetGainLevel(l); }},
        {"mono left", left, "verticalSlider_gainLeft", "doubleSpinBox_gainLeft", kSources, int(kId),
         0, [left](int16_t l) { left->SetLeftGainLevel(l); }},
        {"mono right", right, "verticalSlider_gainRght", "doubleSpinBox_gainRght", kDestinations,
         int(kId), 0, [right](int16_t l) { right->SetRightGainLevel(l); }},
    };
}

} // namespace

class tst_tcGainStrips : public QObject
{
    Q_OBJECT

private slots:
    void gainTypes_data();
    void gainTypes();
    void monoSides_data();
    void monoSides();
    void monoLevelChangesOneSide();
    void stereoBalance();
    void typedGain_data();
    void typedGain();
    void focusHoldsSends();
    void focusPassingThroughSendsNothing();
    void reportedAtLimits();
    void balanceAtLimits();
    void eightChannelWithoutSignal();
    void grabs();
};

void tst_tcGainStrips::gainTypes_data()
{
    QTest::addColumn<int>("gainType");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<int>("sliderMin");
    QTest::addColumn<int>("sliderMax");
    QTest::addColumn<double>("boxMin");
    QTest::addColumn<double>("boxMax");
    // A level the unit reports that is no step multiple, the slider position it gives, and the
    // level that one step up from there sends (none for a control that cannot move).
    QTest::addColumn<int>("reported");
    QTest::addColumn<int>("position");
    QTest::addColumn<QList<int>>("stepUpSends");

    QTest::newRow("1") << 1 << "+18 0 -18" << -36 << 36 << -18.0 << 18.0 << 125 << 2
                       << QList<int>{150};
    QTest::newRow("2") << 2 << "+80 +40 +0" << 0 << 80 << 0.0 << 80.0 << 125 << 1
                       << QList<int>{200};
    // Positions toward zero: -31.25 dB is position -10.
    QTest::newRow("3") << 3 << "+0 -30 -60" << -20 << 0 << -60.0 << 0.0 << -3125 << -10
                       << QList<int>{-2700};
    QTest::newRow("4") << 4 << "+80 +50 +20" << 20 << 80 << 20.0 << 80.0 << 2050 << 20
                       << QList<int>{2100};
    QTest::newRow("5") << 5 << "+78 +30 -18" << -18 << 78 << -18.0 << 78.0 << -1750 << -17
                       << QList<int>{-1600};
    QTest::newRow("unknown 0") << 0 << "+0 0 +0" << 0 << 0 << 0.0 << 0.0 << 125 << 0
                               << QList<int>{};
    QTest::newRow("unknown 6") << 6 << "+0 0 +0" << 0 << 0 << 0.0 << 0.0 << -125 << 0
                               << QList<int>{};
}

void tst_tcGainStrips::gainTypes()
{
    QFETCH(int, gainType);
    QFETCH(QString, scale);
    QFETCH(int, sliderMin);
    QFETCH(int, sliderMax);
    QFETCH(double, boxMin);
    QFETCH(double, boxMax);
    QFETCH(int, reported);
    QFETCH(int, position);
    QFETCH(QList<int>, stepUpSends);

    const tcGainScale texts = GainScaleOf(GainRangeOf(uint8_t(gainType)));
    QCOMPARE(QStringList({texts.max, texts.mid, texts.min}).join(' '), scale);

    for (const tcControlUnderTest& control : EveryControl(uint8_t(gainType), int16_t(reported))) {
        const QByteArray what = control.what.toLatin1();
        auto* slider = Child<QSlider>(*control.strip, control.slider);
        auto* box = Child<QDoubleSpinBox>(*control.strip, control.box);
        QVERIFY2(Texts(*control.strip) == scale, what);
        QVERIFY2(slider->minimum() == sliderMin && slider->maximum() == sliderMax, what);
        QVERIFY2(box->minimum() == boxMin && box->maximum() == boxMax, what);
        QVERIFY2(slider->value() == position, what);

        // The first operator change after construction goes out, with the step's level.
        QSignalSpy spy(control.strip.get(), SIGNAL(sig_send_gain_level2(int, int, int, int)));
        tlSends expected;
        for (int level : stepUpSends)
            expected << Sent(control.direction, control.sigId, level, control.balance);
        slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QVERIFY2(Sends(spy) == expected, what);

        // A reported level is shown, not sent back, and the operator's next change goes out.
        spy.clear();
        control.set(int16_t(reported));
        QVERIFY2(slider->value() == position, what);
        QVERIFY2(spy.isEmpty(), what);
        slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QVERIFY2(Sends(spy) == expected, what);
    }
}

void tst_tcGainStrips::monoSides_data()
{
    QTest::addColumn<bool>("left");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QString>("scale");

    // The right side's scale wins when both are there.
    QTest::newRow("both") << true << true << "+0 -30 -60";
    QTest::newRow("left only") << true << false << "+80 +40 +0";
    QTest::newRow("right only") << false << true << "+0 -30 -60";
    QTest::newRow("neither") << false << false << QString();
}

void tst_tcGainStrips::monoSides()
{
    QFETCH(bool, left);
    QFETCH(bool, right);
    QFETCH(QString, scale);

    const tcSigDbRec none;
    tcMonoGainWidget strip(kSources, 0, left ? Signal(11, 2, "KICK") : none, 0,
                           right ? Signal(12, 3, "SNARE") : none);
    QCOMPARE(strip.LeftSigId(), left ? 11 : kNoSignal);
    QCOMPARE(strip.RightSigId(), right ? 12 : kNoSignal);
    for (const char* name :
         {"verticalSlider_gainLeft", "doubleSpinBox_gainLeft", "label_leftName", "label_lvlLeft"})
        QVERIFY2(Child<QWidget>(strip, name)->isVisibleTo(&strip) == left, name);
    for (const char* name :
         {"verticalSlider_gainRght", "doubleSpinBox_gainRght", "label_rghtName", "label_lvlRght"})
        QVERIFY2(Child<QWidget>(strip, name)->isVisibleTo(&strip) == right, name);
    for (const char* name : {"label_FaderMax", "label_FaderMid", "label_FaderMin"})
        QVERIFY2(Child<QWidget>(strip, name)->isVisibleTo(&strip) == (left || right), name);
    if (left || right)
        QCOMPARE(Texts(strip), scale);
    if (left)
        QCOMPARE(Child<QLabel>(strip, "label_leftName")->text(), QStringLiteral("KICK"));
    if (right)
        QCOMPARE(Child<QLabel>(strip, "label_rghtName")->text(), QStringLiteral("SNARE"));
    // Neither side: the group box alone, with nothing on view in it.
    if (!left && !right) {
        const QList<QWidget*> inBox =
            Child<QGroupBox>(strip, "groupBox_gain")->findChildren<QWidget*>();
        for (const QWidget* widget : inBox)
            QVERIFY2(!widget->isVisibleTo(&strip), qPrintable(widget->objectName()));
    }
}

void tst_tcGainStrips::monoLevelChangesOneSide()
{
    tcMonoGainWidget strip(kDestinations, 300, Signal(21, 2), 500, Signal(22, 2));
    QSignalSpy spy(&strip, &tcMonoGainWidget::sig_send_gain_level2);
    auto* leftSlider = Child<QSlider>(strip, "verticalSlider_gainLeft");
    auto* rightSlider = Child<QSlider>(strip, "verticalSlider_gainRght");
    QCOMPARE(leftSlider->value(), 3);
    QCOMPARE(rightSlider->value(), 5);

    strip.SetRightGainLevel(4200);
    QCOMPARE(rightSlider->value(), 42);
    QCOMPARE(Child<QDoubleSpinBox>(strip, "doubleSpinBox_gainRght")->value(), 42.0);
    QCOMPARE(leftSlider->value(), 3);
    QCOMPARE(Child<QDoubleSpinBox>(strip, "doubleSpinBox_gainLeft")->value(), 3.0);
    QVERIFY(spy.isEmpty());

    // Each side sends its own signal.
    rightSlider->triggerAction(QAbstractSlider::SliderSingleStepSub);
    leftSlider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(Sends(spy),
             (tlSends{Sent(kDestinations, 22, 4100, 0), Sent(kDestinations, 21, 400, 0)}));

    strip.SetLeftName("VOX");
    strip.SetRightName("GTR");
    QCOMPARE(Child<QLabel>(strip, "label_leftName")->text(), QStringLiteral("VOX"));
    QCOMPARE(Child<QLabel>(strip, "label_rghtName")->text(), QStringLiteral("GTR"));
}

void tst_tcGainStrips::stereoBalance()
{
    tcStereoGainWidget strip(kSources, -600, 20, Signal(31, 1));
    QSignalSpy spy(&strip, &tcStereoGainWidget::sig_send_gain_level2);
    auto* dial = Child<QDial>(strip, "dial_balance");
    auto* balance = Child<QSpinBox>(strip, "spinBox_balance");
    QCOMPARE(dial->minimum(), -100);
    QCOMPARE(dial->maximum(), 100);
    QCOMPARE(dial->pageStep(), 10);
    QCOMPARE(balance->minimum(), -100);
    QCOMPARE(balance->maximum(), 100);
    QCOMPARE(dial->property("class").toString(), QStringLiteral("signalBalance QDial"));
    QCOMPARE(balance->property("class").toString(), QStringLiteral("spinBalance QSpinBox"));
    QCOMPARE(dial->value(), 20);
    QCOMPARE(balance->value(), 20);

    // A dial move sends the current gain with the new balance.
    dial->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(balance->value(), 30);
    QCOMPARE(Sends(spy), (tlSends{Sent(kSources, 31, -600, 30)}));

    // A reported balance is shown, not sent; the next move is.
    spy.clear();
    strip.SetBalance(-100);
    QCOMPARE(dial->value(), -100);
    QCOMPARE(balance->value(), -100);
    QVERIFY(spy.isEmpty());
    dial->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(Sends(spy), (tlSends{Sent(kSources, 31, -600, -99)}));

    // A gain move carries the balance too.
    spy.clear();
    Child<QSlider>(strip, "verticalSlider_gain")
        ->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(Sends(spy), (tlSends{Sent(kSources, 31, -550, -99)}));

    // A balance typed and ended with Enter moves the dial and sends.
    ShowActive(strip);
    spy.clear();
    balance->setFocus();
    balance->selectAll();
    QTest::keyClicks(balance, "45");
    QVERIFY(spy.isEmpty());
    QTest::keyClick(balance, Qt::Key_Return);
    QCOMPARE(dial->value(), 45);
    QCOMPARE(Sends(spy), (tlSends{Sent(kSources, 31, -550, 45)}));

    strip.SetName("PIANO");
    QCOMPARE(Child<QLabel>(strip, "label_name")->text(), QStringLiteral("PIANO"));
}

void tst_tcGainStrips::typedGain_data()
{
    QTest::addColumn<QString>("strip");
    QTest::addColumn<int>("gainType");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("position");
    QTest::addColumn<QList<int>>("levels");

    // Between two positions (0.5 dB steps): the slider takes the position toward zero; the box
    // has the focus, so the position's level is not sent on its way. The 8-channel and mono
    // strips send the typed level, the stereo strip what its box shows after the slider moved.
    QTest::newRow("8-channel") << "8-channel" << 1 << 0 << "1.2" << 2 << QList<int>{120};
    QTest::newRow("mono") << "mono" << 1 << 0 << "-1.2" << -2 << QList<int>{-120};
    QTest::newRow("stereo, position moved") << "stereo" << 1 << 0 << "1.2" << 2 << QList<int>{100};
    QTest::newRow("stereo, position kept") << "stereo" << 1 << 100 << "1.2" << 2 << QList<int>{120};
    // A tenth of a dB that binary fractions hold just below itself is still 410, not 409.
    QTest::newRow("8-channel 4.1") << "8-channel" << 2 << 0 << "4.1" << 4 << QList<int>{410};
    QTest::newRow("mono 4.1") << "mono" << 2 << 0 << "4.1" << 4 << QList<int>{410};
    QTest::newRow("8-channel at the top")
        << "8-channel" << 1 << 0 << "18" << 36 << QList<int>{1800};
}

void tst_tcGainStrips::typedGain()
{
    QFETCH(QString, strip);
    QFETCH(int, gainType);
    QFETCH(int, start);
    QFETCH(QString, typed);
    QFETCH(int, position);
    QFETCH(QList<int>, levels);

    const tcSigDbRec signal = Signal(41, uint8_t(gainType));
    std::unique_ptr<QWidget> widget;
    const char* box = "doubleSpinBox_gain";
    const char* slider = "verticalSlider_gain";
    int balance = 0;
    if (strip == "8-channel") {
        widget = std::make_unique<tc8PinGainWidget>(kSources, start, signal);
    } else if (strip == "stereo") {
        balance = 7;
        widget = std::make_unique<tcStereoGainWidget>(kSources, start, balance, signal);
    } else {
        widget = std::make_unique<tcMonoGainWidget>(kSources, start, signal, 0, tcSigDbRec());
        box = "doubleSpinBox_gainLeft";
        slider = "verticalSlider_gainLeft";
    }
    ShowActive(*widget);
    QSignalSpy spy(widget.get(), SIGNAL(sig_send_gain_level2(int, int, int, int)));
    auto* gainBox = Child<QDoubleSpinBox>(*widget, box);
    gainBox->setFocus();
    gainBox->selectAll();
    QTest::keyClicks(gainBox, typed);
    QVERIFY(spy.isEmpty());
    QTest::keyClick(gainBox, Qt::Key_Return);

    QCOMPARE(Child<QSlider>(*widget, slider)->value(), position);
    tlSends expected;
    for (int level : levels)
        expected << Sent(kSources, 41, level, balance);
    QCOMPARE(Sends(spy), expected);
}

void tst_tcGainStrips::focusHoldsSends()
{
    tc8PinGainWidget strip(kDestinations, 0, Signal(51, 2));
    ShowActive(strip);
    QSignalSpy spy(&strip, &tc8PinGainWidget::sig_send_gain_level2);
    auto* slider = Child<QSlider>(strip, "verticalSlider_gain");
    auto* box = Child<QDoubleSpinBox>(strip, "doubleSpinBox_gain");

    box->setFocus();
    QVERIFY(box->hasFocus());
    slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(box->value(), 1.0);
    QVERIFY(spy.isEmpty());

    // Focus leaving the box ends the editing, which sends what it shows.
    slider->setFocus();
    QCOMPARE(Sends(spy), (tlSends{Sent(kDestinations, 51, 100, 0)}));

    spy.clear();
    slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(Sends(spy), (tlSends{Sent(kDestinations, 51, 200, 0)}));
}

void tst_tcGainStrips::focusPassingThroughSendsNothing()
{
    // 1.25 dB shows as a tenth of a dB: sending what the box shows would change the unit.
    tcStereoGainWidget strip(kSources, 125, 10, Signal(52, 2));
    ShowActive(strip);
    QSignalSpy spy(&strip, &tcStereoGainWidget::sig_send_gain_level2);
    auto* slider = Child<QSlider>(strip, "verticalSlider_gain");
    for (const char* box : {"doubleSpinBox_gain", "spinBox_balance"}) {
        Child<QWidget>(strip, box)->setFocus();
        QVERIFY2(Child<QWidget>(strip, box)->hasFocus(), box);
        slider->setFocus();
        QVERIFY2(spy.isEmpty(), box);
    }
}

void tst_tcGainStrips::reportedAtLimits()
{
    tc8PinGainWidget strip(kSources, 0, Signal(55, 1));
    QSignalSpy spy(&strip, &tc8PinGainWidget::sig_send_gain_level2);
    auto* slider = Child<QSlider>(strip, "verticalSlider_gain");
    auto* box = Child<QDoubleSpinBox>(strip, "doubleSpinBox_gain");
    const QList<QPair<int16_t, int>> levels{{1800, 36}, {1850, 36}, {-1800, -36}, {-1850, -36}};
    for (const auto& [level, position] : levels) {
        strip.SetGainLevel(level);
        QCOMPARE(slider->value(), position);
        QCOMPARE(box->value(), position / 2.0);
    }
    QVERIFY(spy.isEmpty());
}

// Balances run from -100 to +100; a report beyond them shows the end and is not sent back.
void tst_tcGainStrips::balanceAtLimits()
{
    tcStereoGainWidget strip(kSources, 0, 0, Signal(56, 1));
    QSignalSpy spy(&strip, &tcStereoGainWidget::sig_send_gain_level2);
    auto* dial = Child<QDial>(strip, "dial_balance");
    auto* box = Child<QSpinBox>(strip, "spinBox_balance");
    const QList<QPair<int16_t, int>> balances{{100, 100}, {101, 100}, {-100, -100}, {-101, -100}};
    for (const auto& [balance, shown] : balances) {
        strip.SetBalance(balance);
        QCOMPARE(dial->value(), shown);
        QCOMPARE(box->value(), shown);
    }
    QVERIFY(spy.isEmpty());
}

void tst_tcGainStrips::eightChannelWithoutSignal()
{
    // Without a signal the 8-channel strip keeps its form's scale.
    tc8PinGainWidget strip(kSources, 0, tcSigDbRec());
    QCOMPARE(strip.SigId(), kNoSignal);
    QCOMPARE(Texts(strip), QStringLiteral("+20 0 -20"));

    tc8PinGainWidget named(kSources, 0, Signal(61, 5, "SURROUND"));
    QCOMPARE(Child<QLabel>(named, "label_Name")->text(), QStringLiteral("SURROUND"));
    named.SetName("STAGE");
    QCOMPARE(Child<QLabel>(named, "label_Name")->text(), QStringLiteral("STAGE"));
}

void tst_tcGainStrips::grabs()
{
    tcStereoGainWidget stereo(kSources, -1250, -35, Signal(71, 1, "PGM OUT"));
    Show(stereo);
    Save(stereo, "gain-stereo-type1",
         {"verticalSlider_gain", "doubleSpinBox_gain", "dial_balance", "spinBox_balance",
          "label_lvl", "label_lvl_2", "label_name"});

    tcMonoGainWidget mono(kSources, 4800, Signal(72, 2, "MIC 1"), 2100, Signal(73, 2, "MIC 2"));
    Show(mono);
    Save(mono, "gain-mono-type2",
         {"verticalSlider_gainLeft", "verticalSlider_gainRght", "doubleSpinBox_gainLeft",
          "doubleSpinBox_gainRght", "label_lvlLeft", "label_lvlRght", "label_leftName",
          "label_rghtName"});

    tcMonoGainWidget right(kSources, 0, tcSigDbRec(), -3000, Signal(74, 3, "LINE R"));
    Show(right);
    Save(right, "gain-mono-right-type3",
         {"verticalSlider_gainRght", "doubleSpinBox_gainRght", "label_FaderMin"});

    tc8PinGainWidget pin8(kDestinations, 6500, Signal(75, 5, "SURROUND 7.1"));
    Show(pin8);
    Save(pin8, "gain-8pin-type5",
         {"verticalSlider_gain", "doubleSpinBox_gain", "label_lvl", "label_Name"});
}

QTEST_MAIN(tst_tcGainStrips)
#include "tst_tcGainStrips.moc"
