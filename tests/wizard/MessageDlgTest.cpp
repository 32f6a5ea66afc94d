#include "platform/ui/Dialog.h"
#include "platform/ui/UserInput.h"
#include "res/Resource.h"
#include "res/StringTable.h"
#include "tests/support/DialogInput.h"
#include "tests/support/ModalScript.h"
#include "wizard/MessageDlg.h"
#include "wizard/ThankYouDlg.h"

#include <gtest/gtest.h>

namespace {

struct Shown {
    std::u16string caption;
    std::u16string text;
    int result = 0;
};

Shown Show(CDialog& dialog, unsigned id, int textId)
{
    Shown shown;
    ModalScript script;
    script.steps[id] = [&](CDialog& d) {
        shown.caption = d.GetWindowText();
        shown.text = d.GetDlgItemText(textId);
        Click(d, IDOK);
    };
    shown.result = dialog.DoModal();
    return shown;
}

TEST(MessageDlg, ShowsTheDefaultFailureTextWithoutSetText)
{
    CMessageDlg dialog;
    const Shown shown = Show(dialog, IDD_MESSAGE, IDC_MESSAGE_TEXT);
    EXPECT_EQ(shown.caption, u"Error");
    EXPECT_EQ(shown.text, LoadResourceString(IDS_REGISTRATION_FAILED));
    EXPECT_EQ(shown.result, IDOK);
}

TEST(MessageDlg, SetTextReplacesTheText)
{
    CMessageDlg dialog;
    dialog.SetText(LoadResourceString(IDS_AGENT_ERROR).c_str());
    EXPECT_EQ(Show(dialog, IDD_MESSAGE, IDC_MESSAGE_TEXT).text,
              u"Unable to perform registration due to RavIrezo error.");
    dialog.SetText(nullptr);
    EXPECT_EQ(Show(dialog, IDD_MESSAGE, IDC_MESSAGE_TEXT).text, u"");
}

TEST(MessageDlg, EnterEscapeAndTheCloseBoxAllEndIt)
{
    ExpectEachWayEndsWith<CMessageDlg>(IDD_MESSAGE, {{[](CDialog& d) { ui::PressEnter(d); }, IDOK},
                                                     {[](CDialog& d) { ui::PressEscape(d); }, IDCANCEL},
                                                     {[](CDialog& d) { ui::ClickCloseBox(d); }, IDCANCEL}});
}

TEST(ThankYouDlg, ThanksAndEndsWithOk)
{
    CThankYouDlg dialog;
    ModalScript script;
    std::u16string caption;
    script.steps[IDD_THANK_YOU] = [&](CDialog& d) {
        caption = d.GetWindowText();
        Click(d, IDOK);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(caption, u"Thank You!");
}

}  // namespace
