#pragma once

#include "common/core/SignalRecords.h"
#include "common/core/TlvFields.h"
#include "common/core/TrellBlock.h"
#include "common/core/tcTrellInfo.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Datagrams on the announcement group: a 16-byte header of eight big-endian words, then a body of
// elements.

constexpr uint16_t kAnnounceMagic = 0x4B37; // the bytes 'K' '7'
constexpr size_t kAnnounceHeaderSize = 16;

enum teAnnounceType : uint16_t {
    kAnnConnectRequest = 10,
    kAnnDstStatus = 11,
    kAnnLockRequest = 12,
    kAnnTrellDelete = 15,
    kAnnPingCall = 16,
    kAnnTrellAnnounce = 17,
    kAnnSalvoFire = 33,
    kAnnSrcStatus = 42,
    kAnnTrellDelete2 = 96,
};

// Word 7 of everything the desktop program sends, and word 8 of its requests and of its ping call.
constexpr uint16_t kAnnWord7Gui = 0xFFFD;
constexpr uint16_t kAnnWord8Request = 0xFFFE;
constexpr uint16_t kAnnWord8PingCall = 0xFFFF;
// Word 8 of what a unit sends of its own accord, and of its packets that are handed on as status
// announcements.
constexpr uint16_t kAnnWord8Unit = 0xFFFF;
constexpr uint16_t kAnnWord8UnitStatus = 0xFFFD;
// System ids that address every system.
constexpr uint16_t kAnnAllSystems = 0xFFFF;

struct tcAnnounceHeader
{
    uint16_t magic = kAnnounceMagic;
    uint16_t checksum = 0;
    uint16_t headerLength = kAnnounceHeaderSize;
    uint16_t reserved = 0;
    uint16_t packetType = 0;
    uint16_t systemId = 0;
    uint16_t word7 = 0;
    uint16_t word8 = 0;

    // The sum of the seven other words.
    uint16_t ComputeChecksum() const;
    static tcAnnounceHeader For(uint16_t packetType, uint16_t systemId, uint16_t word7,
                                uint16_t word8);
    bool IsValid() const;

    void ToWire(uint8_t out[kAnnounceHeaderSize]) const;
    // False for a datagram shorter than the header.
    [[nodiscard]] static bool FromWire(const uint8_t* data, size_t size, tcAnnounceHeader& out);
};

// Header and body as one datagram.
std::vector<uint8_t> BuildAnnounce(const tcAnnounceHeader& header,
                                   const std::vector<uint8_t>& body);

namespace tcIddK7Gui {

struct tcDstStatus : tcTlvRecord<tcDstStatus>
{
    uint32_t dstId = 0xFFFF;
    uint32_t srcId = 0xFFFF;
    bool locked = false;
    bool alias = false;
    // Not empty when a requested connection failed: failedSrcId was asked for, srcId is still
    // connected.
    std::string errorText;
    uint32_t failedSrcId = 0xFFFF;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(17, self.dstId);
        v(16, self.srcId);
        v(28, self.locked);
        v(29, self.alias);
        v(258, self.errorText);
        v(259, self.failedSrcId);
    }
};

struct tcStreamRef
{
    uint32_t address = 0;
    uint8_t offset = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(69, self.address);
        v(71, self.offset);
    }
};

struct tcSrcStatus : tcTlvRecord<tcSrcStatus>
{
    uint32_t srcId = 0xFFFF;
    uint32_t dstId = 0xFFFF;
    bool alias = false;
    tcStreamRef stream0;
    tcStreamRef stream1;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(16, self.srcId);
        v(17, self.dstId);
        v(29, self.alias);
        tcStreamRef::Fields(self.stream0, v);
        v.Nested(336, self.stream1);
    }
};

struct tcTrellDelete : tcTlvRecord<tcTrellDelete>
{
    uint16_t unitId = 0;
    std::array<uint8_t, 6> mac{};

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(3, self.unitId);
        v(4, self.mac);
    }

    // -1 for an empty body or one without a well-formed unit id: such a datagram is ignored.
    int Decode(const uint8_t* body, size_t length);
};

struct tcPingCall : tcTlvRecord<tcPingCall>
{
    uint16_t unitId = 0;
    std::array<uint8_t, 6> mac{};
    uint16_t unitType = 0;
    std::string name;
    bool element197 = true;
    bool element129 = false;
    bool element281 = false;
    uint32_t element93 = 0;
    uint32_t element252 = 0;
    bool has252 = false;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(3, self.unitId);
        v(4, self.mac);
        v(61, self.unitType);
        v(83, self.name);
        v(197, self.element197);
        v(129, self.element129);
        v(281, self.element281);
        v(93, self.element93);
        v.Custom(
            252, self,
            [](const tcTlvElement& e, auto& call) {
                call.has252 = true;
                TlvRead(e, call.element252);
            },
            [](std::vector<uint8_t>& out, const auto& call) {
                if (call.has252)
                    TlvPutU32(out, 252, call.element252);
            });
    }
};

struct tcInfoEntry
{
    uint8_t element355 = 0;
    std::string element356;
    std::string element357;
    std::string element358;
    int16_t element363 = -1;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(355, self.element355);
        v(356, self.element356);
        v(357, self.element357);
        v(358, self.element358);
        v(363, self.element363);
    }
};

// A unit's announcement of itself and of its state.
struct tcTrellAnnounce : tcTlvRecord<tcTrellAnnounce>
{
    static constexpr size_t kMaxElement231 = 8;

    std::array<uint8_t, 6> mac{};
    uint16_t unitId = 0;
    std::string name = "????????";
    uint32_t ipAddress = 0;
    uint16_t element57 = 0;
    uint16_t element58 = 0;
    bool routeMaster = false;
    bool clockMaster = false;
    uint32_t element60 = 0;
    tcTrellInfo info;
    uint16_t element5 = 0xFFFF;
    uint16_t element194 = 0;
    uint8_t element196 = 0;
    uint8_t element210 = 0;
    uint8_t element217 = 0;
    uint8_t element218 = 0;
    uint32_t element32 = 0;
    uint8_t element229 = 0;
    uint8_t element230 = 4;
    // Only the values that arrived, at most kMaxElement231: element 229 may announce more, and
    // readers go by this list.
    std::vector<uint32_t> element231;
    uint32_t element278 = 0;
    uint32_t element279 = 0;
    uint16_t port = 0;
    uint8_t element292 = 0;
    uint32_t element360 = 0;
    std::vector<tcInfoEntry> infoEntries;
    tcOptBlob16 element372;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(4, self.mac);
        v(3, self.unitId);
        v(83, self.name);
        v(37, self.ipAddress);
        v(57, self.element57);
        v(58, self.element58);
        v(35, self.routeMaster);
        v(36, self.clockMaster);
        v(60, self.element60);
        TrellBlockFields(self.info, v);
        v(236, self.info.element236);
        v(5, self.element5);
        v(194, self.element194);
        v(196, self.element196);
        v(210, self.element210);
        v(217, self.element217);
        v(218, self.element218);
        v(32, self.element32);
        v(229, self.element229);
        v(230, self.element230);
        v.Repeated(231, self.element231, kMaxElement231);
        v(278, self.element278);
        v(279, self.element279);
        v(291, self.port);
        v(292, self.element292);
        v(360, self.element360);
        v.Entries(359, self.infoEntries);
        v.Custom(
            372, self.element372,
            [](const tcTlvElement& e, tcOptBlob16& id) {
                id.SetBytes(std::vector<uint8_t>(e.value, e.value + e.head.length));
            },
            [](std::vector<uint8_t>& out, const tcOptBlob16& id) {
                if (id.IsPresent())
                    TlvWrite(out, 372, id.ToBytes());
            });
    }

    // Back to the start values, lists emptied and the identifier absent, so that one record can
    // take the next announcement: decoding fills in only the elements that arrive.
    void Clear() { *this = tcTrellAnnounce(); }

    // Source and destination counts the unit did not announce take its type's defaults.
    int Decode(const uint8_t* body, size_t length);
};

struct tcConnectRequest : tcTlvRecord<tcConnectRequest>
{
    uint32_t dstId = 0xFFFF;
    uint32_t srcId = 0xFFFF; // 0xFFFF disconnects
    uint8_t element28 = 0;
    uint32_t element320 = 0;
    bool element321 = false;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(17, self.dstId);
        v(16, self.srcId);
        v(28, self.element28);
        v(320, self.element320);
        v(321, self.element321);
    }
};

struct tcLockRequest : tcTlvRecord<tcLockRequest>
{
    uint32_t dstId = 0xFFFF;
    bool lock = false;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(17, self.dstId);
        v(28, self.lock);
    }
};

struct tcSalvoFire : tcTlvRecord<tcSalvoFire>
{
    uint16_t salvo = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(62, self.salvo);
    }
};

} // namespace tcIddK7Gui
