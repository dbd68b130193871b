/*
 * Shows up to eight channel levels as bars. Level words come either from the meter manager,
 * through m_feed and MeterCallback, or straight from the owner through SetLevels. The two sources
 * order the bytes differently, so the callback swaps them first and both paths end in SetLevels.
 */
#include "gui/widgets/tcMeter8PinWidget.h"

#include "gui/widgets/MeterScale.h"
#include "gui/widgets/tcMeterBar.h"
#include "gui/widgets/tcPageContext.h"

#include "ui_tcMeter8PinWidget.h"

tcMeter8PinWidget::tcMeter8PinWidget(const tcPageContext& context, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::tcMeter8PinWidgetClass>()),
      m_feed(this, &tcMeter8PinWidget::MeterCallback, context.meters, context.db)
{
    m_ui->setupUi(this);
    // Array order is channel order, as SetLevels indexes it. The bars exist only after setupUi.
    m_bars = {m_ui->progressBar_0_lf,  m_ui->progressBar_1_rf, m_ui->progressBar_2_cen,
              m_ui->progressBar_3_ls,  m_ui->progressBar_4_rs, m_ui->progressBar_5_lo,
              m_ui->progressBar_6_stl, m_ui->progressBar_7_str};
    DressMeterStrip(m_ui->groupBox_meter,
                    {{m_ui->label_MeterTop, m_ui->label_MeterMidTop1, m_ui->label_MeterMidTop2,
                      m_ui->label_MeterMid, m_ui->label_MeterMidBot2, m_ui->label_MeterMidBot1,
                      m_ui->label_MeterBot},
                     m_ui->label_MeterScale});
}

tcMeter8PinWidget::~tcMeter8PinWidget() = default;

void tcMeter8PinWidget::SetSignal(int sigId, int direction)
{
    m_feed.SetSignal(sigId, direction);
}

// Ends the subscription; it does not itself set the bars to 0.
void tcMeter8PinWidget::ClearMeters()
{
    m_feed.Clear();
}

void tcMeter8PinWidget::SetLevels(const QVector<quint16>& levels)
{
    const int count = std::min(levels.size(), kBars);
    // For example 0xF0E6 gives level 230 and peak 240.
    for (int k = 0; k < count; ++k)
        m_bars[size_t(k)]->SetLevel(levels[k] & 0xFF, levels[k] >> 8);
}

tcMeterBar* tcMeter8PinWidget::Bar(int index) const
{
    // An index outside 0 to 7 throws std::out_of_range.
    return m_bars.at(size_t(index));
}

void tcMeter8PinWidget::MeterCallback(void* self, const tcMeterLevels& levels)
{
    auto* strip = static_cast<tcMeter8PinWidget*>(self);
    if (!strip->isVisible())
        return;
    QVector<quint16> swapped(kBars);
    // The manager's word has the level in the high byte: 0xE6F0 becomes 0xF0E6.
    for (int k = 0; k < kBars; ++k)
        swapped[k] = quint16(levels[size_t(k)] >> 8 | (levels[size_t(k)] & 0xFF) << 8);
    strip->SetLevels(swapped);
}
