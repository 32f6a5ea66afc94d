/*
 * Keeps each value of a switch as a heap string of its own, made in AddValue and deleted by the
 * destructor.
 */
#include "data/RegCommandParam.h"

#include "platform/text/Text.h"

CRegCommandParam::CRegCommandParam(const std::u16string& name) : m_strName(name) {}

CRegCommandParam::~CRegCommandParam()
{
    for (UINT i = 0; i < m_values.entries(); ++i)
        delete m_values[i];
}

void CRegCommandParam::AddValue(const char16_t* text)
{
    m_values.insert(new std::u16string(FromText(text)));
}

BOOL CRegCommandParam::IsEqual(const CRegCommandParam*) const
{
    return FALSE;
}
