#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Text forms of addresses, identifiers and numbers on standard 8-bit strings. IPv4 addresses are
// host-order values, the first octet in the most significant byte.

// Reads every form the C library's inet_addr accepts ("10.0.0.1", "10.1", octal and hex parts).
// Rejected or null text gives 0xFFFFFFFF, which cannot be told apart from 255.255.255.255.
[[nodiscard]] uint32_t ParseIpv4(const char* text);
[[nodiscard]] uint32_t ParseIpv4Str(const std::string& text);
// Reads only the plain dotted form an operator types: four decimal numbers of one to three digits,
// each at most 255 ("10.0.0.1", "010.000.000.001"). False for any other text, short or partly
// filled ones included, and `address` stays as it was.
[[nodiscard]] bool TryParseDottedIpv4(const std::string& text, uint32_t& address);

std::string Ipv4ToStr(uint32_t address);
// Replaces the content of `out`, so a caller can reuse one string's storage.
void Ipv4ToStrInto(std::string& out, uint32_t address);
// The text for a field with the input mask "000.000.000.000": each part of a plain dotted address
// right-aligned in its three places (" 10.  0.  0.  1"), since the mask fills a shorter part from
// the left and shows "10 .0  .0  .1  ". The field's text() drops the blanks again. Any other text
// is returned as it is.
[[nodiscard]] std::string DottedIpv4ForMask(const std::string& text);

// Validates an address and gateway against a netmask: 0 when both are host addresses of the
// subnet, -1 when the address is not (the network or broadcast address included), -2 when the
// mask lies outside 255.0.0.0 to 255.255.255.252 (its bits are not checked for being contiguous),
// -3 when the gateway is not.
[[nodiscard]] int CheckNetmask(uint32_t address, uint32_t mask, uint32_t gateway);

// `mac` points to six bytes: "00:1F:44:47:AB:CD".
std::string MacToStr(const uint8_t* mac);
// `bytes` points to eight bytes: "00-1f-44-47-ab-cd-00-01".
std::string Mac8ToStr(const uint8_t* bytes);
// Fills the six bytes at `mac` from hexadecimal parts separated by ":". Missing parts leave zero
// bytes, parts beyond the sixth are ignored, each part is cut to its low 8 bits.
void ParseMac(const std::string& text, uint8_t* mac);
// Reads a MAC text that is one: exactly six parts of one or two hexadecimal digits separated by
// ":". False for any other text, and the six bytes at `mac` stay as they were.
[[nodiscard]] bool TryParseMac(const std::string& text, uint8_t* mac);

// "unit.type.set.number"; bridge sets other than 0 show the number with at least two digits.
std::string SigIdToDotted(uint32_t id);
// "%08X", the plain form of an identifier.
std::string HexU32ToStr(uint32_t value);
// Reads either form: text with a "." as dotted, any other as hexadecimal. Empty or null text gives
// kNoSignal.
[[nodiscard]] uint32_t ParseSigIdText(const char* text);
// Reads only text that is an identifier in one of the forms the program writes: four decimal
// parts, each within its field, parted by "."; or one to eight hexadecimal digits; empty text
// gives kNoSignal. Nothing else: no blanks, signs, prefixes or "*". `id` is set only on success,
// to what ParseSigIdText reads.
[[nodiscard]] bool TryParseSigIdText(const std::string& text, uint32_t& id);
// Missing parts count as 0, "*" sets every bit of its field, parts beyond the fourth are ignored
// and each value is cut to its field's width.
[[nodiscard]] uint32_t ParseSigIdDotted(const std::string& text);
// Empty text gives kNoSignal; text that is no number gives 0.
[[nodiscard]] uint32_t ParseSigIdHex(const std::string& text);

// `bytes` points to four bytes, most significant first.
void PutU32BE(uint32_t value, uint8_t* bytes);
void GetU32BE(uint32_t& value, const uint8_t* bytes);

// printf-style building. The text is cut at 1023 characters without notice; a null format gives
// the empty string.
std::string FormatStd(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Clears `out` first, then writes the formatted text into it.
void FormatInto(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Replaces `out` with the parts of `text` between occurrences of `delimiter`, empty parts only
// when `keepEmpty` is set. An empty delimiter gives the whole text as the one part, even when the
// text is empty.
void SplitStr(std::vector<std::string>& out, const std::string& text, const std::string& delimiter,
              bool keepEmpty);

// At most the first 8 characters, for the name fields of signals, with every byte outside printable
// ASCII (control characters, DEL, bytes above 0x7F) shown as "_". A null text gives "".
std::string CopyBounded(const char* text);

// One field of a CSV line as RFC 4180 writes it: enclosed in double quotes, every quote inside
// doubled, when it holds a comma, a quote, a CR or a LF, or always with kAlways. Bytes are kept as
// they are, so UTF-8 text stays whole.
enum class teCsvQuote {
    kWhenNeeded,
    kAlways
};
std::string CsvField(const std::string& text, teCsvQuote quote = teCsvQuote::kWhenNeeded);

// The one rule for the cells of every CSV file the program writes, applied to a cell's text before
// it is quoted. A spreadsheet runs a cell whose first character is "=", "+", "-", "@", a tab or a
// carriage return as a formula; such a cell gets a leading "'" so that it opens as the text it is,
// unless it is a number: a sign, digits with at most one ".", at least one digit, and an optional
// exponent ("e" or "E", an optional sign, digits), nothing else ("-6.0", "+3", "-.5", "-1e3").
// A cell that starts with "'" gets one more, so taking one "'" off a marked cell always gives the
// text back. The rule only ever puts that one "'" in front; nothing else of the text changes.
std::string CsvInertCell(const std::string& text);
// The text a cell read back stands for: the leading "'" comes off only where CsvInertCell would
// have put it, so CsvInertCellText(CsvInertCell(t)) == t for every t, and a cell of a file written
// without the mark ("'note") reads as it stands unless a formula sign or another "'" follows its
// "'".
std::string CsvInertCellText(const std::string& cell);
