#pragma once

#include <array>
#include <cstdint>

// The packet alphabet binds the registration server: base64 with "]" in place
// of "+" for value 62. The pad character comes last.
inline constexpr char kPacketAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789]/=";
inline constexpr char kPacketPad = kPacketAlphabet[64];

inline constexpr std::int8_t kNotInAlphabet = -1;

// Value of each byte in the alphabet, kNotInAlphabet for the rest (the pad included).
inline constexpr std::array<std::int8_t, 256> kPacketValues = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(kNotInAlphabet);
    for (int value = 0; value < 64; ++value)
        values[static_cast<unsigned char>(kPacketAlphabet[value])] = static_cast<std::int8_t>(value);
    return values;
}();
