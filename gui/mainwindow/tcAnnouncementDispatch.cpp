/*
 * Routes each received body by its packet type to one of two topic classes, keeping no state of
 * its own and leaving the parsing to them.
 */
#include "gui/mainwindow/tcAnnouncementDispatch.h"

#include "common/core/AnnounceMessages.h"
#include "gui/mainwindow/tcRouteStatus.h"
#include "gui/mainwindow/tcUnitPresence.h"

#include <cstddef>

void tcAnnouncementDispatch::dispatch(uint16_t type, const uint8_t* data, int length) const
{
    // Stopped ahead of the casts to size_t below, where -1 would turn into a huge length.
    if (length < 0)
        return;
    switch (type) {
    case kAnnDstStatus:
        m_routes.process_dst_status(data, size_t(length));
        break;
    case kAnnSrcStatus:
        m_routes.process_src_status(data, size_t(length));
        break;
    case kAnnTrellDelete:
    case kAnnTrellDelete2:
        m_presence.process_trell_delete(data, length);
        break;
    case kAnnTrellAnnounce:
        m_presence.process_trell_announce(data, length);
        break;
    default:
        break;
    }
}

void tcAnnouncementDispatch::ping_call(const uint8_t* data, int length, uint16_t unitId) const
{
    m_presence.process_ping_call(data, length, unitId);
}
