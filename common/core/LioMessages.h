#pragma once

#include "common/core/SignalId.h"
#include "common/core/SignalRecords.h"
#include "common/core/TlvFields.h"
#include "common/core/tcLioFuncCatalog.h"
#include "common/core/tcSalvo.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

// The logic-control configuration that the units keep: the properties of the user LIO functions,
// the salvos, what each GPIO pin and surface button does, and the associated (triggered)
// connections. The whole-system configuration file stores the same bodies.

// A trigger route and the routes that follow it: whenever the trigger source is connected to the
// trigger destination, each associated connection is made as well.
struct tcAssociatedConnections
{
    uint32_t triggerDstId = kNoSignal;
    // 0xFFFF: the trigger is the disconnection of the destination.
    uint32_t triggerSrcId = kNoSignal;
    std::list<tcConnection> connections;

    template <class Self, class V>
    static void Fields(Self& self, V& v);
};

namespace tcIddK7Gui {

// The two forms of connections packed back to back into element 146, named by their size in
// bytes: destination and source ids, and in associated connection sets a lock-override byte
// after them.
enum class tePackedConn : uint8_t {
    kPair = 8,
    kWithLock = 9,
};

// Appends one connection per entry of the element, in value order. An element that does not
// hold a whole number of entries is malformed: nothing is appended and the result is false.
[[nodiscard]] bool UnpackConnections(const tcTlvElement& e, tePackedConn form,
                                     std::list<tcConnection>& out);
// Writes element 146 with every connection of the list.
void PackConnections(std::vector<uint8_t>& out, tePackedConn form,
                     const std::list<tcConnection>& connections);

template <tePackedConn Form, class List, class V>
void PackedConnectionsField(List& connections, V& v)
{
    v.Custom(
        146, connections,
        [](const tcTlvElement& e, std::list<tcConnection>& list) {
            return UnpackConnections(e, Form, list);
        },
        [](std::vector<uint8_t>& out, const std::list<tcConnection>& list) {
            PackConnections(out, Form, list);
        });
}

// One user LIO function. Entries start from these defaults and are kept only when all four
// elements arrived and the code is a user function.
struct tcLioDataEntry
{
    uint16_t code = 999;
    std::string name = "BitBucket";
    // What the line reads while nothing drives it: 0 low, 1 high, 2 last state.
    uint8_t unconnectedState = 0;
    bool shared = false;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(26, self.code);
        v(27, self.name);
        v(104, self.unconnectedState);
        v(105, self.shared);
    }

    static bool Keep(const tcLioDataEntry& entry, const tcTlvSeen& seen)
    {
        return seen.Has(26) && seen.Has(27) && seen.Has(104) && seen.Has(105) &&
               tcLioFuncCatalog::IsUserCode(entry.code);
    }
};

// "Lio Data", a chunked list.
struct tcLioData : tcTlvRecord<tcLioData>
{
    static constexpr tcChunkLayout kLayout{55, true, 53, 54};

    std::list<tcLioDataEntry> entries;
    // The body carried the opening marker; an encoder writes it only when set.
    bool firstChunk = false;
    // The body carried the closing marker.
    bool lastChunk = false;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v.Marker(kLayout.opening, self.firstChunk);
        v.Entries(kLayout.entry, self.entries, tcLioDataEntry::Keep);
        v.Marker(kLayout.closing, self.lastChunk);
    }

    // Writes as many entries from the front of the list as fit one body and returns how many are
    // left for the next body.
    size_t Encode(std::vector<uint8_t>& out) const;
};

// "Salvo Data", a chunked list of salvos.
struct tcSalvoData : tcTlvRecord<tcSalvoData>
{
    static constexpr tcChunkLayout kLayout{63, true, 65, 66};
    // Units refuse salvos with more connections than this.
    static constexpr size_t kMaxConnections = 128;

    std::list<tcSalvo> salvos;
    bool firstChunk = false;
    bool lastChunk = false;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v.Marker(kLayout.opening, self.firstChunk);
        v.Custom(kLayout.entry, self.salvos, DecodeSalvo, EncodeSalvos);
        v.Marker(kLayout.closing, self.lastChunk);
    }

    // Writes as many salvos from the front of the list as fit one body and returns how many are
    // left. A salvo with more than kMaxConnections connections is never sent: it counts as done,
    // so the series still ends with its closing marker, and it is counted in `refused` when given.
    size_t Encode(std::vector<uint8_t>& out, size_t* refused = nullptr) const;

private:
    // Appends the salvo of one container when its number and name arrived and the number is
    // below tcSalvo::kTableSize.
    static void DecodeSalvo(const tcTlvElement& e, std::list<tcSalvo>& salvos);
    // One salvo's own elements; false, with nothing written, for a salvo the units refuse.
    static bool EncodeSalvo(const tcSalvo& salvo, std::vector<uint8_t>& out);
    static void EncodeSalvos(std::vector<uint8_t>& out, const std::list<tcSalvo>& salvos);
};

// A processor preset that a pin takes. Presets of unit 0 are dropped.
struct tcPinPreset
{
    uint16_t unitId = 0;
    uint16_t processorInput = 0;
    uint16_t preset = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(3, self.unitId);
        v(21, self.processorInput);
        v(255, self.preset);
    }
};

// What one GPIO pin does, keyed by its circuit: a momentary connection, a salvo to fire and
// processor presets to take. A pin without its circuit is dropped.
struct tcPinEntry
{
    // Surface buttons only.
    uint8_t surfaceNumber = 0;
    uint16_t pinCircuit = kSigNoCircuit;
    bool element153 = false;
    bool element154 = false;
    uint32_t dstId = kNoSignal;
    uint32_t srcId = kNoSignal;
    uint16_t salvoNumber = 0xFFFF;
    std::list<tcPinPreset> presets;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(23, self.pinCircuit);
        v(153, self.element153);
        v(154, self.element154);
        v(17, self.dstId);
        v(16, self.srcId);
        v(62, self.salvoNumber);
        v.Entries(256, self.presets,
                  [](const tcPinPreset& preset, const tcTlvSeen&) { return preset.unitId != 0; });
    }

    static bool Keep(const tcPinEntry& pin, const tcTlvSeen&)
    {
        return pin.pinCircuit != kSigNoCircuit;
    }
};

// A spare button of a control surface: a pin entry that names its surface first.
struct tcSurfPinEntry : tcPinEntry
{
    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(246, self.surfaceNumber);
        tcPinEntry::Fields(self, v);
    }
};

// "GPIO Pin Config": the pins of one card, chunked.
struct tcGpioPinConfig : tcTlvRecord<tcGpioPinConfig>
{
    // Element 65 is not an empty marker here but a flag that every chunk carries.
    static constexpr tcChunkLayout kLayout{152, true, 65, 66};

    uint8_t card = kSigNoCard;
    // Set on the first chunk of a card: the receiver replaces that card's pins.
    bool firstChunk = false;
    std::list<tcPinEntry> pins;
    // The body carried the closing marker.
    bool lastChunk = false;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        HeadFields(self, v);
        v.Entries(kLayout.entry, self.pins, tcPinEntry::Keep);
        v.Marker(kLayout.closing, self.lastChunk);
    }

    // 0 when the card arrived as one byte, -1 otherwise; the pins are decoded either way.
    int Decode(const uint8_t* body, size_t length);
    // Writes the card, the first-chunk flag and as many pins from the front of the list as fit
    // one body, and returns how many pins are left.
    size_t Encode(std::vector<uint8_t>& out) const;

private:
    // The elements that open every chunk.
    template <class Self, class V>
    static void HeadFields(Self& self, V& v)
    {
        v(22, self.card);
        v(kLayout.opening, self.firstChunk);
    }
};

// "Surface Pin Config": the buttons of a unit's surfaces, chunked without markers.
struct tcSurfPinConfig : tcTlvChunkedRecord<tcSurfPinConfig>
{
    std::list<tcSurfPinEntry> pins;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v.Entries(152, self.pins, tcPinEntry::Keep);
    }
};

// "Assoc Conn List", a chunked list of associated connection sets. A set is kept when both
// trigger ids and a well-formed element 146 arrived.
struct tcAssocConnList : tcTlvRecord<tcAssocConnList>
{
    static constexpr tcChunkLayout kLayout{63, true, 65, 66};

    std::list<tcAssociatedConnections> sets;
    bool firstChunk = false;
    bool lastChunk = false;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v.Marker(kLayout.opening, self.firstChunk);
        v.Entries(kLayout.entry, self.sets,
                  [](const tcAssociatedConnections&, const tcTlvSeen& seen) {
                      return seen.Has(17) && seen.Has(16) && seen.Has(146);
                  });
        v.Marker(kLayout.closing, self.lastChunk);
    }

    size_t Encode(std::vector<uint8_t>& out) const;
};

// "Assoc Connects Add": one set, added to or replacing the set of the same trigger.
struct tcAssocConnAdd : tcTlvRecord<tcAssocConnAdd>
{
    tcAssociatedConnections set;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        tcAssociatedConnections::Fields(self.set, v);
    }
};

// "Assoc Connects Del": empties the connections of one trigger.
struct tcAssocConnDel : tcTlvRecord<tcAssocConnDel>
{
    uint32_t triggerDstId = kNoSignal;
    uint32_t triggerSrcId = kNoSignal;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(17, self.triggerDstId);
        v(16, self.triggerSrcId);
    }
};

} // namespace tcIddK7Gui

template <class Self, class V>
void tcAssociatedConnections::Fields(Self& self, V& v)
{
    v(17, self.triggerDstId);
    v(16, self.triggerSrcId);
    tcIddK7Gui::PackedConnectionsField<tcIddK7Gui::tePackedConn::kWithLock>(self.connections, v);
}
