/*
 * Couples a balance dial and its number box with a gain control, which sends the level and balance
 * together. A dial move is copied to the box, and the box's change slot then asks m_balanceEdits
 * whether to send. A typed number goes the other way: it reaches the dial when editing finishes,
 * and that slot sends. Balances set through SetBalance skip all these slots.
 */
#include "gui/pages/audio/tcStereoGainWidget.h"

#include "gui/pages/audio/tcGainControl.h"

#include "ui_tcStereoGainWidget.h"

#include <QSignalBlocker>

tcStereoGainWidget::tcStereoGainWidget(int direction, int16_t level, int16_t balance,
                                       const tcSigDbRec& signal, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::tcStereoGainWidgetClass>())
{
    m_ui->setupUi(this);
    m_gain = new tcGainControl(direction, int(signal.id), signal.gainType,
                               *m_ui->verticalSlider_gain, *m_ui->doubleSpinBox_gain, this);
    m_gain->PairWithBalance(*m_ui->dial_balance);
    m_ui->label_name->setText(signal.name);
    m_gain->ShowScale(*m_ui->label_FaderMax, *m_ui->label_FaderMid, *m_ui->label_FaderMin);

    QDial& dial = *m_ui->dial_balance;
    dial.setRange(-100, 100);
    dial.setSingleStep(1);
    dial.setPageStep(10);
    dial.setNotchesVisible(true);
    dial.setNotchTarget(20);
    dial.setWrapping(false);
    QSpinBox& box = *m_ui->spinBox_balance;
    box.setRange(-100, 100);
    // A zero step keeps the arrow keys and the wheel from changing the number; it changes by
    // typing or from the dial.
    box.setSingleStep(0);
    box.setButtonSymbols(QAbstractSpinBox::NoButtons);
    box.setAlignment(Qt::AlignCenter);
    // The style sheets pick these two out by it.
    dial.setProperty("class", QStringLiteral("signalBalance QDial"));
    box.setProperty("class", QStringLiteral("spinBalance QSpinBox"));

    connect(&dial, &QDial::sliderPressed, this, &tcStereoGainWidget::slot_dialBalance_pressed);
    connect(&dial, &QDial::sliderReleased, this, &tcStereoGainWidget::slot_dialBalance_released);
    connect(&dial, &QDial::valueChanged, this, &tcStereoGainWidget::slot_dialBalance_valueChanged);
    connect(&box, qOverload<int>(&QSpinBox::valueChanged), this,
            &tcStereoGainWidget::slot_spinBalance_changed);
    connect(&box, &QSpinBox::editingFinished, this,
            &tcStereoGainWidget::slot_spinBalance_editingFinished);
    connect(m_gain, &tcGainControl::sig_send_gain_level2, this,
            &tcStereoGainWidget::sig_send_gain_level2);

    m_gain->SetGainLevel(level);
    SetBalance(balance);
}

tcStereoGainWidget::~tcStereoGainWidget() = default;

int tcStereoGainWidget::SigId() const
{
    return m_gain->SigId();
}

void tcStereoGainWidget::SetGainLevel(int16_t level)
{
    m_gain->SetGainLevel(level);
}

// Both widgets are blocked because either one's valueChanged would count as an edit in
// m_balanceEdits. Their ranges clamp the value: 120 shows as 100.
void tcStereoGainWidget::SetBalance(int16_t balance)
{
    const QSignalBlocker boxQuiet(m_ui->spinBox_balance);
    const QSignalBlocker dialQuiet(m_ui->dial_balance);
    m_ui->spinBox_balance->setValue(balance);
    m_ui->dial_balance->setValue(balance);
}

void tcStereoGainWidget::SetName(const QString& name)
{
    m_ui->label_name->setText(name);
}

void tcStereoGainWidget::SendGain()
{
    m_gain->SendGain();
}

void tcStereoGainWidget::slot_dialBalance_pressed()
{
    m_balanceEdits.Pressed();
}

void tcStereoGainWidget::slot_dialBalance_released()
{
    m_balanceEdits.Released();
}

void tcStereoGainWidget::slot_dialBalance_valueChanged(int balance)
{
    // Must come before setValue, which runs slot_spinBalance_changed before it returns, and that
    // slot already consults m_balanceEdits.
    m_balanceEdits.Moved();
    m_ui->spinBox_balance->setValue(balance);
}

void tcStereoGainWidget::slot_spinBalance_changed(int)
{
    if (m_balanceEdits.BoxChanged(m_ui->spinBox_balance->hasFocus()))
        SendGain();
}

void tcStereoGainWidget::slot_spinBalance_editingFinished()
{
    // Sending after the focus only passed through would round the unit's level to the gain box's
    // tenth of a dB.
    if (!m_balanceEdits.EditingFinished(m_ui->spinBox_balance->hasFocus()))
        return;
    // Runs slot_dialBalance_valueChanged at once if the dial moves, and so Moved(); Followed()
    // therefore has to come after. With 35 typed, the dial goes to 35 and writes 35 back to the
    // box, which emits nothing because its value is unchanged.
    m_ui->dial_balance->setValue(m_ui->spinBox_balance->value());
    m_balanceEdits.Followed();
    SendGain();
}
