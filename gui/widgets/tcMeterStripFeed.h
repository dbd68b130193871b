#pragma once

#include "common/core/MeterChannels.h"
#include "gui/meters/tcMeterMgr.h"

#include <vector>

class QWidget;
class tcDbController;

// The meter subscriptions of one strip: the channel entries of the signal it shows, registered
// with the meter manager under the strip and its callback. GUI thread only.
class tcMeterStripFeed
{
public:
    // `meters` null: nothing is ever subscribed. The manager and the database outlive the feed.
    tcMeterStripFeed(void* subscriber, tcMeterLevelCallback callback, tcMeterMgr* meters,
                     tcDbController& db)
        : m_subscriber(subscriber), m_callback(callback), m_meters(meters), m_db(db)
    {}
    ~tcMeterStripFeed() { Clear(); }
    tcMeterStripFeed(const tcMeterStripFeed&) = delete;
    tcMeterStripFeed& operator=(const tcMeterStripFeed&) = delete;

    // Clears, then subscribes the entries of the signal (direction 1 source, 0 destination) as
    // the system database holds it; nothing for another direction, a signal the database does
    // not hold, one without metered circuits, or without a meter manager.
    void SetSignal(int sigId, int direction);
    // Unregisters every held entry.
    void Clear();
    int EntryCount() const { return int(m_entries.size()); }

private:
    void* const m_subscriber;
    const tcMeterLevelCallback m_callback;
    tcMeterMgr* const m_meters;
    tcDbController& m_db;
    // Registered with m_meters.
    std::vector<tcMeterChannel> m_entries;
};

// Marks a strip fed by its owner with the level entries it shows: the properties "startPin" and
// "endPin" and the tool tip "Channels: first+1 - last+1".
void SetMeterPinRange(QWidget* strip, int first, int last);
