#pragma once

#include "gui/meters/tcMeterMgr.h"
#include "gui/widgets/tcMeterStripFeed.h"

#include <QWidget>

#include <memory>

namespace Ui {
class tcMeterOnlyWidgetClass;
}
class tcMeterBar;
struct tcPageContext;

// A strip of two bars (left, right) with a dBFS scale, for mono and stereo signals. Told a signal,
// it subscribes to the meter manager; else its owner feeds it. GUI thread only.
class tcMeterOnlyWidget : public QWidget
{
    Q_OBJECT

public:
    // Subscribes through the context's meter manager and reads signals from its database.
    explicit tcMeterOnlyWidget(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcMeterOnlyWidget() override;

    // Direction 1 source, 0 destination.
    void SetSignal(int sigId, int direction);
    void ClearMeters();
    // Each value is taken modulo 256.
    void SetLevels(int leftLevel, int leftPeak, int rightLevel, int rightPeak);
    // For mono signals; the right bar still stores what it is given.
    void HideRightMeter();

    tcMeterBar* LeftBar() const;
    tcMeterBar* RightBar() const;
    int SubscriptionCount() const { return m_feed.EntryCount(); }

    // While visible: the left bar from level word 0, the right from word 1.
    static void MeterCallback(void* self, const tcMeterLevels& levels);

private:
    std::unique_ptr<Ui::tcMeterOnlyWidgetClass> m_ui;
    tcMeterStripFeed m_feed;
};
