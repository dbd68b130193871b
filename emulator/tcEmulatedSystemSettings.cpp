/*
 * Keeps one copy of the system-wide settings and answers each edit with the value it then holds.
 * OnFrame takes one of two ways: a range change is merged into the stored route master info, while
 * other messages run through a chain of Replace calls until one has their id. The mutex guards the
 * values, so Values and Frames can copy them out on another thread; m_plays is const and is read
 * without it.
 */
#include "emulator/tcEmulatedSystemSettings.h"

#include "common/core/MessageCatalogue.h"

namespace {

// Takes `body` of message `wanted` whole into `stored` and answers with it; false for another
// message.
template <class tRecord>
bool Replace(uint16_t msgId, uint16_t wanted, const std::vector<uint8_t>& body, tRecord& stored,
             std::vector<tcEmulatedFrame>& replies)
{
    if (msgId != wanted)
        return false;
    // Decoding into a fresh record, not into `stored`, makes the replacement whole: a field the
    // body leaves out gets its default instead of keeping the old value.
    tRecord received;
    static_cast<void>(received.Decode(body.data(), body.size()));
    stored = received;
    replies.push_back(EmulatedFrameOf(wanted, stored));
    return true;
}

} // namespace

tcEmulatedSystemSettings::tcEmulatedSystemSettings(
    const std::optional<tcEmulatedSystemValues>& start)
    : m_plays(start.has_value()), m_values(start.value_or(tcEmulatedSystemValues{}))
{}

bool tcEmulatedSystemSettings::OnFrame(uint16_t msgId, const std::vector<uint8_t>& body,
                                       std::vector<tcEmulatedFrame>& replies)
{
    if (!m_plays)
        return false;
    // Goes before the lock below because OnRangeChange locks m_mutex itself, and a QMutex locked
    // twice by one thread deadlocks.
    if (msgId == kMsgRouteMasterSetInfo)
        return OnRangeChange(body, replies);
    QMutexLocker lock(&m_mutex);
    tcEmulatedSystemValues& v = m_values;
    return Replace(msgId, kMsgClockInfo, body, v.clockInfo, replies) ||
           Replace(msgId, kMsgTimestamp, body, v.timeStamp, replies) ||
           Replace(msgId, kMsgFrontPanelPassword, body, v.frontPanelPasscode, replies) ||
           Replace(msgId, kMsgSnmpInfo, body, v.snmpInfo, replies) ||
           Replace(msgId, kMsgDisplaySetting, body, v.displaySettings, replies) ||
           Replace(msgId, kMsgDefaultAes67VisibleSettings, body, v.defaultAes67Visible, replies);
}

bool tcEmulatedSystemSettings::OnRangeChange(const std::vector<uint8_t>& body,
                                             std::vector<tcEmulatedFrame>& replies)
{
    tcIddK7Gui::tcRouteMasterSetInfo change;
    static_cast<void>(change.Decode(body.data(), body.size()));
    QMutexLocker lock(&m_mutex);
    tcIddK7Gui::tcRouteMasterInfo& info = m_values.routeMasterInfo;
    // Just these two fields change; the answer carries the whole info, so the hub also sees what
    // stayed.
    info.rangeStart = change.rangeStart;
    info.blocksAllowed = change.blocksAllowed;
    replies.push_back(EmulatedFrameOf(kMsgRouteMasterInfo, info));
    return true;
}

tcEmulatedSystemValues tcEmulatedSystemSettings::Values() const
{
    QMutexLocker lock(&m_mutex);
    return m_values;
}

std::vector<tcEmulatedFrame> tcEmulatedSystemSettings::Frames() const
{
    if (!m_plays)
        return {};
    QMutexLocker lock(&m_mutex);
    const tcEmulatedSystemValues& v = m_values;
    // OnFrame has no message that changes the clock master status, so it goes out as configured.
    return {EmulatedFrameOf(kMsgRouteMasterInfo, v.routeMasterInfo),
            EmulatedFrameOf(kMsgClockInfo, v.clockInfo),
            EmulatedFrameOf(kMsgClockMasterStatus, v.clockMasterStatus),
            EmulatedFrameOf(kMsgTimestamp, v.timeStamp),
            EmulatedFrameOf(kMsgFrontPanelPassword, v.frontPanelPasscode),
            EmulatedFrameOf(kMsgSnmpInfo, v.snmpInfo),
            EmulatedFrameOf(kMsgDisplaySetting, v.displaySettings),
            EmulatedFrameOf(kMsgDefaultAes67VisibleSettings, v.defaultAes67Visible)};
}
