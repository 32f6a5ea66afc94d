/*
 * Runs the wizard's message and thank-you dialogs modally and checks their texts and results. Show
 * scripts a single visit: once the dialog is up it notes the texts, presses OK and hands back what
 * DoModal returned.
 */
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

// Runs the dialog and presses its OK; what it showed: caption and, given its id, a text.
Shown Show(CDialog& dialog, unsigned id, int textId = 0)
{
    Shown shown;
    ModalScript script;
    // Registered before DoModal, which does not return until this step has ended the dialog.
    script.steps[id] = [&](CDialog& d) {
        shown.caption = d.GetWindowText();
        // With textId 0 only the caption is noted, and `text` stays empty.
        if (textId != 0)
            shown.text = d.GetDlgItemText(textId);
        // Comes last, since the texts must be read while the dialog is open.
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
    // On the same object, null clears the earlier text and does not bring back the default failure
    // message.
    dialog.SetText(nullptr);
    EXPECT_EQ(Show(dialog, IDD_MESSAGE, IDC_MESSAGE_TEXT).text, u"");
}

TEST(MessageDlg, EnterEscapeAndTheCloseBoxAllEndIt)
{
    // Only Enter counts as OK; Escape and the close box both report a cancel.
    ExpectEachWayEndsWith<CMessageDlg>(IDD_MESSAGE, {{[](CDialog& d) { ui::PressEnter(d); }, IDOK},
                                                     {[](CDialog& d) { ui::PressEscape(d); }, IDCANCEL},
                                                     {[](CDialog& d) { ui::ClickCloseBox(d); }, IDCANCEL}});
}

TEST(ThankYouDlg, ThanksAndEndsWithOk)
{
    CThankYouDlg dialog;
    const Shown shown = Show(dialog, IDD_THANK_YOU);
    EXPECT_EQ(shown.caption, u"Thank You!");
    EXPECT_EQ(shown.result, IDOK);
}

}  // namespace
