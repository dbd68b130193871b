#pragma once

#include <QObject>
#include <QUdpSocket>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A route or lock request the route master heard on the announcement group.
struct tcRouteRequest
{
    uint16_t type = 0; // 10 connect, 12 lock
    uint32_t dstId = 0xFFFF;
    uint32_t srcId = 0xFFFF; // connect requests
    bool lock = false;       // lock requests
};

// Plays the system's route master on 238.38.38.38:52000 over the loopback card: each connect or
// lock request of the desktop program is answered there with a destination status (type 11), as
// the unit that is route master does. It keeps each destination's source and lock; a locked
// destination refuses connects with "Locked". Lives on the unit emulator's thread.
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

private:
    void Read();
    void Answer(const tcRouteRequest& request);

    const uint16_t m_systemId;
    QUdpSocket m_socket;
    std::vector<tcRouteRequest> m_requests;
    std::map<uint32_t, uint32_t> m_sources;
    std::map<uint32_t, bool> m_locks;
    std::string m_nextError;
};
