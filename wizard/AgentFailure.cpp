/*
 * One process-wide flag links these functions: showing a message sets it, the once-only variant
 * checks it, and a noted success clears it.
 */
#include "wizard/AgentFailure.h"

#include "res/StringTable.h"
#include "wizard/MessageDlg.h"

namespace {

bool g_bFailureTold = false;

}  // namespace

void TellAgentFailure(unsigned textId)
{
    g_bFailureTold = true;
    CMessageDlg message;
    message.SetText(LoadResourceString(textId).c_str());
    message.DoModal();
}

void TellAgentFailureOnce(unsigned textId)
{
    if (!g_bFailureTold)
        TellAgentFailure(textId);
}

void NoteAgentSuccess()
{
    g_bFailureTold = false;
}
