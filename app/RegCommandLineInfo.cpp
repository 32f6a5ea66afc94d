/*
 * Sorts arguments into commands and sends them to the agent when the last one arrives. Once
 * m_bStop is set, by a missing agent, a stray value or a failed allocation, further arguments are
 * ignored and nothing is sent.
 */
#include "app/RegCommandLineInfo.h"

#include "platform/text/Text.h"

#include <cstdio>
#include <new>

CRegCommandLineInfo::CRegCommandLineInfo(IRavIrezo* pAgent)
    : m_bStop(pAgent == nullptr ? TRUE : FALSE), m_pAgent(pAgent)
{
    if (m_pAgent != nullptr)
        m_pAgent->AddRef();
}

CRegCommandLineInfo::~CRegCommandLineInfo()
{
    for (UINT i = 0; i < m_params.entries(); ++i)
        delete m_params[i];
    m_params.clear();
    if (m_pAgent != nullptr) {
        m_pAgent->Release();
        m_pAgent = nullptr;
    }
}

void CRegCommandLineInfo::ParseParam(const char16_t* text, BOOL bFlag, BOOL bLast)
{
    // Set before the stop test, so HasParameters is true even without an agent; InitInstance then
    // reports on stderr instead of showing a dialog.
    m_bAnyParam = TRUE;
    if (m_bStop)
        return;
    if (bFlag)
        AddSwitch(text);
    else
        AddValue(text);
    // Tested again because this very argument may have set m_bStop.
    if (bLast && !m_bStop)
        m_lAgentResult = SendToAgent();
}

void CRegCommandLineInfo::AddSwitch(const char16_t* text)
{
    if (EqualsNoCase(FromText(text), u"activate")) {
        m_bActivate = TRUE;
        return;
    }
    CRegCommandParam* param = new (std::nothrow) CRegCommandParam(FromText(text));
    if (param == nullptr) {
        m_bStop = TRUE;
        return;
    }
    m_pCurrentParam = param;
    // m_params owns the object until the destructor; m_pCurrentParam only points to it.
    m_params.insert(param);
}

void CRegCommandLineInfo::AddValue(const char16_t* text)
{
    // A value with no switch before it abandons the whole hand-over.
    if (m_pCurrentParam == nullptr) {
        std::fprintf(stderr, "kestrinreg: \"%s\" follows no switch; nothing is handed to the agent\n",
                     ToPrintableUtf8(FromText(text)).c_str());
        m_bStop = TRUE;
        return;
    }
    m_pCurrentParam->AddValue(text);
}

BOOL CRegCommandLineInfo::HasParameters() const
{
    return m_bAnyParam;
}

BOOL CRegCommandLineInfo::IsActivate() const
{
    return m_bActivate;
}

HandOver CRegCommandLineInfo::GetHandOver() const
{
    if (!m_bAnyParam)
        return HandOver::NoParameters;
    // Must precede the result test: m_lAgentResult is still 0 when nothing was sent.
    if (m_bStop)
        return HandOver::Abandoned;
    return m_lAgentResult == 0 ? HandOver::Accepted : HandOver::Refused;
}

LONG CRegCommandLineInfo::SendToAgent()
{
    if (m_pAgent == nullptr)
        return 0;
    LONG result = 0;
    // If the second of three commands is refused, the first stays carried out and the third is not
    // sent.
    for (UINT i = 0; i < m_params.entries() && result == 0; ++i)
        result = m_pAgent->ProcessCommand(m_params[i]);
    return result;
}
