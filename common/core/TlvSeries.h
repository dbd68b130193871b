#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

template <class tRecord, class = void>
struct tcHasFirstChunk : std::false_type
{};
template <class tRecord>
struct tcHasFirstChunk<tRecord, std::void_t<decltype(std::declval<tRecord&>().firstChunk)>>
    : std::true_type
{};

// Cuts a list record into the bodies of its series, first to last, as its encoder chunks them; a
// first-chunk flag the caller set goes with the first body only. Returns how many entries the
// bodies carry as a unit's decoder reads them, so that an entry the encoder had to leave out (too
// large for any body) or one the unit would drop shows as missing.
template <class tRecord, class tList>
size_t EncodeSeries(tRecord record, tList tRecord::*list, std::vector<std::vector<uint8_t>>& bodies)
{
    size_t carried = 0;
    for (;;) {
        std::vector<uint8_t> body;
        const size_t remaining = record.Encode(body);
        tRecord check;
        static_cast<void>(check.Decode(body.data(), body.size()));
        carried += (check.*list).size();
        bodies.push_back(std::move(body));
        auto& entries = record.*list;
        // Each body takes at least one entry, written or left out; a body that took none would
        // repeat for ever.
        if (remaining == 0 || remaining >= entries.size())
            return carried;
        entries.erase(entries.begin(), std::next(entries.begin(), static_cast<std::ptrdiff_t>(
                                                                      entries.size() - remaining)));
        if constexpr (tcHasFirstChunk<tRecord>::value)
            record.firstChunk = false;
    }
}
