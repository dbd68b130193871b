/*
 * Keeps a slider and a dB box on one gain level and decides when that level is sent. A slider move
 * is written into the box, whose change handler sends it; typed text waits until editing finishes,
 * which moves the slider and then sends. Both paths end in Send, which adds the balance. Levels
 * set through SetGainLevel bypass all this, as both widgets' signals are blocked meanwhile.
 */
#include "gui/pages/audio/tcGainControl.h"

#include "gui/appbase/LogCategories.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <cmath>

namespace {

// The box holds one decimal; rounding keeps 4.1 dB at 410, where truncating the product of the
// binary fraction would give 409.
int LevelOf(double dB)
{
    return int(std::lround(dB * 100.0));
}

} // namespace

tcGainControl::tcGainControl(int direction, int sigId, uint8_t gainType, QSlider& slider,
                             QDoubleSpinBox& box, QObject* parent)
    : QObject(parent), m_direction(direction), m_sigId(sigId), m_range(GainRangeOf(gainType)),
      m_slider(slider), m_box(box)
{
    const tcGainScale scale = GainScaleOf(m_range);
    m_box.setRange(scale.minDb, scale.maxDb);
    // Only the slider moves in steps; arrow keys and the wheel leave the box alone.
    m_box.setSingleStep(0);
    m_box.setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_box.setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // Positions count steps, not dB: a range of -1800 to 1800 in steps of 50 gives -36 to 36, and
    // position 5 is 2.5 dB.
    m_slider.setRange(m_range.minimum / m_range.step, m_range.maximum / m_range.step);
    m_slider.setSingleStep(1);
    m_slider.setPageStep(1);

    // Connected after the ranges are set, because setRange may clamp the current value and emit
    // valueChanged, which would start a send.
    connect(&m_slider, &QSlider::sliderPressed, this, &tcGainControl::slot_slider_pressed);
    connect(&m_slider, &QSlider::sliderReleased, this, &tcGainControl::slot_slider_released);
    connect(&m_slider, &QSlider::valueChanged, this, &tcGainControl::slot_slider_valueChanged);
    connect(&m_box, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &tcGainControl::slot_box_changed);
    connect(&m_box, &QDoubleSpinBox::editingFinished, this,
            &tcGainControl::slot_box_editingFinished);
}

void tcGainControl::SetGainLevel(int16_t level)
{
    const QSignalBlocker boxQuiet(m_box);
    const QSignalBlocker sliderQuiet(m_slider);
    m_box.setValue(level / 100.0);
    // The division drops what is below a step: 1230 with step 50 gives position 24, which is 12.0
    // dB, while the box goes on showing 12.3.
    m_slider.setValue(level / m_range.step);
}

void tcGainControl::ShowScale(QLabel& max, QLabel& mid, QLabel& min) const
{
    const tcGainScale scale = GainScaleOf(m_range);
    max.setText(scale.max);
    mid.setText(scale.mid);
    min.setText(scale.min);
}

void tcGainControl::PairWithBalance(const QAbstractSlider& dial)
{
    m_balance = &dial;
}

void tcGainControl::SendGain()
{
    Send(LevelOf(m_box.value()));
}

void tcGainControl::slot_slider_pressed()
{
    m_edits.Pressed();
}

void tcGainControl::slot_slider_released()
{
    m_edits.Released();
}

void tcGainControl::slot_slider_valueChanged(int position)
{
    m_edits.Moved();
    // This is what sends a slider move: the box's valueChanged reaches slot_box_changed, which
    // sends because Moved came first. If the box has the focus, or already holds the value,
    // nothing goes out from here.
    m_box.setValue(position * m_range.step / 100.0);
}

void tcGainControl::slot_box_changed(double dB)
{
    if (m_edits.BoxChanged(m_box.hasFocus()))
        Send(LevelOf(dB));
}

void tcGainControl::slot_box_editingFinished()
{
    // Sending after the focus only passed through would round the unit's level to the box's
    // tenth of a dB.
    if (!m_edits.EditingFinished(m_box.hasFocus()))
        return;
    const int typed = LevelOf(m_box.value());
    m_slider.setValue(typed / m_range.step);
    // The slider may just have rewritten a box that still has the focus, which counts as an edit.
    // Without this call, the focus leaving later would send once more.
    m_edits.Followed();
    // If 12.3 is typed with step 50 and the slider moves to 24, the box turns to 12.0. A paired
    // control then sends 1200, an unpaired one 1230.
    if (m_balance != nullptr)
        SendGain();
    else
        Send(typed);
}

void tcGainControl::Send(int level)
{
    const int balance = m_balance != nullptr ? m_balance->value() : 0;
    qCDebug(lcApp, "Emit a signal gain2 message to the trell: Id: %d, Value: %d Bal: %d", m_sigId,
            level, balance);
    emit sig_send_gain_level2(m_direction, m_sigId, level, balance);
}
