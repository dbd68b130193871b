/*
 * Builds the fader, balance and ramp controls of one bus of a mixer input strip and keeps each
 * pair of linked widgets in step. An operator's change runs through the widgets' own signals until
 * both agree, and then SendBus asks the owning strip to send. The strip is told only the bus, so
 * the new value must already be in the widget that the getters read. The fader blocks its signals
 * while it shows a unit's entry; balance and ramps do not, and rely on the strip holding its sends
 * meanwhile.
 */
#include "gui/pages/audio/tcVMixInpControls.h"

#include "gui/pages/audio/VMixFaderLaw.h"
#include "gui/pages/audio/VMixStripParts.h"
#include "gui/pages/audio/tcInputVMixWidget.h"
#include "gui/widgets/tcVMixBtn.h"

#include <QComboBox>
#include <QDial>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPalette>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include <array>

namespace {

// Changes only the size; weight and family stay those of the widget, so a bold strip stays bold.
QFont PointFont(const QWidget& widget, int points)
{
    QFont font = widget.font();
    font.setPointSize(points);
    return font;
}

// The strip's 7 points, the smallest text the program shows anywhere, without bold: the scale
// beside a fader, the DUCK indicator left of it and the ramp choices would not fit in bold.
QFont RegularFont(const QWidget& widget)
{
    QFont font = widget.font();
    font.setBold(false);
    return font;
}

// The palette with a dim (disabled) text that still reads against the background: a grey
// a little past half way from the background to the text, whatever colours the style gives.
QPalette ReadableWhenDim(QPalette palette)
{
    constexpr double kTowardsText = 0.6;
    const QColor back = palette.color(QPalette::Active, QPalette::Window);
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    // Works per colour channel and in either direction: background 240 and text 0 give 240 - 144 =
    // 96, background 30 and text 230 give 30 + 120 = 150.
    const auto mix = [&](int from, int to) { return int(from + (to - from) * kTowardsText); };
    palette.setColor(QPalette::Disabled, QPalette::WindowText,
                     QColor(mix(back.red(), text.red()), mix(back.green(), text.green()),
                            mix(back.blue(), text.blue())));
    return palette;
}

QLabel* MakeLabel(const QString& text, const QRect& geometry, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    return label;
}

// The ramp choices in combo order, each with the unit's code.
struct tcRampChoice
{
    const char* text;
    uint8_t code;
};
// The position in the list is not the code: "Med" is index 1 with code 2, and "Off" is index 3
// with code 0. Both directions therefore go through this table.
constexpr std::array<tcRampChoice, 4> kRampChoices = {
    {{"Fast", 1}, {"Med", 2}, {"Slow", 3}, {"Off", 0}}};

// A ramp choice box, wide enough for the longest choice beside the box's arrow.
QComboBox* MakeRampBox(const QPoint& at, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setGeometry(QRect(at, QSize(55, 16)));
    box->setFont(RegularFont(*box));
    for (size_t k = 0; k < kRampChoices.size(); ++k)
        box->addItem(QString::fromLatin1(kRampChoices[k].text), int(k));
    // The first addItem made "Fast" current, so "Off" has to be chosen explicitly. No slot is
    // connected yet, so this asks for no send.
    box->setCurrentIndex(int(kRampChoices.size()) - 1);
    return box;
}

// A box without a selection has index -1 and counts as off.
uint8_t RampCode(const QComboBox& box)
{
    const int index = box.currentIndex();
    return index >= 0 && index < int(kRampChoices.size()) ? kRampChoices[size_t(index)].code : 0;
}

// Finds the entry by code, so code 3 selects index 2, "Slow". Signals are not blocked: a changed
// index runs the ramp slot and with it SendBus.
void ShowRampCode(QComboBox& box, uint8_t code)
{
    for (size_t k = 0; k < kRampChoices.size(); ++k) {
        if (kRampChoices[k].code == code)
            box.setCurrentIndex(int(k));
    }
}

} // namespace

tcVMixInpBaseWidget::tcVMixInpBaseWidget(tcInputVMixWidget& owner, int bus, QWidget* parent)
    : QWidget(parent), m_owner(owner), m_bus(bus)
{}

// The fader and the ramps keep this default and cannot be hidden this way; the balance overrides
// it together with IsShown.
void tcVMixInpBaseWidget::SetShown(bool) {}

bool tcVMixInpBaseWidget::IsShown() const
{
    return true;
}

void tcVMixInpBaseWidget::SendBus()
{
    m_owner.SendBus(m_bus);
}

tcVMixInpFaderWidget::tcVMixInpFaderWidget(tcInputVMixWidget& owner, int bus, QWidget* parent)
    : tcVMixInpBaseWidget(owner, bus, parent)
{
    setFixedSize(62, 145);
    MakeLabel(bus == 0 ? QStringLiteral("A") : QStringLiteral("B"), QRect(5, 5, 16, 16), this);

    m_duck = MakeLabel(QStringLiteral("DUCK"), QRect(2, 105, 40, 15), this);
    m_duck->setObjectName(QStringLiteral("label_duck"));
    m_duck->setFont(RegularFont(*m_duck));
    m_duck->setProperty("class", QStringLiteral("duckduck QLabel"));
    m_duck->setPalette(ReadableWhenDim(m_duck->palette()));
    // Enabled means ducked, so the indicator starts dim, in the text colour set just above.
    m_duck->setEnabled(false);

    m_slider = new QSlider(Qt::Vertical, this);
    m_slider->setObjectName(QStringLiteral("slider"));
    m_slider->setGeometry(25, 1, 21, 120);
    m_slider->setRange(0, 255);
    m_slider->setSingleStep(1);
    m_slider->setValue(0);

    std::array<QLabel*, 5> scale{};
    const std::array<const char*, 5> marks = {"+12", "0", "-12", "-24", "-80"};
    for (size_t k = 0; k < marks.size(); ++k) {
        scale[k] = MakeLabel(QString::fromLatin1(marks[k]), QRect(36, 0, 29, 16), this);
        scale[k]->setFont(RegularFont(*scale[k]));
        scale[k]->setAlignment(Qt::AlignCenter);
    }
    // The labels were all made at y 0; their heights beside the slider are settled here.
    PlaceScaleLabels(*m_slider, scale);

    m_spinBox = new QDoubleSpinBox(this);
    m_spinBox->setObjectName(QStringLiteral("doubleSpinBox_dB"));
    // Room for the longest level, "-79.5 dB", in the strip's bold.
    m_spinBox->setGeometry(3, 125, 58, 20);
    m_spinBox->setAlignment(Qt::AlignCenter);
    m_spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_spinBox->setDecimals(1);
    m_spinBox->setRange(-80, 12);
    m_spinBox->setSingleStep(1);
    m_spinBox->setSuffix(QStringLiteral(" dB"));
    // Shown in place of the number at the range's minimum, so -80 reads "Off".
    m_spinBox->setSpecialValueText(QStringLiteral("Off"));
    // A new field starts at 0, which lies inside the range and would read as 0 dB. Set before the
    // connections, so nothing is sent.
    m_spinBox->setValue(-80);

    connect(m_slider, &QSlider::valueChanged, this, &tcVMixInpFaderWidget::slot_sliderchanged);
    connect(m_spinBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &tcVMixInpFaderWidget::slot_spnbx_changed);
}

// With both signals blocked neither slot runs, so the field keeps the reported level instead of
// the one the slider's position stands for. A level of -7950 shows as -79.5 dB, and -8000 as
// "Off".
void tcVMixInpFaderWidget::SetValues(const tcSqMixerEngine::tcBus& entry)
{
    const QSignalBlocker sliderBlocker(m_slider);
    const QSignalBlocker spinBlocker(m_spinBox);
    m_slider->setValue(InputPositionOfLevel(entry.level));
    m_spinBox->setValue(entry.level / 100.0);
}

// Read from the field and not from the slider, whose 256 positions are coarser than the field's
// tenths.
int tcVMixInpFaderWidget::Level() const
{
    return LevelOfDb(m_spinBox->value());
}

void tcVMixInpFaderWidget::SetDucked(bool ducked)
{
    m_duck->setEnabled(ducked);
}

void tcVMixInpFaderWidget::SetDuckShown(bool shown)
{
    m_duck->setVisible(shown);
}

// The field is written first because Level() reads it when the bus is sent. Its valueChanged runs
// slot_spnbx_changed inside this call, which may move the slider again; the exchange ends once
// neither value changes, as Qt emits valueChanged only for a real change.
void tcVMixInpFaderWidget::slot_sliderchanged(int position)
{
    m_spinBox->setValue(InputDbAtPosition(position));
    SendBus();
}

// Does not send itself. When the slider moves, slot_sliderchanged writes that position's dB back
// into the field, which rounds a typed level, and sends the bus.
void tcVMixInpFaderWidget::slot_spnbx_changed(double value)
{
    m_slider->setValue(InputPositionOfLevel(LevelOfDb(value)));
}

tcVMixInpBalWidget::tcVMixInpBalWidget(tcInputVMixWidget& owner, int bus, QWidget* parent)
    : tcVMixInpBaseWidget(owner, bus, parent)
{
    setFixedSize(62, 35);
    setFont(PointFont(*this, 7));
    // As wide as the room left of the dial: "BAL" in bold needs more than 20 pixels.
    m_label = MakeLabel(QStringLiteral("BAL"), QRect(0, 0, 28, 16), this);

    m_dial = new QDial(this);
    m_dial->setObjectName(QStringLiteral("dial"));
    m_dial->setGeometry(33, 5, 28, 28);
    // The same range as the number field's, so neither clamps what the other passes on.
    m_dial->setRange(-100, 100);
    m_dial->setSingleStep(1);
    m_dial->setPageStep(10);
    m_dial->setNotchesVisible(true);
    m_dial->setWrapping(false);
    m_dial->setNotchTarget(20);

    m_spinBox = new QSpinBox(this);
    m_spinBox->setObjectName(QStringLiteral("spinBox_balance"));
    m_spinBox->setGeometry(0, 16, 28, 16);
    m_spinBox->setAlignment(Qt::AlignCenter);
    m_spinBox->setRange(-100, 100);
    m_spinBox->setSingleStep(1);
    m_spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_spinBox->setProperty("class", QStringLiteral("spinBalance QSpinBox"));

    connect(m_dial, &QDial::valueChanged, this, &tcVMixInpBalWidget::slot_dial_changed);
    connect(m_spinBox, qOverload<int>(&QSpinBox::valueChanged), this,
            &tcVMixInpBalWidget::slot_spnbx_changed);
}

// Setting the field moves the dial through slot_spnbx_changed, and the dial's slot calls SendBus,
// so the caller must be holding its sends. A balance beyond 100 either way is clamped by the
// field.
void tcVMixInpBalWidget::SetValues(const tcSqMixerEngine::tcBus& entry)
{
    m_spinBox->setValue(entry.balance);
}

// Hides the three children but not this widget, which keeps its fixed size and so its place in the
// strip. The flag is stored because isVisible() would also be false whenever a parent is hidden.
void tcVMixInpBalWidget::SetShown(bool shown)
{
    m_shown = shown;
    m_label->setVisible(shown);
    m_dial->setVisible(shown);
    m_spinBox->setVisible(shown);
}

bool tcVMixInpBalWidget::IsShown() const
{
    return m_shown;
}

int tcVMixInpBalWidget::Balance() const
{
    return m_spinBox->value();
}

// The field goes first because Balance() reads it. It then sets the dial to the value it already
// has, which emits nothing, so the exchange stops there.
void tcVMixInpBalWidget::slot_dial_changed(int value)
{
    m_spinBox->setValue(value);
    SendBus();
}

// For a typed 40 the dial moves from 0 to 40, and slot_dial_changed then sends the bus.
void tcVMixInpBalWidget::slot_spnbx_changed(int value)
{
    m_dial->setValue(value);
}

tcVMixInpRampWidgetCombo::tcVMixInpRampWidgetCombo(tcInputVMixWidget& owner, int bus,
                                                   QWidget* parent)
    : tcVMixInpRampWidget(owner, bus, parent)
{
    // Wider than the faders above: the choice boxes need the room.
    setFixedSize(70, 37);
    const auto picture = [this](const char* file, int top) {
        QLabel* label = MakeLabel(QString(), QRect(2, top, 16, 16), this);
        label->setPixmap(QPixmap(VMixPicture(file)));
    };
    picture("rampUp.png", 2);
    picture("rampDn.png", 20);
    m_up = MakeRampBox(QPoint(15, 2), this);
    m_up->setObjectName(QStringLiteral("comboBox_rampUp"));
    m_down = MakeRampBox(QPoint(15, 20), this);
    m_down->setObjectName(QStringLiteral("comboBox_rampDn"));

    connect(m_up, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &tcVMixInpRampWidgetCombo::slot_up_ramp);
    connect(m_down, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &tcVMixInpRampWidgetCombo::slot_dn_ramp);
}

// The boxes change one after the other with live signals. Going from off and off to codes 1 and 3,
// the first change calls SendBus while the second box still says "Off"; only the strip's hold
// keeps that mixed state from going out.
void tcVMixInpRampWidgetCombo::SetValues(const tcSqMixerEngine::tcBus& entry)
{
    ShowRampCode(*m_up, entry.rampUp);
    ShowRampCode(*m_down, entry.rampDown);
}

uint8_t tcVMixInpRampWidgetCombo::GetRampUp() const
{
    return RampCode(*m_up);
}

uint8_t tcVMixInpRampWidgetCombo::GetRampDown() const
{
    return RampCode(*m_down);
}

// The index is not passed on, since GetRampUp reads the code from the box itself.
void tcVMixInpRampWidgetCombo::slot_up_ramp(int)
{
    SendBus();
}

void tcVMixInpRampWidgetCombo::slot_dn_ramp(int)
{
    SendBus();
}
