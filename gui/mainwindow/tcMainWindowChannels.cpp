/*
 * Creates three receivers for one system id, opens each on request and tears them down together.
 * Opening the announcement channel also starts a retry loop, which tries the ping call at once and
 * then on each timer tick until it goes out. StopAndDelete leaves the pointers null, so none of
 * the Open methods may be called after it.
 */
#include "gui/mainwindow/tcMainWindowChannels.h"

#include "gui/meters/tcMeterMgr.h"

tcMainWindowChannels::tcMainWindowChannels(uint16_t systemId, const tcNicChoice& nic,
                                           QObject* parent)
    : QObject(parent), m_logRelay(std::make_unique<tcCommAnnounce>(systemId)),
      m_announce(std::make_unique<tcCommAnnounce>(systemId)),
      m_meters(std::make_unique<tcCommAnnounce>(systemId))
{
    m_announce->FollowNetworkCard(nic);
    m_meters->FollowNetworkCard(nic);
    m_pingWait.setInterval(kPingWaitMs);
    connect(&m_pingWait, &QTimer::timeout, this, &tcMainWindowChannels::slot_ping_when_open);
}

tcMainWindowChannels::~tcMainWindowChannels()
{
    StopAndDelete();
}

void tcMainWindowChannels::OpenLogRelay(uint16_t loggerPort)
{
    m_logRelay->Init("127.0.0.1", loggerPort, tcCommAnnounce::kModeLoopback);
}

void tcMainWindowChannels::OpenAnnounce()
{
    m_announce->Init("238.38.38.38", tcCommAnnounce::kAnnouncePort, tcCommAnnounce::kModeGroup);
    slot_ping_when_open();
}

void tcMainWindowChannels::slot_ping_when_open()
{
    // A send that fails on an open socket is retried just like a socket that is not open yet.
    if (m_announce && m_announce->IsOpen() && m_announce->SendPingCall()) {
        m_pingWait.stop();
        return;
    }
    if (m_announce && !m_pingWait.isActive())
        m_pingWait.start();
}

void tcMainWindowChannels::OpenMeters(tcMeterMgr& meterMgr)
{
    // Set before Init, so the receiver has its sink before the first datagram can arrive.
    m_meters->SetMeterSink([&meterMgr](const uint8_t* data, int length) {
        meterMgr.ProcessMeterPacket(data, length);
    });
    m_meters->Init("238.38.38.39", tcCommAnnounce::kMeterPort, tcCommAnnounce::kModeGroup);
}

void tcMainWindowChannels::Disconnect()
{
    for (tcCommAnnounce* channel : {m_announce.get(), m_logRelay.get(), m_meters.get()}) {
        if (channel != nullptr)
            channel->disconnect();
    }
}

void tcMainWindowChannels::StopAndDelete()
{
    // Without this a running wait would tick on for nothing, since the slot does not stop it once
    // the announcement channel is gone.
    m_pingWait.stop();
    for (auto* channel : {&m_meters, &m_announce, &m_logRelay}) {
        // The null test lets the destructor run this again after an explicit call.
        if (*channel) {
            (*channel)->Stop();
            channel->reset();
        }
    }
}
