#include "wizard/DataPageNext.h"

#include "res/Resource.h"
#include "res/StringTable.h"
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
    steps.saveToAgent();
    page.ShowWindow(SW_HIDE);

    const auto putValuesBack = [&page] { page.UpdateData(FALSE); };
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
