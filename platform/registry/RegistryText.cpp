/*
 * Converts between UTF-16 text and the bytes of registry values, low byte first in both
 * directions.
 */
#include "platform/registry/RegistryText.h"

std::u16string RegistryDataText(const std::uint8_t* data, std::size_t size)
{
    std::u16string text;
    for (std::size_t i = 0; i < size; i += 2) {
        // The bytes 41 00 42 read as 0x0041 and 0x0042, "AB", because the missing high byte counts
        // as zero.
        const std::uint8_t high = i + 1 < size ? data[i + 1] : 0;
        const auto ch = static_cast<char16_t>(data[i] | (high << 8));
        if (ch == 0)
            break;
        text.push_back(ch);
    }
    return text;
}

std::vector<std::uint8_t> RegistryDataBytes(std::u16string_view text)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t ch : text) {
        bytes.push_back(static_cast<std::uint8_t>(ch & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(ch >> 8));
    }
    return bytes;
}
