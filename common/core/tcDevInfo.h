#pragma once

#include "common/core/tcDynArray.h"
#include "common/core/tcString.h"

#include <cstddef>
#include <cstdint>

namespace IddTlnxLocator {

// Element tags of the device record and of the message bodies that carry it.
enum teDevInfoTag : uint8_t {
    kTagAddressBlock = 1, // MAC, ipaddr, netmask, gateway: 18 bytes, read only
    kTagName = 2,
    kTagLocation = 3,
    kTagHostData = 5,
    kTagCategory = 6,
    kTagVendor = 7,
    kTagProduct = 8,
    kTagComponent = 9,
    kTagSw = 10,
    kTagHw = 11,
    kTagDetail = 14,
    kTagCrc = 15,
    kTagReboot = 16,
    kTagMac = 17,
    kTagIpAddr = 18,
    kTagNetmask = 19,
    kTagGateway = 20,
    kTagMacWritable = 21,
    kTagIpWritableMask = 22,
    kTagStringWritableMask = 23,
    kTagWritableDetail = 24,
    kTagOldCrc = 25,
    kTagReplyPort = 32
};

// Indexes of the IP entries.
enum teIpIndex : int {
    kIpAddr = 0,
    kIpNetmask = 1,
    kIpGateway = 2,
    kIpCount = 3
};

// Indexes of the string entries.
enum teStringIndex : int {
    kStrHostData = 0,
    kStrName = 1,
    kStrLocation = 2,
    kStrCategory = 3,
    kStrVendor = 4,
    kStrProduct = 5,
    kStrComponent = 6,
    kStrSw = 7,
    kStrHw = 8,
    kStrCount = 9
};

// Longest text a string entry keeps.
constexpr int32_t kDefaultStringMax = 31;

// An IPv4 setting; the address is in host order, first octet most significant.
struct tcIpEntry
{
    uint32_t address = 0;
    uint8_t present = 0;
    uint8_t writable = 0;
};

struct tcStringEntry
{
    tcString text;
    uint8_t present = 0;
    int32_t maxLength = kDefaultStringMax;
    uint8_t writable = 0;
};

// A free key/value pair that a unit reports about itself.
struct tcDetail
{
    tcString key;
    tcString value;
    uint8_t writable = 0;
};

// The identity record a unit reports through the locator and the program sends back to change or
// command it. A copyable value; every writer but the writable masks keeps the record CRC current,
// which (with the sender's address) names one record in the device list. Readers given an index
// outside the arrays yield 0, false or the empty text.
class tcDevInfo
{
public:
    tcDevInfo();

    // Empties addresses, texts, reboot and details. The writable flags of the string entries and
    // of the MAC stay, as a unit's editable fields do not change with its values.
    void Clear();
    // Zeroes the MAC and every IP entry, writable flags included.
    void ClearAddresses();

    [[nodiscard]] uint32_t GetCrc() const { return m_crc; }
    // Six bytes, byte 0 first.
    [[nodiscard]] const uint8_t* GetMac() const { return m_mac; }
    [[nodiscard]] bool HasMac() const { return m_macPresent != 0; }
    [[nodiscard]] bool IsMacWritable() const { return m_macWritable != 0; }
    // "00:1F:44:47:AB:CD": upper-case, the form that lookups by MAC compare exactly.
    [[nodiscard]] tcString GetMacText() const;

    [[nodiscard]] uint32_t GetIp(int index) const;
    [[nodiscard]] bool IsIpSet(int index) const;
    [[nodiscard]] bool IsIpWritable(int index) const;

    [[nodiscard]] tcString GetString(int index) const;
    [[nodiscard]] bool IsStringSet(int index) const;
    [[nodiscard]] bool IsStringWritable(int index) const;
    [[nodiscard]] tcString GetHostData() const { return GetString(kStrHostData); }
    [[nodiscard]] tcString GetName() const { return GetString(kStrName); }
    [[nodiscard]] tcString GetLocation() const { return GetString(kStrLocation); }
    [[nodiscard]] tcString GetCategory() const { return GetString(kStrCategory); }
    [[nodiscard]] tcString GetVendor() const { return GetString(kStrVendor); }
    [[nodiscard]] tcString GetProduct() const { return GetString(kStrProduct); }
    [[nodiscard]] tcString GetComponent() const { return GetString(kStrComponent); }
    [[nodiscard]] tcString GetSw() const { return GetString(kStrSw); }
    [[nodiscard]] tcString GetHw() const { return GetString(kStrHw); }

    [[nodiscard]] uint8_t GetReboot() const { return m_reboot; }
    [[nodiscard]] bool HasReboot() const { return m_rebootPresent != 0; }

    // Keys compare exactly, case included; the first detail with the key answers.
    [[nodiscard]] tcString GetDetail(const tcString& key) const;
    [[nodiscard]] bool HasDetail(const tcString& key) const;
    [[nodiscard]] bool IsDetailWritable(const tcString& key) const;
    // Every detail in arrival order.
    [[nodiscard]] const tcDynArray<tcDetail>& GetDetails() const { return m_details; }

    // Writers that keep the record CRC current.
    // `mac` points to six bytes; null sets the zero MAC. Either way the MAC counts as given.
    void SetMac(const uint8_t* mac);
    // An index outside the entries does nothing.
    void SetIp(int index, uint32_t address);
    void SetIpAddr(uint32_t address) { SetIp(kIpAddr, address); }
    void SetNetmask(uint32_t address) { SetIp(kIpNetmask, address); }
    void SetGateway(uint32_t address) { SetIp(kIpGateway, address); }
    // Marks the entry present and keeps at most its maximum length of characters.
    void SetString(int index, const tcString& text);
    void SetHostData(const tcString& text) { SetString(kStrHostData, text); }
    void SetName(const tcString& text) { SetString(kStrName, text); }
    void SetLocation(const tcString& text) { SetString(kStrLocation, text); }
    void SetCategory(const tcString& text) { SetString(kStrCategory, text); }
    void SetVendor(const tcString& text) { SetString(kStrVendor, text); }
    void SetProduct(const tcString& text) { SetString(kStrProduct, text); }
    void SetComponent(const tcString& text) { SetString(kStrComponent, text); }
    void SetSw(const tcString& text) { SetString(kStrSw, text); }
    void SetHw(const tcString& text) { SetString(kStrHw, text); }
    void SetReboot(uint8_t value);
    // Appends a read-only detail and returns the new number of details.
    int32_t AddDetail(const tcString& key, const tcString& value);
    // Appends a detail that the program may change, as a unit lists it in its own record.
    void AddWritableDetail(const tcString& key, const tcString& value);
    // Replaces the value of the first detail with the key, keeping its writable flag, or appends
    // a read-only detail.
    void SetDetail(const tcString& key, const tcString& value);

    // Set the writable flag of every entry whose bit is set (bit i for entry i) and never clear
    // one. The record CRC is left alone: these run while a record is decoded.
    void SetIpWritableMask(uint32_t mask);
    void SetStringWritableMask(uint32_t mask);

    // CRC-32 over the whole record but its CRC field.
    [[nodiscard]] uint32_t ComputeCrc() const;
    // CRC-32 over MAC text, sw, hw, ipaddr and name: what factory-reset commands quote.
    [[nodiscard]] uint32_t IdentityCrc() const;

    // Appends the record's elements to `out` without emptying it first.
    void Encode(tcDynArray<uint8_t>& out) const;
    // Replaces the record with the one in the payload. Elements it does not know are skipped, and
    // an element that does not have its expected shape yields the empty or zero value. Returns 1
    // when an address block of a length other than 18 came, else 0. When `oldCrc` is given it is
    // set to 0 and then takes the value of each old-CRC element.
    [[nodiscard]] int Decode(const uint8_t* data, size_t length, uint32_t* oldCrc = nullptr);

private:
    void UpdateCrc() { m_crc = ComputeCrc(); }
    void AppendDetail(const tcString& key, const tcString& value, uint8_t writable);
    // Index of the first detail with the key, or -1.
    [[nodiscard]] int32_t FindDetail(const tcString& key) const;
    // Takes MAC and addresses from an 18-byte block; any other length leaves them cleared.
    [[nodiscard]] bool SetAddressBlock(const uint8_t* value, size_t length);

    uint32_t m_crc = 0;
    tcDynArray<tcIpEntry> m_ips;
    tcDynArray<tcStringEntry> m_strings;
    uint8_t m_mac[6] = {};
    uint8_t m_macWritable = 0;
    tcDynArray<tcDetail> m_details;
    uint8_t m_reboot = 0;
    uint8_t m_macPresent = 0;
    uint8_t m_rebootPresent = 0;
};

// The record as text lines for the log: up to six lines of items, then one line per detail.
[[nodiscard]] tcDynArray<tcString> DumpLocatorDevInfo(const tcDevInfo& record);

} // namespace IddTlnxLocator
