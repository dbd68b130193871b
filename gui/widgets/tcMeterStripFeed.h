#pragma once

#include "common/core/MeterChannels.h"
#include "gui/meters/tcMeterMgr.h"

#include <vector>

class QWidget;

// The meter subscriptions of one strip: the channel entries of the signal it shows, registered
// with the application's meter manager under the strip and its callback. GUI thread only.
class tcMeterStripFeed
{
public:
    tcMeterStripFeed(void* subscriber, tcMeterLevelCallback callback)
        : m_subscriber(subscriber), m_callback(callback)
    {}
    ~tcMeterStripFeed() { Clear(); }
    tcMeterStripFeed(const tcMeterStripFeed&) = delete;
    tcMeterStripFeed& operator=(const tcMeterStripFeed&) = delete;

    // Clears, then subscribes the entries of the signal (direction 1 source, 0 destination) as
    // the system database holds it; nothing for another direction, a signal the database does
    // not hold, or one without metered circuits.
    void SetSignal(int sigId, int direction);
    // Unregisters every held entry.
    void Clear();
    int EntryCount() const { return int(m_entries.size()); }

private:
    void* const m_subscriber;
    const tcMeterLevelCallback m_callback;
    tcMeterMgr* m_mgr = nullptr; // the one the entries were registered with
    std::vector<tcMeterChannel> m_entries;
};

// Marks a strip fed by its owner with the level entries it shows: the properties "startPin" and
// "endPin" and the tool tip "Channels: first+1 - last+1".
void SetMeterPinRange(QWidget* strip, int first, int last);
