#pragma once

#include "common/core/TlvFields.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The decoders take what they can from any body and leave the rest at its defaults. A caller that
// must take a body whole or not at all (a status that would otherwise change state from half a
// datagram) asks TlvBodyIsWhole first: every element fits what holds it, at every depth the record
// reads, and every element the record lists has the shape of its field. Unknown elements are
// allowed, as the decoders skip them.
//
// The check knows the plain fields and nested records; a record that uses another kind of field
// does not compile against it until that kind is added here.

template <class R>
[[nodiscard]] bool TlvBodyIsWhole(const uint8_t* body, size_t length, std::string& reason,
                                  int depth = 0);

// Runs one element past the field that lists its type, as the decoder hands it.
class tcTlvWholeCheck : public tcTlvElementTaker
{
public:
    tcTlvWholeCheck(const tcTlvElement& element, std::string& reason)
        : tcTlvElementTaker(element), m_reason(reason)
    {}

    bool Whole() const { return m_whole; }

    template <class T>
    void operator()(uint16_t type, const T&)
    {
        T value{};
        if (Take(type) && !TlvRead(m_e, value)) {
            m_whole = false;
            m_reason = "element " + std::to_string(type) + " of " +
                       std::to_string(m_e.head.length) + " bytes is not what its field holds";
        }
    }

    template <class R>
    void Nested(uint16_t type, const R&)
    {
        if (Take(type))
            m_whole = TlvBodyIsWhole<R>(m_e.value, m_e.head.length, m_reason, m_e.depth + 1);
    }

private:
    std::string& m_reason;
    bool m_whole = true;
};

template <class R>
bool TlvBodyIsWhole(const uint8_t* body, size_t length, std::string& reason, int depth)
{
    bool whole = true;
    const R shape{};
    const tcTlvWalkResult walk = TlvWalk(
        body, length,
        [&](const tcTlvElement& e) {
            tcTlvWholeCheck check(e, reason);
            if (whole) {
                R::Fields(shape, check);
                whole = check.Whole();
            }
            return check.Handled();
        },
        depth);
    if (walk.tooDeep) {
        reason = "elements nest deeper than " + std::to_string(kTlvMaxDepth) + " levels";
        return false;
    }
    if (walk.truncated) {
        reason = depth == 0 ? "an element runs past the end of the body"
                            : "an element runs past the end of its container";
        return false;
    }
    return whole;
}
