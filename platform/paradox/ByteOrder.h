// ByteOrder: unaligned little- and big-endian reads over raw file bytes, and the little-endian
// writes of the file writers. Control structures of Paradox files are little-endian; field data
// is big-endian.
// Usage: std::uint16_t n = readLe16(bytes + 0x21); putLe16(bytes + 0x21, n);
#pragma once

#include <cstdint>

namespace qel::paradox {

inline std::uint16_t readLe16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t readLe32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8)
        | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline std::int16_t readLeS16(const std::uint8_t* p)
{
    return static_cast<std::int16_t>(readLe16(p));
}

// Big-endian unsigned value of n bytes (n <= 8).
inline std::uint64_t readBe(const std::uint8_t* p, unsigned n)
{
    std::uint64_t v = 0;
    for (unsigned i = 0; i < n; ++i) {
        v = (v << 8) | p[i];
    }
    return v;
}

// Stores the low 16 (putLe16) or 32 (putLe32) bits of v little-endian at p.
inline void putLe16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline void putLe32(std::uint8_t* p, std::uint32_t v)
{
    putLe16(p, v);
    putLe16(p + 2, v >> 16);
}

} // namespace qel::paradox
