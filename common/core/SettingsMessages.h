#pragma once

#include "common/core/TlvFields.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A unit's identity and network settings, the settings one unit keeps for the whole system, CPU
// redundancy, proxy links, alarms, and the plain commands (heartbeat, reboot, failover, remove).
// IPv4 addresses are 32-bit values whose most significant byte is the first number of the dotted
// form.

namespace tcIddK7Gui {

struct tcVersion : tcTlvRecord<tcVersion>
{
    std::string swVersion;
    std::string hwVersion;
    uint16_t element226 = 0;
    uint16_t element227 = 0;
    uint8_t element58 = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(33, self.swVersion);
        v(34, self.hwVersion);
        v(226, self.element226);
        v(227, self.element227);
        v(58, self.element58);
    }
};

struct tcNetInfo : tcTlvRecord<tcNetInfo>
{
    std::string name = "????????";
    uint32_t ipAddress = 0;
    uint32_t subnetMask = 0;
    uint32_t gateway = 0;
    uint8_t element198 = 255;
    uint8_t element199 = 255;
    uint8_t element242 = 255;
    uint8_t element243 = 255;
    uint8_t element245 = 0;
    uint16_t element254 = 0;
    bool element385 = false;
    bool element386 = false;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(83, self.name);
        v(37, self.ipAddress);
        v(84, self.subnetMask);
        v(85, self.gateway);
        v(198, self.element198);
        v(199, self.element199);
        v(242, self.element242);
        v(243, self.element243);
        v(245, self.element245);
        v(254, self.element254);
        v(385, self.element385);
        v(386, self.element386);
    }
};

// Keeps the link alive; the body is empty.
struct tcHeartbeat : tcTlvRecord<tcHeartbeat>
{
    template <class Self, class V>
    static void Fields(Self&, V&)
    {}
};

struct tcClockInfo : tcTlvRecord<tcClockInfo>
{
    uint16_t element86 = 0;
    uint16_t element87 = 0;
    uint8_t sampleFrequency = 44; // 44 for 44.1 kHz, 48 for 48 kHz
    uint8_t element260 = 0;
    uint8_t element262 = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(86, self.element86);
        v(87, self.element87);
        v(123, self.sampleFrequency);
        v(260, self.element260);
        v(262, self.element262);
    }
};

struct tcTimeStamp : tcTlvRecord<tcTimeStamp>
{
    uint8_t element124 = 0;
    uint8_t element125 = 0;
    uint8_t element126 = 0;
    uint8_t element127 = 0;
    uint8_t element128 = 0;
    uint8_t element93 = 0;
    bool element101 = false;
    uint32_t element102 = 0;
    uint16_t element103 = 0;
    std::string element222 = "N/A";

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(124, self.element124);
        v(125, self.element125);
        v(126, self.element126);
        v(127, self.element127);
        v(128, self.element128);
        v(93, self.element93);
        v(101, self.element101);
        v(102, self.element102);
        v(103, self.element103);
        v(222, self.element222);
    }
};

struct tcFpPasscode : tcTlvRecord<tcFpPasscode>
{
    uint8_t element131 = 0;
    uint8_t element132 = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(131, self.element131);
        v(132, self.element132);
    }
};

struct tcReboot : tcTlvRecord<tcReboot>
{
    bool element156 = false;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(156, self.element156);
    }
};

struct tcSnmpInfo : tcTlvRecord<tcSnmpInfo>
{
    uint32_t managerAddress = 0;
    std::string community;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(208, self.managerAddress);
        v(209, self.community);
    }
};

// A console command line to a unit, or the unit's console output back. The body is the text
// itself, not elements.
struct tcConsoleString
{
    std::string text;

    // Every byte of the body, NULs included, becomes the text. Always 0.
    int Decode(const uint8_t* body, size_t length);
    // Replaces `out` with the text and a closing NUL, cut so that the body fits one frame. Returns
    // how many characters were dropped.
    size_t Encode(std::vector<uint8_t>& out) const;
};

// The record keeps element 235 before 234, as the display settings are stored; the body carries
// them in element order.
struct tcDispSettings : tcTlvRecord<tcDispSettings>
{
    uint8_t element232 = 0;
    uint8_t element233 = 0;
    uint8_t element235 = 0;
    uint8_t element234 = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(232, self.element232);
        v(233, self.element233);
        v(234, self.element234);
        v(235, self.element235);
    }
};

struct tcRouteMasterInfo : tcTlvRecord<tcRouteMasterInfo>
{
    uint32_t rangeStart = 0; // first multicast address of the range
    uint32_t element264 = 0;
    uint32_t blocksAllowed = 0;
    uint32_t element266 = 0;
    uint32_t element267 = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(263, self.rangeStart);
        v(264, self.element264);
        v(265, self.blocksAllowed);
        v(266, self.element266);
        v(267, self.element267);
    }
};

struct tcRouteMasterSetInfo : tcTlvRecord<tcRouteMasterSetInfo>
{
    uint32_t rangeStart = 0;
    uint32_t blocksAllowed = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(263, self.rangeStart);
        v(265, self.blocksAllowed);
    }
};

struct tcTrellRemove : tcTlvRecord<tcTrellRemove>
{
    uint16_t unitId = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(3, self.unitId);
    }
};

struct tcCpuActive : tcTlvRecord<tcCpuActive>
{
    uint8_t cpuActive = 0;
    uint32_t backupAddress = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(282, self.cpuActive);
        v(284, self.backupAddress);
    }
};

struct tcCpuSpare : tcTlvRecord<tcCpuSpare>
{
    bool cpuSpare = false;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(283, self.cpuSpare);
    }
};

struct tcClockMasterStatus : tcTlvRecord<tcClockMasterStatus>
{
    bool element217 = false;
    // Taken only from an element of exactly 8 bytes; one of another length changes nothing.
    std::array<uint8_t, 8> clockIdentity{};

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(217, self.element217);
        v(261, self.clockIdentity);
    }
};

struct tcProxyServerInfo : tcTlvRecord<tcProxyServerInfo>
{
    uint16_t port = 0;
    // Empty when the element's length is not a multiple of 4.
    std::vector<uint32_t> clientAddresses;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(291, self.port);
        v(294, self.clientAddresses);
    }
};

struct tcProxyClientInfo : tcTlvRecord<tcProxyClientInfo>
{
    bool connected = false;
    uint32_t serverAddress = 0;
    uint16_t unitId = 0;
    uint16_t port = 0;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(295, self.connected);
        v(293, self.serverAddress);
        v(3, self.unitId);
        v(291, self.port);
    }
};

struct tcUpdatePaths : tcTlvRecord<tcUpdatePaths>
{
    std::string element341;
    std::string element342;
    std::string element343;
    std::string element344;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(341, self.element341);
        v(342, self.element342);
        v(343, self.element343);
        v(344, self.element344);
    }
};

struct tcCpuFailover : tcTlvRecord<tcCpuFailover>
{
    bool element345 = false;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(345, self.element345);
    }
};

struct tcAlarmStatus : tcTlvRecord<tcAlarmStatus>
{
    uint8_t element382 = 1;
    bool element383 = true;
    bool element384 = true;
    bool element387 = false;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(382, self.element382);
        v(383, self.element383);
        v(384, self.element384);
        v(387, self.element387);
    }
};

struct tcRxBuffering : tcTlvRecord<tcRxBuffering>
{
    uint16_t buffering = 100;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v(389, self.buffering);
    }
};

} // namespace tcIddK7Gui
