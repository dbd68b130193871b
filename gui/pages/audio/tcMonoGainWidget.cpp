/*
 * Joins two gain controls into one strip, each driving a slider and a spin box of the form for one
 * signal. The constructor does nearly all the work: it creates both controls, hides the parts of
 * an absent side, fills the shared scale labels and shows the first levels. After that, reported
 * levels and names go straight to the side concerned, while changes made in either control are
 * passed on through the strip's single signal.
 */
#include "gui/pages/audio/tcMonoGainWidget.h"

#include "gui/pages/audio/tcGainControl.h"

#include "ui_tcMonoGainWidget.h"

#include <initializer_list>

tcMonoGainWidget::tcMonoGainWidget(int direction, int16_t leftLevel, const tcSigDbRec& left,
                                   int16_t rightLevel, const tcSigDbRec& right, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::tcMonoGainWidgetClass>())
{
    m_ui->setupUi(this);
    // Both controls are created even when a side is absent, so the id getters and level setters
    // below need no null check. Having the strip as parent, they are deleted with it.
    m_left = new tcGainControl(direction, int(left.id), left.gainType,
                               *m_ui->verticalSlider_gainLeft, *m_ui->doubleSpinBox_gainLeft, this);
    m_right =
        new tcGainControl(direction, int(right.id), right.gainType, *m_ui->verticalSlider_gainRght,
                          *m_ui->doubleSpinBox_gainRght, this);

    const bool hasLeft = left.id != tcSigDbRec::kNoRow;
    const bool hasRight = right.id != tcSigDbRec::kNoRow;
    const auto show = [](std::initializer_list<QWidget*> parts, bool shown) {
        for (QWidget* part : parts)
            part->setVisible(shown);
    };
    show({m_ui->verticalSlider_gainLeft, m_ui->doubleSpinBox_gainLeft, m_ui->label_leftName,
          m_ui->label_lvlLeft},
         hasLeft);
    show({m_ui->verticalSlider_gainRght, m_ui->doubleSpinBox_gainRght, m_ui->label_rghtName,
          m_ui->label_lvlRght},
         hasRight);
    // The scale labels belong to both sides, so they go only when neither side has a signal.
    show({m_ui->label_FaderMax, m_ui->label_FaderMid, m_ui->label_FaderMin}, hasLeft || hasRight);

    // The scale follows the right side when both are there.
    if (hasLeft) {
        m_ui->label_leftName->setText(left.name);
        m_left->ShowScale(*m_ui->label_FaderMax, *m_ui->label_FaderMid, *m_ui->label_FaderMin);
    }
    if (hasRight) {
        m_ui->label_rghtName->setText(right.name);
        m_right->ShowScale(*m_ui->label_FaderMax, *m_ui->label_FaderMid, *m_ui->label_FaderMin);
    }

    // A signal connected to a signal: either control's change leaves under the strip's own signal,
    // and the signal id it carries tells the sides apart.
    for (tcGainControl* control : {m_left, m_right})
        connect(control, &tcGainControl::sig_send_gain_level2, this,
                &tcMonoGainWidget::sig_send_gain_level2);
    // Nothing outside can be connected to the strip yet, so no receiver could take these first
    // levels for an operator change.
    m_left->SetGainLevel(leftLevel);
    m_right->SetGainLevel(rightLevel);
}

// Defined here, where the form class is complete, because unique_ptr needs the full type to delete
// it.
tcMonoGainWidget::~tcMonoGainWidget() = default;

int tcMonoGainWidget::LeftSigId() const
{
    // tcSignalStrips compares this id with a reported one to find the strip and to choose the
    // side.
    return m_left->SigId();
}

int tcMonoGainWidget::RightSigId() const
{
    return m_right->SigId();
}

void tcMonoGainWidget::SetLeftGainLevel(int16_t level)
{
    m_left->SetGainLevel(level);
}

void tcMonoGainWidget::SetRightGainLevel(int16_t level)
{
    m_right->SetGainLevel(level);
}

void tcMonoGainWidget::SetLeftName(const QString& name)
{
    m_ui->label_leftName->setText(name);
}

void tcMonoGainWidget::SetRightName(const QString& name)
{
    m_ui->label_rghtName->setText(name);
}
