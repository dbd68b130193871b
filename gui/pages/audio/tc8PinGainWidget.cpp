/*
 * Joins a form's name label, slider and numeric box to one tcGainControl, which does the gain work
 * and whose send signal is passed on unchanged.
 */
#include "gui/pages/audio/tc8PinGainWidget.h"

#include "gui/pages/audio/tcGainControl.h"

#include "ui_tc8PinGainWidget.h"

tc8PinGainWidget::tc8PinGainWidget(int direction, int16_t level, const tcSigDbRec& signal,
                                   QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::tc8PinGainWidgetClass>())
{
    m_ui->setupUi(this);
    // Needs setupUi first, since the control binds to the slider and box created there.
    m_gain = new tcGainControl(direction, int(signal.id), signal.gainType,
                               *m_ui->verticalSlider_gain, *m_ui->doubleSpinBox_gain, this);
    m_ui->label_Name->setText(signal.name);
    if (signal.id != tcSigDbRec::kNoRow)
        m_gain->ShowScale(*m_ui->label_FaderMax, *m_ui->label_FaderMid, *m_ui->label_FaderMin);
    connect(m_gain, &tcGainControl::sig_send_gain_level2, this,
            &tc8PinGainWidget::sig_send_gain_level2);
    // Emits nothing although the signal is already connected, because the control blocks both
    // widgets while it shows a level.
    m_gain->SetGainLevel(level);
}

// Defined here because the unique_ptr needs the complete form class, which the header only
// declares.
tc8PinGainWidget::~tc8PinGainWidget() = default;

int tc8PinGainWidget::SigId() const
{
    return m_gain->SigId();
}

void tc8PinGainWidget::SetGainLevel(int16_t level)
{
    m_gain->SetGainLevel(level);
}

void tc8PinGainWidget::SetName(const QString& name)
{
    m_ui->label_Name->setText(name);
}
