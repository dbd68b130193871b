#pragma once

#include "gui/comm/tcCommAnnounce.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <memory>

class tcNicChoice;
class tcMeterMgr;

// The main window's three UDP receivers: the system log the logger relays on loopback, the units'
// announcements (which also carry the routing requests and the ping call), and the units' meters,
// which go straight to the meter manager on the receive thread. GUI thread only; the window
// connects the receivers' signals itself.
class tcMainWindowChannels : public QObject
{
    Q_OBJECT

public:
    // How often the start-up ping call waits for the announcement socket.
    static constexpr int kPingWaitMs = 20;

    // The announcement and meter channels follow the network card `nic` names; it must outlive
    // the channels.
    tcMainWindowChannels(uint16_t systemId, const tcNicChoice& nic, QObject* parent = nullptr);
    ~tcMainWindowChannels() override;

    tcCommAnnounce* log_relay() const { return m_logRelay.get(); }
    tcCommAnnounce* announce() const { return m_announce.get(); }
    tcCommAnnounce* meters() const { return m_meters.get(); }

    // Each starts its receiver once the window has connected it.
    void OpenLogRelay(uint16_t loggerPort);
    // The ping call goes out as soon as the socket is open, so that every unit answers at once:
    // sent before, it would be lost.
    void OpenAnnounce();
    // The meter manager takes only its own system's datagrams; it outlives the receiver.
    void OpenMeters(tcMeterMgr& meterMgr);

    // Cuts every connection of the receivers (announcements, log relay, meters).
    void Disconnect();
    // Stops and deletes the receivers: meters, announcements, log relay.
    void StopAndDelete();

private:
    void slot_ping_when_open();

    std::unique_ptr<tcCommAnnounce> m_logRelay;
    std::unique_ptr<tcCommAnnounce> m_announce;
    std::unique_ptr<tcCommAnnounce> m_meters;
    QTimer m_pingWait;
};
