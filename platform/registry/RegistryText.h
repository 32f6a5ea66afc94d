#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Registry data hold text as UTF-16LE. The text of data ends at its first NUL
// or at the end of the data; an odd last byte is the low half of a last code
// unit, as it reads from a zero-filled buffer.
std::u16string RegistryDataText(const std::uint8_t* data, std::size_t size);

// The UTF-16LE bytes of text, without a terminating NUL.
std::vector<std::uint8_t> RegistryDataBytes(std::u16string_view text);
