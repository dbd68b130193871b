#pragma once

#include "common/core/tcSalvo.h"
#include "emulator/tcEmulatedTrellContent.h"

#include <QObject>
#include <QUdpSocket>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A route or lock request the route master heard on the announcement group.
struct tcRouteRequest
{
    uint16_t type = 0; // 10 connect, 12 lock, 33 salvo fire
    uint32_t dstId = 0xFFFF;
    uint32_t srcId = 0xFFFF; // connect requests
    bool lock = false;       // lock requests
    uint16_t salvo = 0;      // salvo fire requests
};

// Plays the system's route master on 238.38.38.38:52000 over the loopback card: each connect or
// lock request of the desktop program is answered there with a destination status (type 11), as
// the unit that is route master does. It keeps each destination's source and lock; a locked
// destination refuses connects with "Locked". It also keeps the system's salvos, which the desktop
// program edits over the master unit's link, and fires them when asked: each connection is
// answered as a connect request. Lives on the unit emulator's thread.
class tcEmulatedRouteMaster : public QObject
{
public:
    explicit tcEmulatedRouteMaster(uint16_t systemId) : m_systemId(systemId) {}

    [[nodiscard]] bool Start();
    // The next connect request fails with this text, the destination keeping its source.
    void FailNextConnect(const std::string& errorText) { m_nextError = errorText; }
    const std::vector<tcRouteRequest>& Requests() const { return m_requests; }
    // A destination status of the master's own accord, as after a change made elsewhere; without
    // an error text the master keeps the source and lock it reports.
    [[nodiscard]] bool SendStatus(uint32_t dstId, uint32_t srcId, bool locked,
                                  const std::string& errorText = {}, uint32_t failedSrcId = 0xFFFF);

    // Salvo Data (message 8) that reached the master unit: the salvos it carries are stored and
    // the whole table goes back as Salvo Data opening with its start marker (the salvos that
    // differ from a new table's), as a master reports its salvos after a change. False for other
    // messages.
    bool OnSalvoFrame(uint16_t msgId, const std::vector<uint8_t>& body,
                      std::vector<tcEmulatedFrame>& replies);

private:
    void Read();
    void Answer(const tcRouteRequest& request);
    void Fire(uint16_t salvo);

    const uint16_t m_systemId;
    QUdpSocket m_socket;
    std::vector<tcRouteRequest> m_requests;
    std::map<uint32_t, uint32_t> m_sources;
    std::map<uint32_t, bool> m_locks;
    std::string m_nextError;
    std::map<uint16_t, tcSalvo> m_salvos;
};
