#include "platform/com/Automation.h"
#include "platform/registry/Registry.h"

#include <string>

namespace {

// The braced form, its NUL and one character more, so that a longer value
// is told from a fitting one.
constexpr std::size_t kBufferLength = 40;

}  // namespace

HRESULT CLSIDFromProgID(const char16_t* progId, CLSID* clsid)
{
    if (progId == nullptr || clsid == nullptr)
        return E_INVALIDARG;
    HKEY key = nullptr;
    const std::u16string subKey = std::u16string(progId) + u"\\CLSID";
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return CO_E_CLASSSTRING;
    char16_t text[kBufferLength] = {};
    DWORD bytes = sizeof text - sizeof(char16_t);
    const LONG result = RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<std::uint8_t*>(text), &bytes);
    RegCloseKey(key);
    if (result != ERROR_SUCCESS)
        return CO_E_CLASSSTRING;
    return CLSIDFromString(text, clsid);
}
