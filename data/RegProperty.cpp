/*
 * Holds a name and a value as two strings set independently; the pointer overloads convert through
 * FromText, while the string overloads copy the text as it is.
 */
#include "data/RegProperty.h"

#include "platform/text/Text.h"

CRegProperty::CRegProperty(const char16_t* name, const char16_t* value)
    : m_strName(FromText(name)), m_strValue(FromText(value))
{
}

CRegProperty::CRegProperty(const std::u16string& name, const std::u16string& value) : m_strName(name), m_strValue(value)
{
}

CRegProperty::~CRegProperty() = default;

const std::u16string& CRegProperty::GetName() const
{
    return m_strName;
}

// The reference is to the member itself: a later SetValue changes what it shows.
const std::u16string& CRegProperty::GetValue() const
{
    return m_strValue;
}

void CRegProperty::SetName(const char16_t* text)
{
    m_strName = FromText(text);
}

void CRegProperty::SetName(const std::u16string& text)
{
    m_strName = text;
}

void CRegProperty::SetValue(const char16_t* text)
{
    m_strValue = FromText(text);
}

void CRegProperty::SetValue(const std::u16string& text)
{
    m_strValue = text;
}

bool CRegProperty::operator==(const CRegProperty& other) const
{
    // "ID" and "id" differ here, though CRegPropertyList::Find takes them for the same name.
    return m_strName == other.m_strName && m_strValue == other.m_strValue;
}
