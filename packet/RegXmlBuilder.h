#pragma once

#include "platform/base/Types.h"

#include <string>

// Writes the registration document from the agent's customer record and its
// pending applications and devices, once, at construction.
class CRegXmlBuilder {
public:
    CRegXmlBuilder();

    virtual void BuildCustomer(std::u16string& out);
    virtual void BuildApplicationList(std::u16string& out);
    virtual void BuildDeviceList(std::u16string& out);
    virtual void BuildDocument(std::u16string& out);
    virtual void AppendElement(const char16_t* name, const char16_t* value, std::u16string& out);
    virtual void AppendStartTag(const char16_t* tag, const char16_t* attributeName, const char16_t* attributeValue,
                                std::u16string& out);
    virtual ~CRegXmlBuilder();
    virtual void GetDocument(std::u16string& out) const;
    // S_OK when text now holds the packet; on failure text is empty (see EncodeRegistrationPacket).
    virtual HRESULT EncodePacket(std::u16string& text);

    CRegXmlBuilder(const CRegXmlBuilder&) = delete;
    CRegXmlBuilder& operator=(const CRegXmlBuilder&) = delete;

private:
    std::u16string m_strDocument;
};
