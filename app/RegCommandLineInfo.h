#pragma once

#include "data/IRavIrezo.h"
#include "data/RegCommandParam.h"
#include "platform/framework/CommandLineInfo.h"
#include "platform/text/PtrOrderedVector.h"

// How the hand-over of the switches to the agent ended.
enum class HandOver {
    NoParameters,
    Accepted,   // the agent took every switch
    Abandoned,  // nothing was handed on (no agent, or a value before the first switch)
    Refused,    // the agent refused a switch; the ones after it were not handed on
};

// Collects each switch and its values into a CRegCommandParam and hands them,
// in order, to the agent once the last parameter has been read. "activate" is
// kept for start-up, not handed on.
class CRegCommandLineInfo : public CCommandLineInfo {
public:
    explicit CRegCommandLineInfo(IRavIrezo* pAgent);
    ~CRegCommandLineInfo() override;

    void ParseParam(const char16_t* text, BOOL bFlag, BOOL bLast) override;

    virtual BOOL HasParameters() const;
    virtual BOOL IsActivate() const;
    virtual LONG SendToAgent();
    virtual HandOver GetHandOver() const;

private:
    void AddSwitch(const char16_t* text);
    void AddValue(const char16_t* text);

    BOOL m_bAnyParam = FALSE;
    BOOL m_bStop;
    BOOL m_bActivate = FALSE;
    IRavIrezo* m_pAgent;
    TPtrOrderedVector<CRegCommandParam> m_params;
    CRegCommandParam* m_pCurrentParam = nullptr;
    // What SendToAgent answered during the parse.
    LONG m_lAgentResult = 0;
};
