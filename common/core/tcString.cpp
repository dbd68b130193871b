/*
 * Implements an owned byte string on one growable block, with helpers for XML, CSV and IPv4 text
 * beside it. Constructors lay down the first block through Init; later Assign and AppendBytes
 * write the text and call Grow when it needs more room. Every change keeps the length, the closing
 * NUL and the dirty flag in step, because searches stop at the NUL while copies and comparisons go
 * by the length. Slicing and splitting build new strings, and Replace joins split pieces and
 * assigns the result back.
 */
#include "common/core/tcString.h"

#include "common/core/TextHelpers.h"

#include <QByteArray>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace {

constexpr int32_t kMinCapacity = 32;
// Room added on every growth, so that a run of small appends does not reallocate each time.
constexpr int32_t kSlack = 32;
// Longest text a block may hold, so that capacity plus slack still fits the 32-bit field. Longer
// sources are cut at this length rather than overflowing.
constexpr int64_t kMaxText = std::numeric_limits<int32_t>::max() - kSlack;

constexpr size_t kFirstFormatSize = 400;
// Past this a format is taken to be runaway rather than text anyone wants.
constexpr size_t kMaxFormatLength = 16u * 1024 * 1024;

// Taking 64 bits lets callers add two 32-bit lengths before the clamp: 2147483647 + 10 comes back
// as 2147483615.
int64_t ClampText(int64_t length)
{
    return std::min(std::max<int64_t>(length, 0), kMaxText);
}

int32_t ClampedSize(size_t size)
{
    return static_cast<int32_t>(std::min<size_t>(size, static_cast<size_t>(kMaxText)));
}

int32_t TextLength(const char* text)
{
    return text ? ClampedSize(std::strlen(text)) : 0;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Byte classes as the C library gives them in the "C" locale. A Qt application runs under the
// user's locale, where the library's own classes could differ for bytes above 0x7F.
bool IsSpaceByte(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Where char is signed, bytes above 0x7F are negative and fail the lower bound; where it is
// unsigned, they fail the upper one.
bool IsPrintableByte(char c)
{
    return c >= 0x20 && c <= 0x7E;
}

char LowerByte(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

tcString::tcString()
{
    Init(kMinCapacity);
}

tcString::tcString(const char* text)
{
    const int32_t length = TextLength(text);
    Init(length);
    AppendBytes(text, length);
}

tcString::tcString(const char* text, int32_t length)
{
    const int64_t limit = std::max<int32_t>(length, 0);
    Init(limit + 1);
    if (text)
        AppendBytes(text, static_cast<int64_t>(strnlen(text, static_cast<size_t>(limit))));
}

tcString::tcString(const tcString& other)
{
    Init(other.m_length);
    AppendBytes(other.m_buffer, other.m_length);
    // AppendBytes marks the cache stale, but equal bytes have an equal sum, so the source's cached
    // state holds here too.
    m_hash = other.m_hash;
    m_dirty = other.m_dirty;
}

tcString::tcString(const std::string& text)
{
    const int32_t length = ClampedSize(text.size());
    Init(length);
    Assign(text.c_str(), length);
}

tcString::tcString(const QString& text)
{
    // Sized by the UTF-8 bytes: a count of UTF-16 units would cut non-ASCII text short.
    const QByteArray utf8 = text.toUtf8();
    Init(utf8.size());
    Assign(utf8.constData(), utf8.size());
}

tcString::~tcString()
{
    delete[] m_buffer;
}

// Frees no earlier block, so it is for constructors only. A request for 5 bytes yields capacity 32
// in a 33-byte block, the extra byte being for the NUL. The empty text sums to 0, so the hash
// starts out valid.
void tcString::Init(int64_t capacity)
{
    m_capacity = static_cast<int32_t>(std::max<int64_t>(ClampText(capacity), kMinCapacity));
    m_buffer = new char[static_cast<size_t>(m_capacity) + 1];
    m_buffer[0] = '\0';
    m_buffer[m_capacity] = '\0';
    m_length = 0;
    m_hash = 0;
    m_dirty = false;
}

// Leaves m_length alone, so a caller passing keepText as false must set it afterwards. From
// capacity 32, a need of 32 changes nothing and a need of 40 gives capacity 72.
char* tcString::Grow(int64_t needed, bool keepText)
{
    needed = ClampText(needed);
    if (needed <= m_capacity)
        return nullptr;
    const int32_t capacity = static_cast<int32_t>(std::max<int64_t>(needed, kMinCapacity) + kSlack);
    char* block = new char[static_cast<size_t>(capacity) + 1];
    if (keepText)
        std::memcpy(block, m_buffer, static_cast<size_t>(m_length) + 1);
    else
        block[0] = '\0';
    block[capacity] = '\0';
    m_capacity = capacity;
    char* old = m_buffer;
    m_buffer = block;
    return old;
}

void tcString::AppendBytes(const char* text, int64_t length)
{
    if (length <= 0)
        return;
    char* old = Grow(static_cast<int64_t>(m_length) + length, true);
    // At the length limit Grow can provide less room than was asked for, and the text is then cut
    // to fit.
    const int64_t copied = std::min<int64_t>(length, m_capacity - m_length);
    std::memmove(m_buffer + m_length, text, static_cast<size_t>(copied));
    m_length += static_cast<int32_t>(copied);
    m_buffer[m_length] = '\0';
    Changed();
    delete[] old;
}

void tcString::Assign(const char* text, int32_t length)
{
    if (!text)
        text = "";
    char* old = Grow(length, false);
    // With capacity 32, "abcdef" and length 2 still stores all six bytes; a prefix has to come
    // from the constructor that takes a length.
    const size_t copied = strnlen(text, static_cast<size_t>(m_capacity));
    std::memmove(m_buffer, text, copied);
    m_length = static_cast<int32_t>(copied);
    m_buffer[m_length] = '\0';
    Changed();
    // The source may lie in this string's own text, so the old block goes only after the copy.
    // When no new block was needed, memmove copes with the overlap.
    delete[] old;
}

tcString& tcString::operator=(const char* text)
{
    Assign(text, TextLength(text));
    return *this;
}

tcString& tcString::operator=(const tcString& other)
{
    if (this != &other)
        Assign(other.m_buffer, other.m_length);
    return *this;
}

tcString& tcString::operator=(const std::string& text)
{
    return *this = text.c_str();
}

tcString& tcString::operator=(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    Assign(utf8.constData(), utf8.size());
    return *this;
}

tcString& tcString::operator=(char c)
{
    const char text[2] = {c, '\0'};
    Assign(text, c != '\0' ? 1 : 0);
    return *this;
}

QString tcString::toQString() const
{
    return QString::fromUtf8(m_buffer, m_length);
}

tcString& tcString::Append(const char* text)
{
    AppendBytes(text, TextLength(text));
    return *this;
}

tcString& tcString::Append(const tcString& text)
{
    AppendBytes(text.m_buffer, text.m_length);
    return *this;
}

tcString& tcString::Append(const std::string& text)
{
    return Append(text.c_str());
}

tcString& tcString::Append(const QString& text)
{
    return Append(text.toUtf8().constData());
}

tcString& tcString::AppendChar(char c)
{
    // A NUL is not appended, since it would count in the length yet end the text for strstr and
    // strcmp.
    AppendBytes(&c, c != '\0' ? 1 : 0);
    return *this;
}

tcString tcString::Concat(const char* text) const
{
    tcString result(*this);
    result.Append(text);
    return result;
}

bool tcString::operator==(const char* text) const
{
    return std::strcmp(m_buffer, text ? text : "") == 0;
}

// Cheap tests come first: the lengths, then the cached sums, and the bytes only when both agree.
// The sum ignores order, so "ab" and "ba" both give 195 and need the final memcmp.
bool tcString::operator==(const tcString& other) const
{
    if (m_length == 0 && other.m_length == 0)
        return true;
    if (m_length != other.m_length || !SameHash(other))
        return false;
    return std::memcmp(m_buffer, other.m_buffer, static_cast<size_t>(m_length)) == 0;
}

bool tcString::operator==(const QString& text) const
{
    const QByteArray utf8 = text.toUtf8();
    return utf8.size() == m_length &&
           std::memcmp(m_buffer, utf8.constData(), static_cast<size_t>(m_length)) == 0;
}

void tcString::RefreshHash() const
{
    if (!m_dirty)
        return;
    // Unsigned arithmetic wraps where a signed sum of a long text would overflow.
    uint32_t sum = 0;
    for (int32_t i = 0; i < m_length; ++i)
        sum += static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(m_buffer[i])));
    m_hash = static_cast<int32_t>(sum);
    m_dirty = false;
}

bool tcString::SameHash(const tcString& other) const
{
    RefreshHash();
    other.RefreshHash();
    return m_hash == other.m_hash;
}

bool tcString::Contains(const char* text) const
{
    return text && std::strstr(m_buffer, text) != nullptr;
}

void tcString::Truncate(int32_t position)
{
    if (position < 0 || position >= m_length)
        return;
    m_buffer[position] = '\0';
    m_length = position;
    Changed();
}

// Only A to Z change, so the bytes of multi-byte UTF-8 characters pass through intact.
void tcString::ToLower()
{
    std::transform(m_buffer, m_buffer + m_length, m_buffer, LowerByte);
    Changed();
}

// Splits on find and joins the pieces with the new text, so matches are taken from the left and
// inserted text is not searched again. Replacing "," by ";;" in "a,b," joins "a", "b" and "" into
// "a;;b;;". An empty find leaves a non-empty text unchanged.
void tcString::Replace(const tcString& find, const tcString& with)
{
    if (m_length < find.m_length)
        return;
    // Also takes the case where both are empty: Split would return no pieces, and parts.count - 1
    // would be negative.
    if (*this == find) {
        *this = with;
        return;
    }
    const tcDynArray<tcString> parts = Split(find, true);
    int64_t total = static_cast<int64_t>(parts.count - 1) * with.m_length;
    for (int32_t i = 0; i < parts.count; ++i)
        total += parts.data[i].m_length;
    total = ClampText(total);

    // Built outside m_buffer because the replacement may be this very string, which is read again
    // for each join.
    const std::unique_ptr<char[]> block(new char[static_cast<size_t>(total) + 1]);
    int64_t used = 0;
    const auto put = [&](const tcString& piece) {
        const int64_t n = std::min<int64_t>(piece.m_length, total - used);
        std::memcpy(block.get() + used, piece.m_buffer, static_cast<size_t>(n));
        used += n;
    };
    for (int32_t i = 0; i < parts.count; ++i) {
        if (i > 0)
            put(with);
        put(parts.data[i]);
    }
    block[static_cast<size_t>(used)] = '\0';
    Assign(block.get(), static_cast<int32_t>(used));
}

// Counts are in bytes, here and in Right and Mid, so a cut can fall inside a multi-byte UTF-8
// character.
tcString tcString::Left(int32_t n) const
{
    if (n >= m_length)
        return *this;
    return n <= 0 ? tcString() : tcString(m_buffer, n);
}

tcString tcString::Right(int32_t n) const
{
    if (n >= m_length)
        return *this;
    return n <= 0 ? tcString() : tcString(m_buffer + (m_length - n), n);
}

tcString tcString::Mid(int32_t position, int32_t n) const
{
    if (position < 0 || position >= m_length || n <= 0)
        return tcString();
    // Comparing n with the remainder avoids position + n, which could overflow. In a text of 6
    // bytes, position 4 and n 10 take 2 bytes.
    return tcString(m_buffer + position, std::min(n, m_length - position));
}

tcString tcString::TrimLeft() const
{
    int32_t start = 0;
    while (start < m_length && IsBlank(m_buffer[start]))
        ++start;
    return tcString(m_buffer + start, m_length - start);
}

tcString tcString::TrimRight() const
{
    int32_t end = m_length;
    while (end > 0 && IsBlank(m_buffer[end - 1]))
        --end;
    return tcString(m_buffer, end);
}

// Takes matches from the left without overlap. "a,,b" split on "," gives "a", "" and "b" when
// empty pieces are kept, otherwise "a" and "b".
tcDynArray<tcString> tcString::Split(const char* delimiter, bool keepEmpty) const
{
    tcDynArray<tcString> parts;
    const size_t delimiterLength = delimiter ? std::strlen(delimiter) : 0;
    // Without a match the whole text is the single piece, but an empty text yields no piece at
    // all, even with keepEmpty.
    if (delimiterLength == 0 || !std::strstr(m_buffer, delimiter)) {
        if (m_length > 0)
            parts.Append(*this);
        return parts;
    }
    const char* start = m_buffer;
    for (;;) {
        const char* hit = std::strstr(start, delimiter);
        const char* end = hit ? hit : m_buffer + m_length;
        if (keepEmpty || end > start)
            parts.Append(tcString(start, static_cast<int32_t>(end - start)));
        if (!hit)
            return parts;
        // After a delimiter at the very end, start lands on the closing NUL, and the next pass
        // yields the last, empty piece.
        start = hit + delimiterLength;
    }
}

tcDynArray<tcString> tcString::Split(const tcString& delimiter, bool keepEmpty) const
{
    return Split(delimiter.m_buffer, keepEmpty);
}

tcString tcString::BeforeFirst(const tcString& delimiter) const
{
    const char* hit = delimiter.m_length > 0 ? std::strstr(m_buffer, delimiter.m_buffer) : nullptr;
    return hit ? tcString(m_buffer, static_cast<int32_t>(hit - m_buffer)) : *this;
}

tcString tcString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    tcString result = FormatV(format, args);
    va_end(args);
    return result;
}

// Starts with 400 bytes and grows only when vsnprintf reports a longer result: 1000 bytes take the
// size through 800 to 1600 before the second attempt.
tcString tcString::FormatV(const char* format, va_list args)
{
    // Emptied first so that each early return leaves the empty text. For the same reason neither
    // the format nor a %s argument may point into this string.
    Assign("", 0);
    if (!format || format[0] == '\0')
        return *this;
    size_t size = kFirstFormatSize;
    for (;;) {
        const std::unique_ptr<char[]> block(new char[size + 1]);
        // vsnprintf uses up the va_list it is given, so each attempt needs its own copy.
        va_list attempt;
        va_copy(attempt, args);
        const int written = std::vsnprintf(block.get(), size, format, attempt);
        va_end(attempt);
        // A negative result is a formatting error, not a matter of size: retrying cannot help.
        if (written < 0 || static_cast<size_t>(written) >= kMaxFormatLength)
            return *this;
        // A result of exactly size bytes does not fit, as the NUL takes one of them.
        if (static_cast<size_t>(written) < size) {
            Assign(block.get(), written);
            return *this;
        }
        // The C library reports the full length, so the next doubling that holds it is the last.
        while (size <= static_cast<size_t>(written))
            size *= 2;
    }
}

tcString tcString::FromIpv4(uint32_t address)
{
    *this = Ipv4ToStr(address);
    return *this;
}

tcString tcString::FromMac(const uint8_t mac[6])
{
    *this = MacToStr(mac);
    return *this;
}

// Not idempotent: text that is already escaped gets its ampersands escaped again.
tcString XmlEscape(const char* text)
{
    tcString escaped;
    for (const char* p = text ? text : ""; *p != '\0'; ++p) {
        switch (*p) {
        case '"':
            escaped.Append("&quot;");
            break;
        case '&':
            escaped.Append("&amp;");
            break;
        case '\'':
            escaped.Append("&apos;");
            break;
        case '<':
            escaped.Append("&lt;");
            break;
        case '>':
            escaped.Append("&gt;");
            break;
        default:
            escaped.AppendChar(*p);
        }
    }
    return escaped;
}

tcString XmlEscapedCopy(const tcString& text)
{
    return XmlEscape(text.c_str());
}

// Bytes outside printable ASCII are dropped, line ends and UTF-8 sequences included, so a field
// stays on one line. Inner quotes are doubled: a"b becomes "a""b".
tcString CsvQuote(const char* text)
{
    tcString quoted;
    if (!text || text[0] == '\0')
        return quoted;
    const size_t length = std::strlen(text);
    // Whitespace at either end calls for quotes because CsvUnquote trims blanks outside them.
    const bool needsQuotes = IsSpaceByte(text[0]) || IsSpaceByte(text[length - 1]) ||
                             std::strpbrk(text, "\",") != nullptr;
    if (needsQuotes)
        quoted.AppendChar('"');
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '"')
            quoted.Append("\"\"");
        else if (IsPrintableByte(*p))
            quoted.AppendChar(*p);
    }
    if (needsQuotes)
        quoted.AppendChar('"');
    return quoted;
}

tcString CsvUnquote(const char* text)
{
    const tcString trimmed = tcString(text).TrimLeft().TrimRight();
    const char* field = trimmed.c_str();
    if (field[0] != '"')
        return trimmed;
    tcString unquoted;
    for (int32_t i = 0; i < trimmed.Length(); ++i) {
        // Skips a quote and takes the next byte as it is, which folds doubled quotes. In "a""b"
        // the quote at 0 leads to a, the one at 2 to the quote at 3, and the one at 5 moves i to
        // the end, hence the second bounds check.
        if (field[i] == '"')
            ++i;
        if (i < trimmed.Length())
            unquoted.AppendChar(field[i]);
    }
    return unquoted;
}

uint32_t IpStrToU32(const char* text)
{
    uint8_t octets[4] = {0, 0, 0, 0};
    size_t index = 0;
    for (const char* p = text ? text : ""; *p != '\0' && index < 4; ++p) {
        if (*p == '.')
            ++index;
        else if (*p >= '0' && *p <= '9')
            octets[index] = static_cast<uint8_t>(octets[index] * 10 + (*p - '0'));
    }
    // The casts precede the shifts because an octet promotes to int, where 192 << 24 does not fit.
    return static_cast<uint32_t>(octets[0]) << 24 | static_cast<uint32_t>(octets[1]) << 16 |
           static_cast<uint32_t>(octets[2]) << 8 | octets[3];
}

uint32_t IpStrToU32(const tcString& text)
{
    return IpStrToU32(text.c_str());
}

void ParseMacStr(const tcString& text, uint8_t mac[6])
{
    ParseMac(text.c_str(), mac);
}
