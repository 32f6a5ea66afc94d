#pragma once

#include <cstddef>
#include <string_view>

// The names the registration document and its packet are made of, spelled once
// for the wizard's writer, the packet tool and the server's reader. They are
// ASCII, so each holds a narrow and a UTF-16 form.
class CDocumentName {
public:
    consteval CDocumentName(const char* text)
    {
        while (text[m_size] != '\0') {
            if (m_size + 1 == kCapacity)
                throw "a document name longer than kCapacity";  // a compile-time error
            m_narrow[m_size] = text[m_size];
            m_wide[m_size] = static_cast<char16_t>(text[m_size]);
            ++m_size;
        }
    }
    constexpr std::string_view narrow() const { return {m_narrow, m_size}; }
    constexpr std::u16string_view wide() const { return {m_wide, m_size}; }
    // NUL-terminated.
    constexpr const char16_t* c_wide() const { return m_wide; }

private:
    static constexpr std::size_t kCapacity = 24;
    char m_narrow[kCapacity]{};
    char16_t m_wide[kCapacity]{};
    std::size_t m_size = 0;
};

namespace document {

// <registration type="agent" version="1.0">
inline constexpr CDocumentName kRoot("registration"), kTypeAttribute("type"), kType("agent"),
    kVersionAttribute("version"), kVersion("1.0");
// The sections in this order: the customer's fields, then the two item lists,
// whose items carry an ID attribute.
inline constexpr CDocumentName kCustomer("customer"), kApplicationList("applicationList"), kApplication("application"),
    kDeviceList("deviceList"), kDevice("device"), kItemId("ID");
// The form field that carries the packet: PACKET=...
inline constexpr CDocumentName kPacketField("PACKET");

}  // namespace document
