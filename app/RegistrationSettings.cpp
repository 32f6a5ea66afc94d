#include "app/RegistrationSettings.h"

#include "platform/registry/Registry.h"
#include "res/StringTable.h"

#include <array>
#include <cstdint>

namespace {

constexpr DWORD kBufferBytes = 512;

// The bytes as UTF-16LE text, up to the first NUL or the end of the data. An
// odd last byte pairs with the buffer's zero fill.
std::u16string TextOf(const std::array<std::uint8_t, kBufferBytes>& buffer, DWORD size)
{
    std::u16string text;
    for (DWORD i = 0; i < size; i += 2) {
        const auto ch = static_cast<char16_t>(buffer[i] | (buffer[i + 1] << 8));
        if (ch == 0)
            break;
        text.push_back(ch);
    }
    return text;
}

} // namespace

void ReadRegistrationSetting(std::u16string& strOut, const std::u16string& strName, UINT nDefaultId)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Kestrin\\Registration", 0, KEY_QUERY_VALUE, &key)
        == ERROR_SUCCESS) {
        std::array<std::uint8_t, kBufferBytes> buffer{};
        DWORD size = kBufferBytes;
        const LONG status = RegQueryValueExW(key, strName.c_str(), nullptr, nullptr, buffer.data(), &size);
        RegCloseKey(key);
        if (status == ERROR_SUCCESS) {
            strOut = TextOf(buffer, size);
            return;
        }
    }
    strOut = LoadResourceString(nDefaultId);
}
