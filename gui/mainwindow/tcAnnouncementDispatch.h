#pragma once

#include <cstdint>

class tcRouteStatus;
class tcUnitPresence;

// The bodies of the announcement group's datagrams, by packet type, to the topic class that reads
// each: the destinations' and sources' status to the route status, the units' announcements,
// deletions and ping calls to their presence; other types are ignored. The window's receiver
// slots own the bodies and hand them in. GUI thread only; both topic classes outlive it.
class tcAnnouncementDispatch
{
public:
    tcAnnouncementDispatch(tcRouteStatus& routes, tcUnitPresence& presence)
        : m_routes(routes), m_presence(presence)
    {}

    // `length` bytes at `data`; nothing for a negative length.
    void dispatch(uint16_t type, const uint8_t* data, int length) const;
    void ping_call(const uint8_t* data, int length, uint16_t unitId) const;

private:
    tcRouteStatus& m_routes;
    tcUnitPresence& m_presence;
};
