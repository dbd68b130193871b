/*
 * Converts IPv4 addresses, MAC addresses, signal identifiers and CSV cells between their text and
 * their values. Two styles of reader stand side by side: the Parse functions make some value out
 * of whatever they are given, while the TryParse functions check the full text through
 * ReadFixedParts first and write their output only on success. Text with separators is cut by
 * SplitStr, and printf-style output goes through AppendFormatV and its fixed block. No state is
 * kept between calls. For a CSV cell, CsvInertCell has to run before CsvField, because the mark
 * must lie inside the quotes.
 */
#include "common/core/TextHelpers.h"

#include "common/core/SignalId.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

constexpr size_t kMacBytes = 6;
constexpr size_t kIpv4Octets = 4;
constexpr size_t kSigIdParts = 4;
constexpr size_t kNameChars = 8;
constexpr size_t kFormatBlock = 1024;

// Numbers in text come from files and users. The platform these texts were first written on has a
// 32-bit long, so out-of-range numbers saturate at its limits; both readers keep those results
// rather than depend on this platform's width of long, and neither has undefined behaviour.

// Reads like strtoul with a 32-bit unsigned long: a leading "-" negates modulo 2^32.
uint32_t ReadUnsigned32(const char* text, int base)
{
    // A long long has at least 64 bits, so the range test sees the real number. Text beyond even
    // that makes strtoll return its own limit, which the test catches as well.
    const long long value = std::strtoll(text, nullptr, base);
    if (value > static_cast<long long>(UINT32_MAX) || value < -static_cast<long long>(UINT32_MAX))
        return UINT32_MAX;
    // The conversion wraps modulo 2^32, so "-1" gives 0xFFFFFFFF and "-4294967295" gives 1.
    return static_cast<uint32_t>(value);
}

// Reads like atoi: leading blanks and a sign are accepted, reading stops at the first non-digit,
// no number gives 0.
int32_t ReadInt32(const char* text)
{
    const long long value = std::strtoll(text, nullptr, 10);
    // "3000000000" becomes 2147483647 here; without the clamp the cast would turn it into a
    // negative number.
    return static_cast<int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// Reads text that is exactly `count` numbers of 1 to `maxDigits` digits of `base` (10 or 16),
// parted by `delimiter`, and nothing else: no blanks, signs or prefixes. Fills `values` only on
// success.
bool ReadFixedParts(const std::string& text, const char* delimiter, size_t count, size_t maxDigits,
                    int base, std::vector<unsigned long>& values)
{
    std::vector<std::string> parts;
    // Empty parts are kept so that stray delimiters show up: "10..0.1" has an empty second part
    // and "1.2.3.4." has a fifth part, and both are refused below.
    SplitStr(parts, text, delimiter, true);
    if (parts.size() != count)
        return false;
    const auto isDigit = [base](char c) {
        // The ctype functions accept only values of unsigned char and EOF. A plain char above 0x7F
        // may be negative, which would be undefined behaviour.
        const auto byte = static_cast<unsigned char>(c);
        return base == 16 ? std::isxdigit(byte) != 0 : std::isdigit(byte) != 0;
    };
    for (const std::string& part : parts) {
        if (part.empty() || part.size() > maxDigits ||
            !std::all_of(part.begin(), part.end(), isDigit))
            return false;
    }
    // Reached only when every part has passed, so a refused text leaves `values` alone. The digit
    // limits of the callers, at most 8 hexadecimal or 4 decimal digits, keep strtoul from
    // overflowing.
    values.clear();
    for (const std::string& part : parts)
        values.push_back(std::strtoul(part.c_str(), nullptr, base));
    return true;
}

// Shared body of FormatStd and FormatInto. It uses up `args`, so a caller must not read from the
// list again before va_end.
__attribute__((format(printf, 2, 0))) void AppendFormatV(std::string& out, const char* format,
                                                         va_list args)
{
    char block[kFormatBlock];
    // vsnprintf ends the block with a NUL even when it cuts the text, so append stops within the
    // block. A negative result is a formatting error, and then nothing is appended.
    if (std::vsnprintf(block, sizeof block, format, args) >= 0)
        out.append(block);
}

constexpr char kCsvMark = '\'';

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Digits from `pos` on; true when there was at least one.
bool SkipDigits(std::string_view text, size_t& pos)
{
    const size_t from = pos;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    return pos > from;
}

// A sign, then digits with at most one point and at least one digit, then an optional exponent,
// and nothing else: what every spreadsheet reads as a number rather than a formula.
bool IsSignedNumber(std::string_view text)
{
    if (text.empty() || (text.front() != '+' && text.front() != '-'))
        return false;
    size_t pos = 1;
    bool digits = SkipDigits(text, pos);
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        // SkipDigits stands first so that it runs even when digits came before the point. Swapped,
        // "-6.0" would stop in front of the last 0 and not count as a number.
        digits = SkipDigits(text, pos) || digits;
    }
    if (!digits)
        return false;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            ++pos;
        if (!SkipDigits(text, pos))
            return false;
    }
    // Left-over text means it is more than a number: "-1+2" stops at the second sign and is
    // therefore marked.
    return pos == text.size();
}

// Decides for both directions, CsvInertCell and CsvInertCellText, so a change here alters what is
// written and what is read back together.
bool CsvCellNeedsMark(std::string_view text)
{
    if (text.empty())
        return false;
    // Text that already starts with the mark needs another one; otherwise reading could not tell
    // it from a mark that was added.
    if (text.front() == kCsvMark)
        return true;
    return std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos &&
           !IsSignedNumber(text);
}

} // namespace

uint32_t ParseIpv4(const char* text)
{
    if (!text)
        return INADDR_NONE;
    // inet_addr returns network byte order, and ntohl brings the first octet to the top. The error
    // value has all bits set, so the swap does not change it.
    return ntohl(inet_addr(text));
}

uint32_t ParseIpv4Str(const std::string& text)
{
    return ParseIpv4(text.c_str());
}

bool TryParseDottedIpv4(const std::string& text, uint32_t& address)
{
    std::vector<unsigned long> octets;
    if (!ReadFixedParts(text, ".", kIpv4Octets, 3, 10, octets))
        return false;
    if (std::any_of(octets.begin(), octets.end(), [](unsigned long octet) { return octet > 255; }))
        return false;
    uint32_t parsed = 0;
    for (const unsigned long octet : octets)
        parsed = (parsed << 8) | static_cast<uint32_t>(octet);
    address = parsed;
    return true;
}

std::string Ipv4ToStr(uint32_t address)
{
    std::string text;
    Ipv4ToStrInto(text, address);
    return text;
}

void Ipv4ToStrInto(std::string& out, uint32_t address)
{
    FormatInto(out, "%d.%d.%d.%d", static_cast<int>(address >> 24),
               static_cast<int>(address >> 16 & 0xFF), static_cast<int>(address >> 8 & 0xFF),
               static_cast<int>(address & 0xFF));
}

std::string DottedIpv4ForMask(const std::string& text)
{
    uint32_t address = 0;
    if (!TryParseDottedIpv4(text, address))
        return text;
    std::string masked;
    FormatInto(masked, "%3d.%3d.%3d.%3d", static_cast<int>(address >> 24),
               static_cast<int>(address >> 16 & 0xFF), static_cast<int>(address >> 8 & 0xFF),
               static_cast<int>(address & 0xFF));
    return masked;
}

// The mask is checked first, then the address, then the gateway, and only the first failure is
// reported.
int CheckNetmask(uint32_t address, uint32_t mask, uint32_t gateway)
{
    if (mask < 0xFF000000u || mask > 0xFFFFFFFCu)
        return -2;
    const uint32_t network = address & mask;
    const uint32_t firstHost = network | 1;
    const uint32_t lastHost = (~mask - 1) | network;
    if (address < firstHost || address > lastHost)
        return -1;
    if (gateway < firstHost || gateway > lastHost)
        return -3;
    return 0;
}

std::string MacToStr(const uint8_t* mac)
{
    return FormatStd("%02X:%02X:%02X:%02X:%02X:%02X", mac[0], mac[1], mac[2], mac[3], mac[4],
                     mac[5]);
}

std::string Mac8ToStr(const uint8_t* bytes)
{
    return FormatStd("%02x-%02x-%02x-%02x-%02x-%02x-%02x-%02x", bytes[0], bytes[1], bytes[2],
                     bytes[3], bytes[4], bytes[5], bytes[6], bytes[7]);
}

void ParseMac(const std::string& text, uint8_t* mac)
{
    std::fill_n(mac, kMacBytes, 0);
    std::vector<std::string> parts;
    // Empty parts are kept so that later ones hold their places: "00::44" puts 0x44 in the third
    // byte and zero in the second.
    SplitStr(parts, text, ":", true);
    for (size_t i = 0; i < parts.size() && i < kMacBytes; ++i)
        mac[i] = static_cast<uint8_t>(ReadUnsigned32(parts[i].c_str(), 16));
}

bool TryParseMac(const std::string& text, uint8_t* mac)
{
    std::vector<unsigned long> bytes;
    if (!ReadFixedParts(text, ":", kMacBytes, 2, 16, bytes))
        return false;
    for (size_t i = 0; i < kMacBytes; ++i)
        mac[i] = static_cast<uint8_t>(bytes[i]);
    return true;
}

std::string SigIdToDotted(uint32_t id)
{
    const uint32_t deviceType = SigIdDeviceType(id);
    const uint32_t set = SigIdSet(id);
    const bool bridgeSet = deviceType == kSigDevBridge && set != 0;
    // Both formats take the same four arguments. Number 5 of bridge set 1 ends in ".1.05", in set
    // 0 it ends in ".0.5".
    return FormatStd(bridgeSet ? "%u.%u.%u.%02u" : "%u.%u.%u.%u", SigIdUnit(id), deviceType, set,
                     SigIdNumber(id));
}

std::string HexU32ToStr(uint32_t value)
{
    return FormatStd("%08X", value);
}

uint32_t ParseSigIdText(const char* text)
{
    if (!text || *text == '\0')
        return kNoSignal;
    const std::string value(text);
    if (value.find('.') == std::string::npos)
        return ParseSigIdHex(value);
    return ParseSigIdDotted(value);
}

bool TryParseSigIdText(const std::string& text, uint32_t& id)
{
    std::vector<unsigned long> parts;
    if (text.find('.') == std::string::npos) {
        // The text has no "." here, so splitting on it yields the one part that is checked as 1 to
        // 8 hexadecimal digits. Empty text skips the check.
        if (!text.empty() && !ReadFixedParts(text, ".", 1, 8, 16, parts))
            return false;
    } else {
        // Unit, device type, set and number: the largest value of each field.
        const unsigned long largest[kSigIdParts] = {SigIdUnit(UINT32_MAX),
                                                    SigIdDeviceType(UINT32_MAX),
                                                    SigIdSet(UINT32_MAX), SigIdNumber(UINT32_MAX)};
        if (!ReadFixedParts(text, ".", kSigIdParts, 4, 10, parts))
            return false;
        for (size_t i = 0; i < kSigIdParts; ++i)
            if (parts[i] > largest[i])
                return false;
    }
    // The checked text is read again by the lenient reader, so both readers give the same
    // identifier for it.
    id = ParseSigIdText(text.c_str());
    return true;
}

uint32_t ParseSigIdDotted(const std::string& text)
{
    std::vector<std::string> parts;
    SplitStr(parts, text, ".", true);
    if (parts.size() < kSigIdParts)
        parts.resize(kSigIdParts, "0");
    uint32_t fields[kSigIdParts];
    for (size_t i = 0; i < kSigIdParts; ++i)
        fields[i] =
            parts[i] == "*" ? UINT32_MAX : static_cast<uint32_t>(ReadInt32(parts[i].c_str()));
    return MakeSigId(fields[0], fields[1], fields[2], fields[3]);
}

uint32_t ParseSigIdHex(const std::string& text)
{
    if (text.empty())
        return kNoSignal;
    return ReadUnsigned32(text.c_str(), 16);
}

void PutU32BE(uint32_t value, uint8_t* bytes)
{
    bytes[0] = static_cast<uint8_t>(value >> 24);
    bytes[1] = static_cast<uint8_t>(value >> 16);
    bytes[2] = static_cast<uint8_t>(value >> 8);
    bytes[3] = static_cast<uint8_t>(value);
}

void GetU32BE(uint32_t& value, const uint8_t* bytes)
{
    // Each byte is widened before the shift. Left as a promoted int, a first byte of 0x80 or more
    // would be shifted into the sign bit.
    value = static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
            static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]);
}

std::string FormatStd(const char* format, ...)
{
    std::string text;
    if (!format)
        return text;
    va_list args;
    va_start(args, format);
    AppendFormatV(text, format, args);
    va_end(args);
    return text;
}

void FormatInto(std::string& out, const char* format, ...)
{
    // Clearing comes before formatting, so the arguments must not point into `out`.
    out.clear();
    if (!format)
        return;
    va_list args;
    va_start(args, format);
    AppendFormatV(out, format, args);
    va_end(args);
}

void SplitStr(std::vector<std::string>& out, const std::string& text, const std::string& delimiter,
              bool keepEmpty)
{
    // `text` must not be an element of `out`, since it would be destroyed here before it is read.
    out.clear();
    if (delimiter.empty()) {
        out.push_back(text);
        return;
    }
    size_t start = 0;
    for (;;) {
        const size_t hit = text.find(delimiter, start);
        const size_t end = hit == std::string::npos ? text.size() : hit;
        // With `keepEmpty`, a delimiter at the end gives a last empty part, and empty text gives
        // one empty part.
        if (end > start || keepEmpty)
            out.push_back(text.substr(start, end - start));
        if (hit == std::string::npos)
            return;
        start = hit + delimiter.size();
    }
}

std::string CopyBounded(const char* text)
{
    std::string name;
    if (!text)
        return name;
    // The bound is tested before the byte is read, so a full 8-byte field needs no NUL. A two-byte
    // UTF-8 character uses two places and shows as "__".
    for (size_t i = 0; i < kNameChars && text[i] != '\0'; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        name.push_back(byte >= 0x20 && byte <= 0x7E ? text[i] : '_');
    }
    return name;
}

std::string CsvField(const std::string& text, teCsvQuote quote)
{
    if (quote == teCsvQuote::kWhenNeeded && text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string field = "\"";
    for (const char c : text) {
        if (c == '"')
            field.push_back('"');
        field.push_back(c);
    }
    field.push_back('"');
    return field;
}

std::string CsvInertCell(const std::string& text)
{
    return CsvCellNeedsMark(text) ? kCsvMark + text : text;
}

std::string CsvInertCellText(const std::string& cell)
{
    // What follows the mark decides: "'=1" gives "=1", but "'-5" stays whole, because "-5" is a
    // number and would not have been marked.
    if (!cell.empty() && cell.front() == kCsvMark &&
        CsvCellNeedsMark(std::string_view(cell).substr(1)))
        return cell.substr(1);
    return cell;
}
