#include "platform/registry/RegistryText.h"

std::u16string RegistryBytesAsText(const std::uint8_t* data, DWORD size)
{
    std::u16string text;
    for (DWORD i = 0; i < size; i += 2) {
        const std::uint8_t high = i + 1 < size ? data[i + 1] : 0;
        const auto ch = static_cast<char16_t>(data[i] | (high << 8));
        if (ch == 0)
            break;
        text.push_back(ch);
    }
    return text;
}
