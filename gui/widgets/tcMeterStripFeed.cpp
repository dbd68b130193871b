/*
 * Turns a signal into meter subscriptions: the database record becomes a location, the location a
 * list of channels, and each channel is registered for the strip. m_entries mirrors what is
 * registered, so that Clear can undo exactly that.
 */
#include "gui/widgets/tcMeterStripFeed.h"

#include "common/core/SignalRecords.h"
#include "gui/db/tcDbController.h"

#include <QVariant>
#include <QWidget>

void tcMeterStripFeed::SetSignal(int sigId, int direction)
{
    // Comes before the checks, so a refused signal also ends the old subscriptions.
    Clear();
    if (direction != tcSigLocation::kSource && direction != tcSigLocation::kDestination)
        return;
    if (m_meters == nullptr)
        return;
    tcSigLocation location;
    if (direction == tcSigLocation::kSource) {
        tcSrcSignal src;
        if (!m_db.GetSignal(uint32_t(direction), uint32_t(sigId), src) ||
            tcSigLocation::FromSrc(src, location) != 0)
            return;
    } else {
        tcDstSignal dst;
        if (!m_db.GetSignal(uint32_t(direction), uint32_t(sigId), dst) ||
            tcSigLocation::FromDst(dst, location) != 0)
            return;
    }
    tcMeterChannelList channels;
    if (tcSigLocation::BuildChannels(location, channels) != 0)
        return;
    for (int32_t i = 0; i < channels.count; ++i) {
        m_entries.push_back(channels.data[i]);
        m_meters->RegisterMeter(channels.data[i], m_subscriber, m_callback);
    }
}

void tcMeterStripFeed::Clear()
{
    // m_meters needs no null test here: entries exist only if SetSignal found a manager.
    for (const tcMeterChannel& entry : m_entries)
        m_meters->UnregisterMeter(entry, m_subscriber, m_callback);
    m_entries.clear();
}

void SetMeterPinRange(QWidget* strip, int first, int last)
{
    strip->setProperty("startPin", first);
    strip->setProperty("endPin", last);
    // Pins count from 0, the tool tip from 1: 0 and 7 read "Channels: 1 - 8".
    strip->setToolTip(QStringLiteral("Channels: %1 - %2").arg(first + 1).arg(last + 1));
}
