/*
 * Keeps the record with which a device describes itself (MAC, IP addresses, strings, reboot flag
 * and key/value details), converts it to and from tagged elements and renders it as text lines.
 * Two tables tie each string and IP index to its tag and dump name, so Encode, Decode and the dump
 * share one numbering. Setters of single values mark them present and call UpdateCrc; Encode sends
 * what is present, then the writable masks and the stored CRC. Decode starts from a fresh record
 * and feeds the elements through the same setters, so a received CRC survives only if it follows
 * them.
 */
#include "common/core/tcDevInfo.h"

#include "common/core/ByteCodec.h"
#include "common/core/Crc.h"
#include "common/core/TextHelpers.h"
#include "common/core/tcLocatorFrame.h"

#include <cstring>

namespace IddTlnxLocator {

namespace {

struct tcFieldName
{
    uint8_t tag;
    const char* key; // as the text dump names it
};

// Indexed by teStringIndex.
constexpr tcFieldName kStringFields[kStrCount] = {
    {kTagHostData, "host_data"},  {kTagName, "name"},     {kTagLocation, "location"},
    {kTagCategory, "category"},   {kTagVendor, "vendor"}, {kTagProduct, "product"},
    {kTagComponent, "component"}, {kTagSw, "sw"},         {kTagHw, "hw"}};

// Indexed by teIpIndex.
constexpr tcFieldName kIpFields[kIpCount] = {
    {kTagIpAddr, "ipaddr"}, {kTagNetmask, "netmask"}, {kTagGateway, "gateway"}};

// The order in which the encoder writes the strings and the record CRC takes them: host data,
// entry 0, comes last.
constexpr int kStringWireOrder[kStrCount] = {kStrName,   kStrLocation, kStrCategory,
                                             kStrVendor, kStrProduct,  kStrComponent,
                                             kStrSw,     kStrHw,       kStrHostData};

// A 6-byte MAC and three 4-byte addresses: 6 + 3 * 4 = 18.
constexpr size_t kAddressBlockSize = 18;

// The index found in the table is also the entry's index in m_strings, so Decode passes it
// straight to SetString; -1 sends Decode on to the other kinds of element.
int StringIndexOfTag(uint8_t tag)
{
    for (int i = 0; i < kStrCount; ++i) {
        if (kStringFields[i].tag == tag)
            return i;
    }
    return -1;
}

int IpIndexOfTag(uint8_t tag)
{
    for (int i = 0; i < kIpCount; ++i) {
        if (kIpFields[i].tag == tag)
            return i;
    }
    return -1;
}

// Bounds check behind the getters: a bad index, including the -1 that FindDetail returns for an
// unknown key, gives null, which the callers turn into an empty result.
template <typename T>
const T* At(const tcDynArray<T>& array, int index)
{
    return index >= 0 && index < array.count ? &array.data[index] : nullptr;
}

template <typename T>
T* At(tcDynArray<T>& array, int index)
{
    return index >= 0 && index < array.count ? &array.data[index] : nullptr;
}

// Entry i becomes bit i: with entries 0 and 2 writable the mask is 1 + 4 = 5. The loop stops at 32
// because shifting a 32-bit value further is undefined.
template <typename T>
uint32_t WritableMask(const tcDynArray<T>& array)
{
    uint32_t mask = 0;
    for (int32_t i = 0; i < array.count && i < 32; ++i) {
        if (array.data[i].writable)
            mask |= 1u << i;
    }
    return mask;
}

// Adds flags and never clears one: mask 2 makes entry 1 writable and leaves an already writable
// entry 0 as it was.
template <typename T>
void MarkWritable(tcDynArray<T>& array, uint32_t mask)
{
    for (int32_t i = 0; i < array.count && i < 32; ++i) {
        if (mask & (1u << i))
            array.data[i].writable = 1;
    }
}

} // namespace

tcDevInfo::tcDevInfo()
{
    // The arrays get their sizes before Clear, whose loops run over their counts. SetAddressBlock
    // relies on these sizes too, as it indexes the IP entries without a check.
    m_ips.SetSize(kIpCount);
    m_strings.SetSize(kStrCount);
    Clear();
}

// Strings lose their text and presence but keep their writable flag and maxLength, so a cleared
// record can still differ from a new one.
void tcDevInfo::Clear()
{
    ClearAddresses();
    for (int32_t i = 0; i < m_strings.count; ++i) {
        m_strings.data[i].text = "";
        m_strings.data[i].present = 0;
    }
    m_reboot = 0;
    m_rebootPresent = 0;
    m_details.Free();
    UpdateCrc();
}

void tcDevInfo::ClearAddresses()
{
    std::memset(m_mac, 0, sizeof m_mac);
    m_macPresent = 0;
    // Replacing the whole entry resets its writable flag along with the address; m_macWritable is
    // left alone.
    for (int32_t i = 0; i < m_ips.count; ++i)
        m_ips.data[i] = tcIpEntry();
    UpdateCrc();
}

tcString tcDevInfo::GetMacText() const
{
    return tcString(MacToStr(m_mac));
}

// An index out of range gives 0, which a stored address may also be; IsIpSet tells the two apart.
uint32_t tcDevInfo::GetIp(int index) const
{
    const tcIpEntry* entry = At(m_ips, index);
    return entry ? entry->address : 0;
}

bool tcDevInfo::IsIpSet(int index) const
{
    const tcIpEntry* entry = At(m_ips, index);
    return entry && entry->present;
}

bool tcDevInfo::IsIpWritable(int index) const
{
    const tcIpEntry* entry = At(m_ips, index);
    return entry && entry->writable;
}

tcString tcDevInfo::GetString(int index) const
{
    const tcStringEntry* entry = At(m_strings, index);
    return entry ? entry->text : tcString();
}

bool tcDevInfo::IsStringSet(int index) const
{
    const tcStringEntry* entry = At(m_strings, index);
    return entry && entry->present;
}

bool tcDevInfo::IsStringWritable(int index) const
{
    const tcStringEntry* entry = At(m_strings, index);
    return entry && entry->writable;
}

// Finds the first match. AddDetail and AddWritableDetail don't look for duplicates, so a later
// detail with the same key can be reached only by walking the list.
int32_t tcDevInfo::FindDetail(const tcString& key) const
{
    for (int32_t i = 0; i < m_details.count; ++i) {
        if (m_details.data[i].key == key)
            return i;
    }
    return -1;
}

tcString tcDevInfo::GetDetail(const tcString& key) const
{
    const tcDetail* detail = At(m_details, FindDetail(key));
    return detail ? detail->value : tcString();
}

bool tcDevInfo::HasDetail(const tcString& key) const
{
    return FindDetail(key) >= 0;
}

bool tcDevInfo::IsDetailWritable(const tcString& key) const
{
    const tcDetail* detail = At(m_details, FindDetail(key));
    return detail && detail->writable;
}

// Null stores an all-zero MAC but still marks it present, so Encode sends it; only ClearAddresses
// makes the MAC absent again.
void tcDevInfo::SetMac(const uint8_t* mac)
{
    if (mac)
        std::memcpy(m_mac, mac, sizeof m_mac);
    else
        std::memset(m_mac, 0, sizeof m_mac);
    m_macPresent = 1;
    UpdateCrc();
}

void tcDevInfo::SetIp(int index, uint32_t address)
{
    tcIpEntry* entry = At(m_ips, index);
    if (!entry)
        return;
    entry->address = address;
    entry->present = 1;
    UpdateCrc();
}

// The text is cut to the entry's maxLength, for decoded values as well. An empty text still counts
// as present and is sent.
void tcDevInfo::SetString(int index, const tcString& text)
{
    tcStringEntry* entry = At(m_strings, index);
    if (!entry)
        return;
    entry->text = text.Left(entry->maxLength);
    entry->present = 1;
    UpdateCrc();
}

void tcDevInfo::SetReboot(uint8_t value)
{
    m_reboot = value;
    m_rebootPresent = 1;
    UpdateCrc();
}

// Leaves the CRC to its callers, so the setters that use it call UpdateCrc themselves.
void tcDevInfo::AppendDetail(const tcString& key, const tcString& value, uint8_t writable)
{
    tcDetail detail;
    detail.key = key;
    detail.value = value;
    detail.writable = writable;
    m_details.Append(detail);
}

void tcDevInfo::AddWritableDetail(const tcString& key, const tcString& value)
{
    AppendDetail(key, value, 1);
    UpdateCrc();
}

// Returns the new count, which is the 1-based number of the added detail as the dump shows it: the
// first one gives 1, while FindDetail reports it as 0.
int32_t tcDevInfo::AddDetail(const tcString& key, const tcString& value)
{
    AppendDetail(key, value, 0);
    UpdateCrc();
    return m_details.count;
}

// An existing detail keeps its place and its writable flag; a new one is added as read-only.
void tcDevInfo::SetDetail(const tcString& key, const tcString& value)
{
    tcDetail* detail = At(m_details, FindDetail(key));
    if (detail)
        detail->value = value;
    else
        AppendDetail(key, value, 0);
    UpdateCrc();
}

void tcDevInfo::SetIpWritableMask(uint32_t mask)
{
    MarkWritable(m_ips, mask);
}

void tcDevInfo::SetStringWritableMask(uint32_t mask)
{
    MarkWritable(m_strings, mask);
}

// Order matters: the same values taken in another sequence give another CRC. Presence is not
// covered, so an absent string counts the same as a present empty one, and the writable flag of a
// detail has no part in it either.
uint32_t tcDevInfo::ComputeCrc() const
{
    uint32_t crc = CrcInit(kCrcMode32);
    crc = CrcUpdate(crc, m_mac, sizeof m_mac, kCrcMode32);
    for (int i = 0; i < kIpCount; ++i)
        crc = CrcUpdateU32(crc, GetIp(i), kCrcMode32);
    for (int index : kStringWireOrder)
        crc = CrcUpdateStr(crc, GetString(index).c_str(), kCrcMode32);
    // Only the value 1 counts as set; a stored 2 enters the CRC as 0.
    crc = CrcUpdateByte(crc, m_reboot == 1 ? 1 : 0, kCrcMode32);
    for (int32_t i = 0; i < m_details.count; ++i) {
        crc = CrcUpdateStr(crc, m_details.data[i].key.c_str(), kCrcMode32);
        crc = CrcUpdateStr(crc, m_details.data[i].value.c_str(), kCrcMode32);
    }
    crc = CrcUpdateU32(crc, m_macWritable ? 1 : 0, kCrcMode32);
    crc = CrcUpdateU32(crc, WritableMask(m_ips), kCrcMode32);
    crc = CrcUpdateU32(crc, WritableMask(m_strings), kCrcMode32);
    return CrcFinal(crc, kCrcMode32);
}

// Covers only the MAC in its text form, software and hardware versions, IP address and name. A
// change of netmask, gateway, location or details leaves it the same, unlike ComputeCrc.
uint32_t tcDevInfo::IdentityCrc() const
{
    uint32_t crc = CrcInit(kCrcMode32);
    crc = CrcUpdateStr(crc, GetMacText().c_str(), kCrcMode32);
    crc = CrcUpdateStr(crc, GetSw().c_str(), kCrcMode32);
    crc = CrcUpdateStr(crc, GetHw().c_str(), kCrcMode32);
    crc = CrcUpdateU32(crc, GetIp(kIpAddr), kCrcMode32);
    crc = CrcUpdateStr(crc, GetName().c_str(), kCrcMode32);
    return CrcFinal(crc, kCrcMode32);
}

// Writes only the entries marked present and does not empty `out` first, so elements can follow
// what the caller has already put there.
void tcDevInfo::Encode(tcDynArray<uint8_t>& out) const
{
    if (m_macPresent)
        PutTlvBytes(out, kTagMac, m_mac, sizeof m_mac);
    for (int i = 0; i < kIpCount; ++i) {
        if (IsIpSet(i))
            PutTlvU32(out, kIpFields[i].tag, GetIp(i));
    }
    for (int index : kStringWireOrder) {
        if (IsStringSet(index))
            PutTlvString(out, kStringFields[index].tag, GetString(index).c_str());
    }
    if (m_rebootPresent)
        PutTlvBool(out, kTagReboot, m_reboot);
    for (int32_t i = 0; i < m_details.count; ++i) {
        const tcDetail& detail = m_details.data[i];
        PutTlvKeyValue(out, detail.writable ? kTagWritableDetail : kTagDetail, detail.key.c_str(),
                       detail.value.c_str());
    }
    // The three writable elements go out even when they are 0, since they have no presence flag.
    PutTlvU32(out, kTagMacWritable, m_macWritable ? 1 : 0);
    PutTlvU32(out, kTagIpWritableMask, WritableMask(m_ips));
    PutTlvU32(out, kTagStringWritableMask, WritableMask(m_strings));
    // Sends the stored CRC without recomputing it, and last, because Decode would replace a
    // received CRC on any setter call that came after it.
    PutTlvU32(out, kTagCrc, m_crc);
}

// Clears the addresses before checking the block, so a malformed one also wipes a MAC or IP taken
// from an earlier element and returns false. The values are read into locals first, so a block is
// stored whole or not at all.
bool tcDevInfo::SetAddressBlock(const uint8_t* value, size_t length)
{
    ClearAddresses();
    tcByteReader reader(value, length);
    const uint8_t* mac = nullptr;
    uint32_t ips[kIpCount] = {};
    if (length != kAddressBlockSize || !reader.GetSpan(sizeof m_mac, mac) ||
        !reader.GetU32(ips[0]) || !reader.GetU32(ips[1]) || !reader.GetU32(ips[2]))
        return false;
    std::memcpy(m_mac, mac, sizeof m_mac);
    m_macPresent = 1;
    for (int i = 0; i < kIpCount; ++i) {
        m_ips.data[i].address = ips[i];
        m_ips.data[i].present = 1;
    }
    UpdateCrc();
    return true;
}

// Reads every element it can and returns 1 only for a malformed address block, else 0; even then
// the walk goes on to the later elements. Unknown tags are skipped.
int tcDevInfo::Decode(const uint8_t* data, size_t length, uint32_t* oldCrc)
{
    // A fresh record, not Clear(): writable flags left from an earlier record would otherwise
    // survive into this one and change its CRC.
    *this = tcDevInfo();
    if (oldCrc)
        *oldCrc = 0;
    int result = 0;
    tcElementWalk walk(data, length);
    tcElement element;
    while (walk.Next(element)) {
        uint32_t number = 0;
        uint8_t flag = 0;
        tcString key;
        tcString value;
        const int stringIndex = StringIndexOfTag(element.tag);
        const int ipIndex = IpIndexOfTag(element.tag);
        if (stringIndex >= 0) {
            // A value that is no proper text still marks the entry as given, with no text.
            (void)GetTlvString(element, value);
            SetString(stringIndex, value);
            continue;
        }
        if (ipIndex >= 0) {
            (void)GetTlvU32(element, number);
            SetIp(ipIndex, number);
            continue;
        }
        switch (element.tag) {
        case kTagAddressBlock:
            if (!SetAddressBlock(element.value, element.length))
                result = 1;
            break;
        case kTagDetail:
        case kTagWritableDetail:
            (void)GetTlvKeyValue(element, key, value);
            // Each detail element adds an entry, so a repeated key gives two details, whereas a
            // repeated string or address element replaces the earlier value.
            AppendDetail(key, value, element.tag == kTagWritableDetail ? 1 : 0);
            break;
        case kTagCrc:
            (void)GetTlvU32(element, number);
            // Kept as received, not computed from the record.
            m_crc = number;
            break;
        case kTagReboot:
            (void)GetTlvBool(element, flag);
            SetReboot(flag);
            break;
        case kTagMac: {
            // A MAC of another length is no MAC: the element is ignored.
            uint8_t mac[6];
            if (GetTlvFixed(element, mac, sizeof mac))
                SetMac(mac);
            break;
        }
        case kTagMacWritable:
            (void)GetTlvU32(element, number);
            // Only bit 0 counts: 3 sets the flag, 2 does not.
            if (number & 1)
                m_macWritable = 1;
            break;
        case kTagIpWritableMask:
            (void)GetTlvU32(element, number);
            SetIpWritableMask(number);
            break;
        case kTagStringWritableMask:
            (void)GetTlvU32(element, number);
            SetStringWritableMask(number);
            break;
        case kTagOldCrc:
            if (oldCrc) {
                (void)GetTlvU32(element, number);
                *oldCrc = number;
            }
            break;
        default:
            break;
        }
    }
    return result;
}

namespace {

struct tcDumpItem
{
    bool present;
    const char* key;
    tcString value;
    bool writable;
};

// The present items, each as key="value" with "/w" when writable, separated by ", ". Empty when
// none is present, which leaves the line out.
tcString JoinItems(const tcDumpItem* items, size_t count)
{
    tcString line;
    for (size_t i = 0; i < count; ++i) {
        if (!items[i].present)
            continue;
        // Tests the line built so far rather than the index, so a skipped first item leaves no
        // leading separator.
        if (line.Length() > 0)
            line.Append(", ");
        line.Append(items[i].key)
            .Append("=\"")
            .Append(items[i].value)
            .Append("\"")
            .Append(items[i].writable ? "/w" : "");
    }
    return line;
}

tcDumpItem StringItem(const tcDevInfo& record, int index)
{
    return {record.IsStringSet(index), kStringFields[index].key, record.GetString(index),
            record.IsStringWritable(index)};
}

tcDumpItem IpItem(const tcDevInfo& record, int index)
{
    return {record.IsIpSet(index), kIpFields[index].key, tcString(Ipv4ToStr(record.GetIp(index))),
            record.IsIpWritable(index)};
}

void AppendIfAny(tcDynArray<tcString>& lines, const tcString& line)
{
    if (line.Length() > 0)
        lines.Append(line);
}

} // namespace

// Gives up to five lines of joined fields, then one summary line that is present even for an empty
// record, then one line for each detail.
tcDynArray<tcString> DumpLocatorDevInfo(const tcDevInfo& record)
{
    tcDynArray<tcString> lines;
    const tcDumpItem vendorLine[] = {StringItem(record, kStrVendor),
                                     StringItem(record, kStrCategory)};
    const tcDumpItem productLine[] = {StringItem(record, kStrProduct),
                                      StringItem(record, kStrComponent)};
    const tcDumpItem nameLine[] = {StringItem(record, kStrName), StringItem(record, kStrLocation),
                                   StringItem(record, kStrHostData)};
    const tcDumpItem ipLine[] = {IpItem(record, kIpAddr), IpItem(record, kIpNetmask),
                                 IpItem(record, kIpGateway)};
    const tcDumpItem versionLine[] = {
        StringItem(record, kStrSw),
        StringItem(record, kStrHw),
        {record.HasReboot(), "reboot", record.GetReboot() != 0 ? "1" : "0", false}};
    // The counts must match the array sizes above, as JoinItems gets only a pointer.
    AppendIfAny(lines, JoinItems(vendorLine, 2));
    AppendIfAny(lines, JoinItems(productLine, 2));
    AppendIfAny(lines, JoinItems(nameLine, 3));
    AppendIfAny(lines, JoinItems(ipLine, 3));
    AppendIfAny(lines, JoinItems(versionLine, 3));

    const tcDynArray<tcDetail>& details = record.GetDetails();
    tcString summary;
    if (record.HasMac()) {
        // Ends in a separator because the CRC follows on the same line; without a MAC the line
        // starts at "crc=".
        summary = FormatStd("macaddr=\"%s\"%s, ", record.GetMacText().c_str(),
                            record.IsMacWritable() ? "/w" : "");
    }
    summary.Append(FormatStd("crc=0x%08X, Number of Details: %d", record.GetCrc(), details.count));
    lines.Append(summary);

    for (int32_t i = 0; i < details.count; ++i) {
        lines.Append(tcString(FormatStd(
            "detail-%d:%s: name: \"%s\" value: \"%s\"", i + 1, details.data[i].writable ? "w" : "r",
            details.data[i].key.c_str(), details.data[i].value.c_str())));
    }
    return lines;
}

} // namespace IddTlnxLocator
