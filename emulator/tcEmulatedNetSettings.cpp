/*
 * Holds a unit's net info and receiver buffering behind one mutex, so a reader on another thread
 * gets a whole copy and not a half-written one. A hub frame passes through OnFrame, which stores
 * the decoded settings and queues them back as the answer. SetNetInfo and Reset change the same
 * state but queue nothing.
 */
#include "emulator/tcEmulatedNetSettings.h"

#include "common/core/MessageCatalogue.h"

tcEmulatedNetSettings::tcEmulatedNetSettings(const tcIddK7Gui::tcNetInfo& start)
    : m_start(start), m_netInfo(start)
{}

void tcEmulatedNetSettings::SetNetInfo(const tcIddK7Gui::tcNetInfo& netInfo)
{
    QMutexLocker lock(&m_mutex);
    m_netInfo = netInfo;
}

void tcEmulatedNetSettings::Reset()
{
    QMutexLocker lock(&m_mutex);
    m_netInfo = m_start;
    // A default object is the starting value here, as the constructor takes a start value for the
    // net info alone.
    m_rxBuffering = tcIddK7Gui::tcRxBuffering();
}

bool tcEmulatedNetSettings::OnFrame(uint16_t msgId, const std::vector<uint8_t>& body,
                                    std::vector<tcEmulatedFrame>& replies)
{
    QMutexLocker lock(&m_mutex);
    if (msgId == kMsgNetInfo) {
        // Whole: what the message leaves out takes its default, as on a unit.
        tcIddK7Gui::tcNetInfo received;
        // The decode result is not looked at: whatever the fresh object holds afterwards is stored
        // and told back.
        static_cast<void>(received.Decode(body.data(), body.size()));
        m_netInfo = received;
        replies.push_back(EmulatedFrameOf(kMsgNetInfo, m_netInfo));
        return true;
    }
    if (msgId == kMsgReceiverBuffering) {
        tcIddK7Gui::tcRxBuffering received;
        static_cast<void>(received.Decode(body.data(), body.size()));
        m_rxBuffering = received;
        replies.push_back(EmulatedFrameOf(kMsgReceiverBuffering, m_rxBuffering));
        return true;
    }
    return false;
}

tcIddK7Gui::tcNetInfo tcEmulatedNetSettings::NetInfo() const
{
    QMutexLocker lock(&m_mutex);
    return m_netInfo;
}

uint16_t tcEmulatedNetSettings::RxBuffering() const
{
    QMutexLocker lock(&m_mutex);
    return m_rxBuffering.buffering;
}

tcEmulatedFrame tcEmulatedNetSettings::NetInfoFrame() const
{
    QMutexLocker lock(&m_mutex);
    return EmulatedFrameOf(kMsgNetInfo, m_netInfo);
}
