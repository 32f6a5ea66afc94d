#pragma once

#include "platform/base/Types.h"

#include <cstdint>
#include <string>

// A value's bytes taken as UTF-16LE text, as the platform's readers take a
// query buffer: up to the first NUL or the end of the data, whatever the
// value's type. An odd last byte pairs with a zero byte.
std::u16string RegistryBytesAsText(const std::uint8_t* data, DWORD size);
