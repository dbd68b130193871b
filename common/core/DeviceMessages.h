#pragma once

#include "common/core/TlvFields.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What is attached to a unit and how its signals are offered: peripheral and AES67 devices,
// automation connections, control surfaces, cards, wires, processor names, visibility, stream
// translators, the listen monitor and the clip player. IPv4 addresses are 32-bit values whose most
// significant byte is the first number of the dotted form.

// One peripheral device of another maker.
struct tcPeripheralInfo
{
    uint32_t ipAddress = 0;
    uint16_t port = 0;
    uint8_t deviceNumber = 0;
    bool connected = false;
    std::string name;
    std::string vendor;
    std::string product;
    uint8_t element246 = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(188, self.ipAddress);
        v(189, self.port);
        v(190, self.deviceNumber);
        v(191, self.connected);
        v(185, self.name);
        v(186, self.vendor);
        v(187, self.product);
        v(246, self.element246);
    }
};

// One control surface connected to a unit.
struct tcSurfaceInfo
{
    uint32_t surfaceId = 0;
    uint32_t ipAddress = 0; // 0 while the surface is offline
    std::string name;
    std::string type;
    std::string swVersion;
    std::string hwVersion;
    uint16_t spares = 0;
    uint8_t faders = 0;
    std::string message;
    uint8_t status = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(190, self.surfaceId);
        v(188, self.ipAddress);
        v(185, self.name);
        v(187, self.type);
        v(33, self.swVersion);
        v(34, self.hwVersion);
        v(58, self.spares);
        v(57, self.faders);
        v(253, self.message);
        v(285, self.status);
    }
};

// One LIO or audio wire of a unit.
struct tcWireEntry
{
    uint8_t card = 255;
    uint16_t circuit = 0xFFFF;
    std::string group = "N/A";
    std::string name;
    uint16_t function = 0;
    uint8_t direction = 0; // 1 input only, 2 output only, any other value either

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(22, self.card);
        v(23, self.circuit);
        v(211, self.group);
        v(27, self.name);
        v(26, self.function);
        v(24, self.direction);
    }
};

// One connection of the automation control interface.
struct tcOrqConn
{
    uint32_t id = 0;
    uint32_t ipAddress = 0;
    uint16_t subscriptions = 0;
    std::string name;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(190, self.id);
        v(188, self.ipAddress);
        v(57, self.subscriptions);
        v(185, self.name);
    }
};

namespace tcIddK7Gui {

// Which sources one destination may be routed from.
struct tcVisibility : tcTlvRecord<tcVisibility>
{
    uint32_t dstId = 0xFFFF;
    std::vector<uint32_t> visibleSrcIds;
    std::vector<uint32_t> notVisibleSrcIds;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(17, self.dstId);
        v(150, self.visibleSrcIds);
        v(151, self.notVisibleSrcIds);
    }

    void Clear() { *this = tcVisibility{}; }

    // Writes the whole body, and returns -1 when it cannot go out in one frame: 15000 bytes or
    // more, or an id array too long for its element (the writer leaves such an array out); else 0.
    [[nodiscard]] int Encode(std::vector<uint8_t>& out) const;
};

struct tcPeripheralAdd : tcTlvRecord<tcPeripheralAdd>
{
    uint32_t ipAddress = 0;
    uint16_t port = 0;
    std::string name;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(188, self.ipAddress);
        v(189, self.port);
        v(185, self.name);
    }
};

// Chunked without markers: Encode returns the devices still to be sent.
struct tcPeripheralList : tcTlvChunkedRecord<tcPeripheralList>
{
    std::vector<tcPeripheralInfo> devices;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v.Entries(179, self.devices);
    }
};

// "Peripheral Del", and "Delete AES67 Device", which names its device the same way.
struct tcPeripheralDel : tcTlvRecord<tcPeripheralDel>
{
    uint8_t deviceNumber = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(190, self.deviceNumber);
    }
};

// "LIO Wires" and "Audio Wires".
struct tcWireList : tcTlvRecord<tcWireList>
{
    // A message without the flag starts the list anew.
    bool begin = true;
    std::vector<tcWireEntry> wires;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(6, self.begin);
        v.Entries(179, self.wires);
    }
};

struct tcSDPlayCtl : tcTlvRecord<tcSDPlayCtl>
{
    enum teSDPlayBackControl : uint8_t {
        kPlayTrack = 1,
        kStop = 2,
        kPlayNext = 3,
        kRefresh = 4,
    };

    teSDPlayBackControl command{};
    uint16_t track = 0; // counted from 1
    bool preserveState = false;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v.Narrow(215, self.command, uint8_t{});
        v(240, self.track);
        v(340, self.preserveState);
    }
};

// The stream a unit offers the listen monitor for a source.
struct tcListenResponse : tcTlvRecord<tcListenResponse>
{
    uint32_t srcId = 0xFFFF;
    uint32_t streamAddress = 0;
    uint8_t streamOffset = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(16, self.srcId);
        v(69, self.streamAddress);
        v(71, self.streamOffset);
    }
};

struct tcAES67DevAdd : tcTlvRecord<tcAES67DevAdd>
{
    uint32_t ipAddress = 0;
    std::string name;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(188, self.ipAddress);
        v(185, self.name);
    }
};

struct tcAES67Info : tcTlvRecord<tcAES67Info>
{
    uint8_t deviceNumber = 0;
    uint32_t ipAddress = 0;
    std::string name;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(190, self.deviceNumber);
        v(188, self.ipAddress);
        v(185, self.name);
    }
};

struct tcClipPlayerStatus : tcTlvRecord<tcClipPlayerStatus>
{
    bool initialised = false;
    uint32_t capacity = 0;  // bytes
    uint32_t freeSpace = 0; // bytes
    uint16_t track = 0;     // counted from 1; 0 for none
    uint8_t state = 0;      // 2 stopped, 3 playing, 4 error
    bool preserveState = false;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(225, self.initialised);
        v(237, self.capacity);
        v(239, self.freeSpace);
        v(240, self.track);
        v(241, self.state);
        v(340, self.preserveState);
    }
};

// A connection counts only when it names its subscriptions or its address.
struct tcOrqConnList : tcTlvRecord<tcOrqConnList>
{
    std::vector<tcOrqConn> connections;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v.Entries(228, self.connections, [](const tcOrqConn&, const tcTlvSeen& seen) {
            return seen.Has(57) || seen.Has(188);
        });
    }
};

// A surface counts only when it gives its address.
struct tcSurfaceList : tcTlvRecord<tcSurfaceList>
{
    std::vector<tcSurfaceInfo> surfaces;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v.Entries(247, self.surfaces,
                  [](const tcSurfaceInfo&, const tcTlvSeen& seen) { return seen.Has(188); });
    }
};

// "AP Input Names" and "AP Preset Names": the audio processor's names, numbered from 0 in arrival
// order. Each names block holds NUL-ended names; several blocks add to one list.
struct tcApNameList : tcTlvRecord<tcApNameList>
{
    // Set by the mere presence of its element, whatever the element holds.
    bool begin = false;
    std::vector<std::string> names;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v.Custom(
            6, self.begin, [](const tcTlvElement&, bool& begin) { begin = true; },
            [](std::vector<uint8_t>& out, bool begin) {
                if (begin)
                    TlvPutBlob(out, 6, nullptr, 0);
            });
        v.Custom(256, self.names, AppendNames, PutNames);
    }

    void Clear() { names.clear(); }

private:
    static void AppendNames(const tcTlvElement& e, std::vector<std::string>& names);
    static void PutNames(std::vector<uint8_t>& out, const std::vector<std::string>& names);
};

// One card of a unit, known by its location.
struct tcRQXInfo : tcTlvRecord<tcRQXInfo>
{
    std::string location;
    uint32_t ipAddress = 0;
    std::array<uint8_t, 6> mac{};
    uint16_t igmpRate = 0; // seconds
    uint8_t element381 = 0;
    uint8_t element382 = 0;
    bool element383 = false;
    bool element384 = false;
    bool statusOn = false;
    std::string state;
    std::string hwVersion;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(268, self.location);
        v(37, self.ipAddress);
        v(4, self.mac);
        v(269, self.igmpRate);
        v(381, self.element381);
        v(382, self.element382);
        v(383, self.element383);
        v(384, self.element384);
        v(270, self.statusOn);
        v(271, self.state);
        v(280, self.hwVersion);
    }
};

// An empty location removes every card of the unit.
struct tcRQXDelete : tcTlvRecord<tcRQXDelete>
{
    std::string location;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(268, self.location);
    }
};

struct tcStreamTransformInfo : tcTlvRecord<tcStreamTransformInfo>
{
    uint16_t translatorsAvailable = 0;
    uint16_t translatorsInUse = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(338, self.translatorsAvailable);
        v(339, self.translatorsInUse);
    }
};

// Free text a unit keeps for one of its wires.
struct tcWireInfoEntry
{
    uint8_t card = 255;
    uint16_t circuit = 0xFFFF;
    std::string text;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(351, self.card);
        v(352, self.circuit);
        v(353, self.text);
    }
};

// "Wire Info Dst" and "Wire Info Src", chunked between an opening and a closing marker.
struct tcWireInfo : tcTlvRecord<tcWireInfo>
{
    bool firstChunk = false;
    bool lastChunk = false;
    bool replace = false; // the stored texts are dropped rather than merged with these
    std::vector<tcWireInfoEntry> entries;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v.Marker(348, self.firstChunk);
        v(350, self.replace);
        v.Entries(354, self.entries);
        v.Marker(349, self.lastChunk);
    }
};

// The system's default AES67 visibility.
struct tcDefAES67Visible : tcTlvRecord<tcDefAES67Visible>
{
    bool element379 = false;
    bool element380 = false;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(379, self.element379);
        v(380, self.element380);
    }
};

struct tcAES67VisEntry
{
    uint32_t signalId = 0xFFFF;
    bool visible = false;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(377, self.signalId);
        v(378, self.visible);
    }
};

// "Src Signals Aes67 Visible" and "Dst Signals Aes67 Visible", chunked between an opening and a
// closing marker; the replace-all flag leads the first chunk only. Entries without a signal id are
// dropped on reading.
struct tcAES67Visible : tcTlvRecord<tcAES67Visible>
{
    static constexpr uint16_t kElemReplaceAll = 373;
    static constexpr tcChunkLayout kLayout{376, true, 374, 375};

    bool replaceAll = false;
    // Also the opening marker: the encoder writes the flag and the marker only when it is set.
    bool firstChunk = false;
    bool lastChunk = false;
    std::vector<tcAES67VisEntry> entries;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(kElemReplaceAll, self.replaceAll);
        v.Marker(kLayout.opening, self.firstChunk);
        v.Entries(kLayout.entry, self.entries, [](const tcAES67VisEntry& entry, const tcTlvSeen&) {
            return entry.signalId != 0xFFFF;
        });
        v.Marker(kLayout.closing, self.lastChunk);
    }

    // Writes as many entries from the front of the list as fit one body and returns how many are
    // left for the next body; the closing marker follows the last entry of the list.
    size_t Encode(std::vector<uint8_t>& out) const;
};

} // namespace tcIddK7Gui
