/*
 * Looks a setting up in the machine-wide registry and falls back to the string table when the key
 * cannot be opened or the value cannot be read.
 */
#include "transmit/RegistrationSettings.h"

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryText.h"
#include "res/StringTable.h"

#include <array>
#include <cstdint>

namespace {

constexpr DWORD kBufferBytes = 512;

}  // namespace

void ReadRegistrationSetting(std::u16string& strOut, const std::u16string& strName, UINT nDefaultId)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Kestrin\\Registration", 0, KEY_QUERY_VALUE, &key) ==
        ERROR_SUCCESS) {
        std::array<std::uint8_t, kBufferBytes> buffer{};
        // Goes in as the buffer's capacity in bytes and comes back as the number of bytes stored,
        // which bounds the conversion below.
        DWORD size = kBufferBytes;
        const LONG status = RegQueryValueExW(key, strName.c_str(), nullptr, nullptr, buffer.data(), &size);
        RegCloseKey(key);
        if (status == ERROR_SUCCESS) {
            strOut = RegistryDataText(buffer.data(), size);
            return;
        }
    }
    strOut = LoadResourceString(nDefaultId);
}
