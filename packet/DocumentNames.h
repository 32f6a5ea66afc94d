#pragma once

#include <cstddef>
#include <string_view>

// The names the registration document and its packet are made of, spelled once
// for the wizard's writer, the packet tool and the server's reader. They are
// ASCII, so each holds a narrow and a UTF-16 form.
template <std::size_t N>
class CDocumentName {
public:
    consteval CDocumentName(const char (&text)[N])
    {
        for (std::size_t i = 0; i < N; ++i) {
            m_narrow[i] = text[i];
            m_wide[i] = static_cast<char16_t>(text[i]);
        }
    }
    constexpr std::string_view narrow() const { return {m_narrow, N - 1}; }
    constexpr std::u16string_view wide() const { return {m_wide, N - 1}; }
    // NUL-terminated.
    constexpr const char16_t* c_wide() const { return m_wide; }

private:
    char m_narrow[N]{};
    char16_t m_wide[N]{};
};

namespace document {

// <registration type="agent" version="1.0">
inline constexpr CDocumentName kRoot("registration");
inline constexpr CDocumentName kTypeAttribute("type");
inline constexpr CDocumentName kType("agent");
inline constexpr CDocumentName kVersionAttribute("version");
inline constexpr CDocumentName kVersion("1.0");

// The sections, in this order: the customer's fields, then the two item lists.
inline constexpr CDocumentName kCustomer("customer");
inline constexpr CDocumentName kApplicationList("applicationList");
inline constexpr CDocumentName kApplication("application");
inline constexpr CDocumentName kDeviceList("deviceList");
inline constexpr CDocumentName kDevice("device");
// Each item's identity, an attribute of <application> and <device>.
inline constexpr CDocumentName kItemId("ID");

// The form field that carries the packet: PACKET=...
inline constexpr CDocumentName kPacketField("PACKET");

}  // namespace document
