#pragma once

#include "gui/meters/tcMeterMgr.h"
#include "gui/widgets/tcMeterStripFeed.h"

#include <QVector>
#include <QWidget>

#include <array>
#include <memory>

namespace Ui {
class tcMeter8PinWidgetClass;
}
class tcMeterBar;
struct tcPageContext;

// A strip of eight bars with channel labels and a dBFS scale, for signals of up to eight
// channels. Told a signal, it subscribes to the meter manager; else its owner feeds it. GUI thread
// only.
class tcMeter8PinWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kBars = 8;

    // Subscribes through the context's meter manager and reads signals from its database.
    explicit tcMeter8PinWidget(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcMeter8PinWidget() override;

    // Direction 1 source, 0 destination.
    void SetSignal(int sigId, int direction);
    void ClearMeters();
    // Value k to bar k from the left: low byte bar level, high byte peak mark. Values beyond the
    // eighth are ignored, missing ones leave their bars alone.
    void SetLevels(const QVector<quint16>& levels);

    tcMeterBar* Bar(int index) const;
    int SubscriptionCount() const { return m_feed.EntryCount(); }

    // While visible: every level word with its bytes swapped, through SetLevels.
    static void MeterCallback(void* self, const tcMeterLevels& levels);

private:
    std::unique_ptr<Ui::tcMeter8PinWidgetClass> m_ui;
    std::array<tcMeterBar*, kBars> m_bars{};
    tcMeterStripFeed m_feed;
};
