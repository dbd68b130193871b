/*
 * Shows one or two channel levels as bars with a scale. With a signal set, m_feed subscribes and
 * the meter manager calls MeterCallback, which unpacks the words for SetLevels; without one, the
 * owner calls SetLevels itself.
 */
#include "gui/widgets/tcMeterOnlyWidget.h"

#include "gui/widgets/MeterScale.h"
#include "gui/widgets/tcMeterBar.h"
#include "gui/widgets/tcPageContext.h"

#include "ui_tcMeterOnlyWidget.h"

tcMeterOnlyWidget::tcMeterOnlyWidget(const tcPageContext& context, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::tcMeterOnlyWidgetClass>()),
      m_feed(this, &tcMeterOnlyWidget::MeterCallback, context.meters, context.db)
{
    m_ui->setupUi(this);
    DressMeterStrip(m_ui->groupBox_meter,
                    {{m_ui->label_MeterTop, m_ui->label_MeterMidTop1, m_ui->label_MeterMidTop2,
                      m_ui->label_MeterMid, m_ui->label_MeterMidBot2, m_ui->label_MeterMidBot1,
                      m_ui->label_MeterBot},
                     m_ui->label_MeterScale});
}

// m_feed is declared last and so destroyed first: it unregisters the callback while the bars'
// owner m_ui still exists.
tcMeterOnlyWidget::~tcMeterOnlyWidget() = default;

void tcMeterOnlyWidget::SetSignal(int sigId, int direction)
{
    m_feed.SetSignal(sigId, direction);
}

void tcMeterOnlyWidget::ClearMeters()
{
    m_feed.Clear();
}

void tcMeterOnlyWidget::SetLevels(int leftLevel, int leftPeak, int rightLevel, int rightPeak)
{
    m_ui->progressBar_left->SetLevel(leftLevel & 0xFF, leftPeak & 0xFF);
    m_ui->progressBar_rght->SetLevel(rightLevel & 0xFF, rightPeak & 0xFF);
}

void tcMeterOnlyWidget::HideRightMeter()
{
    m_ui->progressBar_rght->hide();
}

tcMeterBar* tcMeterOnlyWidget::LeftBar() const
{
    return m_ui->progressBar_left;
}

tcMeterBar* tcMeterOnlyWidget::RightBar() const
{
    return m_ui->progressBar_rght;
}

void tcMeterOnlyWidget::MeterCallback(void* self, const tcMeterLevels& levels)
{
    auto* strip = static_cast<tcMeterOnlyWidget*>(self);
    // A hidden strip stays subscribed but drops the levels, so once shown it has its old values
    // until the next callback.
    if (!strip->isVisible())
        return;
    // High byte level, low byte peak: 0xC8DC gives level 200 and peak 220.
    strip->SetLevels(levels[0] >> 8, levels[0] & 0xFF, levels[1] >> 8, levels[1] & 0xFF);
}
