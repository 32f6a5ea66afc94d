#pragma once

#include <string>

// One name/value pair exchanged with the registration agent. The agent is
// built separately and calls these virtual operations by slot: keep their order.
class CRegProperty {
public:
    CRegProperty(const char16_t* name, const char16_t* value);
    CRegProperty(const std::u16string& name, const std::u16string& value);

    virtual ~CRegProperty();
    virtual const std::u16string& GetName() const;
    virtual const std::u16string& GetValue() const;
    virtual void SetName(const char16_t* text);
    virtual void SetName(const std::u16string& text);
    virtual void SetValue(const char16_t* text);
    virtual void SetValue(const std::u16string& text);

    // Exact equality of name and value, case included.
    bool operator==(const CRegProperty& other) const;

private:
    std::u16string m_strName;
    std::u16string m_strValue;
};
