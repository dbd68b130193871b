#pragma once

#include "common/core/tcDynArray.h"

#include <QString>

#include <cstdarg>
#include <cstdint>
#include <string>

// An 8-bit, NUL-terminated text value. Every copy owns its block of Capacity() + 1 bytes, which is
// never null and never shrinks. Qt strings come in and go out as UTF-8. Not thread-safe: even a
// const string updates its hash cache on comparison.
class tcString
{
public:
    tcString();
    tcString(const char* text);
    // Takes the bytes up to the first NUL, at most `length` of them; `text` need not end in a NUL.
    tcString(const char* text, int32_t length);
    tcString(const tcString& other);
    tcString(const std::string& text);
    tcString(const QString& text);
    ~tcString();

    tcString& operator=(const char* text);
    tcString& operator=(const tcString& other);
    tcString& operator=(const std::string& text);
    tcString& operator=(const QString& text);
    tcString& operator=(char c);

    // `length` only sizes the block; the copy runs to the NUL of `text`, bounded by the capacity.
    void Assign(const char* text, int32_t length);

    const char* c_str() const { return m_buffer; }
    int32_t Length() const { return m_length; }
    int32_t Capacity() const { return m_capacity; }
    [[nodiscard]] QString toQString() const;

    // Appending from the string's own text is safe: the old block outlives the copy.
    tcString& Append(const char* text);
    tcString& Append(const tcString& text);
    tcString& Append(const std::string& text);
    tcString& Append(const QString& text);
    tcString& AppendChar(char c);
    [[nodiscard]] tcString Concat(const char* text) const;

    // A null C string compares as the empty text.
    [[nodiscard]] bool operator==(const char* text) const;
    [[nodiscard]] bool operator!=(const char* text) const { return !(*this == text); }
    [[nodiscard]] bool operator==(const tcString& other) const;
    [[nodiscard]] bool operator!=(const tcString& other) const { return !(*this == other); }
    [[nodiscard]] bool operator==(const QString& text) const;
    [[nodiscard]] bool operator!=(const QString& text) const { return !(*this == text); }
    // Compares the byte sums of both texts, refreshing whichever cache is stale.
    [[nodiscard]] bool SameHash(const tcString& other) const;
    [[nodiscard]] bool Contains(const char* text) const;

    void Truncate(int32_t position);
    void ToLower();
    void Replace(const tcString& find, const tcString& with);

    [[nodiscard]] tcString Left(int32_t n) const;
    [[nodiscard]] tcString Right(int32_t n) const;
    [[nodiscard]] tcString Mid(int32_t position, int32_t n) const;
    [[nodiscard]] tcString TrimLeft() const;
    [[nodiscard]] tcString TrimRight() const;
    [[nodiscard]] tcDynArray<tcString> Split(const char* delimiter, bool keepEmpty) const;
    [[nodiscard]] tcDynArray<tcString> Split(const tcString& delimiter, bool keepEmpty) const;
    [[nodiscard]] tcString BeforeFirst(const tcString& delimiter) const;

    // Each of these sets the string to the result and returns a copy. A format that the C library
    // cannot expand, or whose result passes 16 MiB, leaves the empty text.
    tcString Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    tcString FormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
    tcString FromIpv4(uint32_t address);
    tcString FromMac(const uint8_t mac[6]);

private:
    // Allocates the first block, for `capacity` text bytes, holding the empty text.
    void Init(int64_t capacity);

    // Applies the growth rule for a text of `needed` bytes. Returns the replaced block, which the
    // caller frees once it has copied from it, or null when the block was big enough.
    [[nodiscard]] char* Grow(int64_t needed, bool keepText);
    void AppendBytes(const char* text, int64_t length);
    void Changed() { m_dirty = true; }
    void RefreshHash() const;

    char* m_buffer = nullptr;
    int32_t m_length = 0;
    int32_t m_capacity = 0;
    mutable int32_t m_hash = 0;
    mutable bool m_dirty = true;
};

[[nodiscard]] tcString XmlEscape(const char* text);
[[nodiscard]] tcString XmlEscapedCopy(const tcString& text);
[[nodiscard]] tcString CsvQuote(const char* text);
[[nodiscard]] tcString CsvUnquote(const char* text);
[[nodiscard]] uint32_t IpStrToU32(const char* text);
[[nodiscard]] uint32_t IpStrToU32(const tcString& text);
// Reads up to six hexadecimal groups separated by ':'; missing or unreadable groups give 0.
void ParseMacStr(const tcString& text, uint8_t mac[6]);
