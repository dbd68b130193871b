#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The one bounds-checked cursor over received bytes. Every get either succeeds completely and
// moves on, or fails and moves nothing, so a short or lying length can never carry a read past
// what was received. Multi-byte values are big-endian on every wire this system speaks.
class tcByteReader
{
public:
    tcByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(data ? size : 0) {}

    size_t Remaining() const { return m_size - m_pos; }
    size_t Position() const { return m_pos; }
    bool AtEnd() const { return m_pos == m_size; }

    [[nodiscard]] bool GetU8(uint8_t& out)
    {
        if (Remaining() < 1)
            return false;
        out = m_data[m_pos++];
        return true;
    }

    [[nodiscard]] bool GetU16(uint16_t& out)
    {
        if (Remaining() < 2)
            return false;
        out = static_cast<uint16_t>(m_data[m_pos] << 8 | m_data[m_pos + 1]);
        m_pos += 2;
        return true;
    }

    [[nodiscard]] bool GetU32(uint32_t& out)
    {
        if (Remaining() < 4)
            return false;
        out = static_cast<uint32_t>(m_data[m_pos]) << 24 |
              static_cast<uint32_t>(m_data[m_pos + 1]) << 16 |
              static_cast<uint32_t>(m_data[m_pos + 2]) << 8 |
              static_cast<uint32_t>(m_data[m_pos + 3]);
        m_pos += 4;
        return true;
    }

    // Hands out a view of the next n bytes without copying; valid as long as the source is.
    [[nodiscard]] bool GetSpan(size_t n, const uint8_t*& out)
    {
        if (Remaining() < n)
            return false;
        out = m_data + m_pos;
        m_pos += n;
        return true;
    }

    [[nodiscard]] bool Skip(size_t n)
    {
        if (Remaining() < n)
            return false;
        m_pos += n;
        return true;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

inline void AppendU8(std::vector<uint8_t>& out, uint8_t value)
{
    out.push_back(value);
}

inline void AppendU16BE(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

inline void AppendU32BE(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 24));
    out.push_back(static_cast<uint8_t>(value >> 16));
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// Fixed headers are runs of big-endian 16-bit words.
inline void PutWordsBE(const uint16_t* words, size_t count, uint8_t* out)
{
    for (size_t i = 0; i < count; ++i) {
        out[2 * i] = static_cast<uint8_t>(words[i] >> 8);
        out[2 * i + 1] = static_cast<uint8_t>(words[i]);
    }
}

inline void GetWordsBE(const uint8_t* in, size_t count, uint16_t* words)
{
    for (size_t i = 0; i < count; ++i)
        words[i] = static_cast<uint16_t>(in[2 * i] << 8 | in[2 * i + 1]);
}
