#pragma once

#include "common/core/MessageCatalogue.h"
#include "gui/comm/tcSquareManager.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

// What the receive handler classes of the hub share: installing their members in the hub's
// dispatch table, and decoding a body into a fresh record.

template <class tHandlers>
using tcHandlerMember = void (tHandlers::*)(int trellId, const uint8_t* payload, int length);

// The handlers object must outlive the hub's table, as the hub's members do.
template <class tHandlers>
void InstallHandlers(tcSquareManager& hub, tHandlers& handlers,
                     std::initializer_list<std::pair<teMsgId, tcHandlerMember<tHandlers>>> table)
{
    for (const auto& [id, member] : table) {
        hub.SetHandler(
            id, [&handlers, member = member](int trellId, const uint8_t* payload, int length) {
                (handlers.*member)(trellId, payload, length);
            });
    }
}

// The body decoded into a record that starts from its defaults; what the body lacks keeps them.
// Only for records whose decoder cannot fail; the others are decoded where their failure is
// handled.
template <class tRecord>
tRecord Decoded(const uint8_t* payload, int length)
{
    tRecord record;
    (void)record.Decode(payload, static_cast<size_t>(std::max(length, 0)));
    return record;
}
