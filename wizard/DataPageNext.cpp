/*
 * Carries out Next for a data page: store, hide, check, then run the following page and act on its
 * result. The work comes in as callbacks, so each page keeps its own way of storing and checking.
 * A store failure or a blank required field ends the sequence early.
 */
#include "wizard/DataPageNext.h"

#include "res/Resource.h"
#include "res/StringTable.h"
#include "wizard/AgentFailure.h"
#include "wizard/MessageDlg.h"
#include "wizard/PageProtocol.h"

namespace {

void ShowRequiredFieldsMessage()
{
    CMessageDlg message;
    const std::u16string text = LoadResourceString(IDS_REQUIRED_FIELDS_BLANK);
    message.SetText(text.c_str());
    message.DoModal();
}

}  // namespace

void RunDataPageNext(CDialog& page, const DataPageSteps& steps)
{
    const unsigned failure = steps.saveToAgent();
    // Hidden before a message or the next page opens, so both early returns have to show it again.
    page.ShowWindow(SW_HIDE);

    const auto putValuesBack = [&page] { page.UpdateData(FALSE); };
    // Nothing goes on with values that are not kept: the page stays for another try.
    if (failure != 0) {
        TellAgentFailure(failure);
        putValuesBack();
        page.ShowWindow(SW_SHOW);
        return;
    }
    if (!steps.validateRequired()) {
        ShowRequiredFieldsMessage();
        putValuesBack();
        page.ShowWindow(SW_SHOW);
        page.GotoDlgCtrl(page.GetDlgItem(steps.firstBlankRequired()));
        return;
    }
    const int result = steps.runNextPage();
    ActOnNextPageResult(page, result, {steps.completed, steps.cancelled, putValuesBack});
}
