#pragma once

#include <cstdint>
#include <vector>

namespace imagegen {

using Bytes = std::vector<std::uint8_t>;

// Little-endian, as the Windows formats store their numbers.
inline void Put16(Bytes& out, std::uint16_t v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

inline void Put32(Bytes& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

// Big-endian, as PNG stores its numbers.
inline void PutBig32(Bytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}

}  // namespace imagegen
