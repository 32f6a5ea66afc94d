/*
 * Takes dialogs through their life: creation, modal loop, keys and buttons, data exchange and
 * destruction. DoModal blocks, so a modal test first stores a step in ModalScript under the
 * template's number, 500 for the form and 501 for the plain dialog. The step runs inside the loop
 * and acts as the user; results kept in the dialog or in captured variables are checked after
 * DoModal has returned. FormDialog gathers such results by counting notifications and by
 * exchanging three values with its controls.
 */
#include "TestDialogs.h"

#include "platform/ui/Application.h"
#include "platform/ui/Beep.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Render.h"
#include "platform/ui/UserInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The members are public so that a test can set them before DoModal and read them afterwards, when
// the controls are gone.
class FormDialog : public CDialog {
public:
    FormDialog() : CDialog(kFormTemplate)
    {
        Bind(Notify::Clicked, IDC_NEXT, &FormDialog::OnNext);
        Bind(Notify::Changed, IDC_NAME, [this] { ++nameChanges; });
        Bind(Notify::MaxText, IDC_COMMENTS, [this] { ++commentsFull; });
        Bind(Notify::SelChange, IDC_FLAVOUR, [this] { ++flavourChoices; });
        // Destroy arrives while the controls can still be read, so the last text of the name field
        // can be kept here.
        Bind(Notify::Destroy, 0, [this] { destroyedWith = GetDlgItemText(IDC_NAME); });
    }

    std::u16string name;
    std::u16string flavour;
    int agree = BST_CHECKED;
    int nameLimit = 10;
    int nameChanges = 0;
    int commentsFull = 0;
    int flavourChoices = 0;
    std::u16string destroyedWith;
    // A test sets this to act on a click of Next; while it is unset, OnNext does nothing.
    std::function<void()> onNext;
    int initCalls = 0;

protected:
    BOOL OnInitDialog() override
    {
        ++initCalls;
        return CDialog::OnInitDialog();
    }

    // Serves both directions; dx carries which one. DDV_MaxChars gets no control id, so it has to
    // follow the DDX_Text of its own field: a refusal puts the focus on that field. The entries
    // after it are still exchanged when the name is refused.
    void DoDataExchange(CDataExchange& dx) override
    {
        DDX_Text(dx, IDC_NAME, name);
        DDV_MaxChars(dx, name, nameLimit);
        DDX_CBString(dx, IDC_FLAVOUR, flavour);
        DDX_Check(dx, IDC_AGREE, agree);
    }

private:
    void OnNext()
    {
        if (onNext)
            onNext();
    }
};

TEST(Dialog, RunsModallyAndReturnsTheEndCode)
{
    ModalScript script;
    script.steps[500] = [](CDialog& dialog) {
        EXPECT_TRUE(dialog.IsWindowVisible());
        dialog.EndDialog(1234);
    };
    FormDialog dialog;
    EXPECT_EQ(dialog.DoModal(), 1234);
    // The window is gone by the time DoModal returns, but the object and its members remain.
    EXPECT_FALSE(dialog.IsWindow());
    EXPECT_EQ(dialog.initCalls, 1);
    EXPECT_EQ(script.entered[500], 1);
}

TEST(Dialog, KeysAndCloseBoxEndTheDialogAsTheirButtons)
{
    struct Case {
        const char* what;
        std::function<void(FormDialog&)> act;
        int expected;
    };
    // The form's default button, Register Later, has the id IDCANCEL. Enter, Escape and the close
    // box therefore all give IDCANCEL, until SetDefID moves the default elsewhere.
    const std::vector<Case> cases = {
        {"Enter in a single-line edit presses the default button",
         [](FormDialog& d) { ui::TypeText(d.GetDlgItem(IDC_NAME), u"Ann\n"); }, IDCANCEL},
        {"Escape cancels", [](FormDialog& d) { ui::PressEscape(d); }, IDCANCEL},
        {"the close box cancels", [](FormDialog& d) { ui::ClickCloseBox(d); }, IDCANCEL},
        {"Enter with the default moved to OK ends with OK",
         [](FormDialog& d) {
             // Next becomes the default button, so the line break typed below clicks it and runs
             // onNext, which ends the dialog with 77.
             d.SetDefID(IDC_NEXT);
             d.onNext = [&d] { d.EndDialog(77); };
             ui::TypeText(d.GetDlgItem(IDC_NAME), u"x\n");
         },
         77},
    };
    for (const Case& c : cases) {
        // Each case gets a new dialog, so an onNext set by one cannot act in another.
        FormDialog dialog;
        ModalScript script;
        script.steps[500] = [&](CDialog&) { c.act(dialog); };
        EXPECT_EQ(dialog.DoModal(), c.expected) << c.what;
    }
}

TEST(Dialog, EnterInAMultiLineEditIsALineBreak)
{
    FormDialog dialog;
    WithForm(
        [](CDialog& d) {
            // The field has ES_WANTRETURN in the template, so the break goes into the text and
            // does not press the default button.
            ui::TypeText(d.GetDlgItem(IDC_COMMENTS), u"one\ntwo");
            EXPECT_EQ(d.GetDlgItemText(IDC_COMMENTS), u"one\ntwo");
            EXPECT_FALSE(d.IsEnding());
        },
        &dialog);
}

TEST(Dialog, NestedModalLoopsNestAndUnwindInOrder)
{
    std::vector<std::string> order;
    FormDialog outer;
    CDialog inner(kPlainTemplate);
    outer.onNext = [&] {
        outer.ShowWindow(SW_HIDE);
        // DoModal runs the whole inner loop within the outer button's handler, so this entry is
        // recorded before the click returns to the outer step.
        order.push_back("inner ran: " + std::to_string(inner.DoModal()));
        EXPECT_TRUE(outer.IsWindow());
        outer.ShowWindow(SW_SHOW);
        EXPECT_TRUE(outer.IsWindowVisible());
        // EndDialog only marks the outer dialog as ending. Control still goes back through the
        // handler to the step, which adds the last entry.
        outer.EndDialog(IDOK);
    };
    ModalScript script;
    script.steps[500] = [&](CDialog& d) {
        order.push_back("outer entered");
        CButton(d.GetDlgItem(IDC_NEXT)).Click();
        order.push_back("outer's Next returned");
    };
    script.steps[501] = [&](CDialog& d) {
        order.push_back("inner entered");
        EXPECT_FALSE(outer.IsWindowVisible());
        // The inner dialog binds no handler to this button, so the click ends it with IDOK, which
        // is 1 and gives "inner ran: 1".
        CButton(d.GetDlgItem(IDOK)).Click();
    };
    EXPECT_EQ(outer.DoModal(), IDOK);
    const std::vector<std::string> expected = {"outer entered", "inner entered", "inner ran: 1",
                                               "outer's Next returned"};
    EXPECT_EQ(order, expected);
}

TEST(Dialog, DataExchangeMovesValuesBothWays)
{
    FormDialog dialog;
    dialog.name = u"Ann";
    dialog.flavour = u"CH";  // selects the first entry that begins with it
    dialog.agree = BST_UNCHECKED;
    ModalScript script;
    script.steps[500] = [&](CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IDC_NAME), u"Ann");
        EXPECT_EQ(d.GetDlgItemText(IDC_FLAVOUR), u"Cherry");
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_AGREE), 0u);
        d.SetDlgItemText(IDC_NAME, u"Bob");
        CButton(d.GetDlgItem(IDC_AGREE)).Click();
        // Entry 0 of the sorted list is apple. ChooseByUser sends SelChange, while the selection
        // made when the dialog was loaded did not, so the count ends at 1.
        CComboBox(d.GetDlgItem(IDC_FLAVOUR)).ChooseByUser(0);
        ui::PressEnter(d);  // on the name field: Register Later
        // The dialog is already ending, but its controls exist until the step has returned, so the
        // values can still be read into the members.
        EXPECT_TRUE(d.UpdateData(TRUE));
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.name, u"Bob");
    EXPECT_EQ(dialog.flavour, u"apple");
    EXPECT_EQ(dialog.agree, BST_CHECKED);
    EXPECT_EQ(dialog.flavourChoices, 1);
    EXPECT_EQ(dialog.destroyedWith, u"Bob");
}

TEST(Dialog, AComboValueThatMatchesNoEntrySelectsNothingAndReadsBackEmpty)
{
    FormDialog dialog;
    dialog.flavour = u"zzz";
    WithForm(
        [](CDialog& d) {
            EXPECT_EQ(CComboBox(d.GetDlgItem(IDC_FLAVOUR)).GetCurSel(), CB_ERR);
            EXPECT_TRUE(d.UpdateData(TRUE));
        },
        &dialog);
    // With nothing selected the field reads as empty, and that replaces "zzz" in the member.
    EXPECT_EQ(dialog.flavour, u"");
}

TEST(Dialog, AValueOverItsLimitIsRefusedWithTheFrameworksMessage)
{
    FormDialog dialog;
    dialog.name = u"Bartholomew";  // 11 characters, limit 10: only the program can put it there
    std::u16string message;
    ModalScript script;
    // The message is a dialog with a loop of its own, run from within UpdateData. Its step has to
    // be in place before that call, which returns only after the box is closed.
    script.steps[IDD_FRAMEWORK_MESSAGE] = [&](CDialog& box) {
        message = box.GetDlgItemText(IDC_FRAMEWORK_MESSAGE_TEXT);
        CButton(box.GetDlgItem(IDOK)).Click();
    };
    // Starts as TRUE so that the FALSE expected below can only come from UpdateData.
    BOOL saved = TRUE;
    script.steps[500] = [&](CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(IDC_NAME), u"Bartholomew");
        // What the user chose after the refused field is still read: nothing typed is lost.
        CComboBox(d.GetDlgItem(IDC_FLAVOUR)).ChooseByUser(0);
        CButton(d.GetDlgItem(IDC_AGREE)).Click();
        saved = d.UpdateData(TRUE);
        // The refusal moves the focus to the field that has to be corrected.
        EXPECT_TRUE(d.GetDlgItem(IDC_NAME).HasFocus());
        d.EndDialog(3);
    };
    dialog.name = u"Bartholomew";
    EXPECT_EQ(dialog.DoModal(), 3);
    EXPECT_FALSE(saved);
    EXPECT_EQ(message, u"Enter no more than 10 characters.");
    EXPECT_EQ(script.entered[IDD_FRAMEWORK_MESSAGE], 1);
    EXPECT_EQ(dialog.name, u"Bartholomew");
    EXPECT_EQ(dialog.flavour, u"apple");
    // The box starts ticked and was clicked once. The new state was read although the name,
    // exchanged before it, had been refused.
    EXPECT_EQ(dialog.agree, BST_UNCHECKED);
}

TEST(Dialog, OnOkStaysOpenWhenTheValuesAreRefused)
{
    FormDialog dialog;
    dialog.name = u"Bartholomew";
    ModalScript script;
    script.steps[IDD_FRAMEWORK_MESSAGE] = [](CDialog& box) { box.EndDialog(IDOK); };
    script.steps[500] = [&](CDialog& d) {
        // The first IDOK meets 11 characters against a limit of 10, so the message appears and the
        // dialog stays. The second meets 4, so the values are stored and the dialog ends.
        d.SendCommand(IDOK);
        EXPECT_FALSE(d.IsEnding());
        d.SetDlgItemText(IDC_NAME, u"Bart");
        d.SendCommand(IDOK);
    };
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.name, u"Bart");
    EXPECT_EQ(script.entered[IDD_FRAMEWORK_MESSAGE], 1);
}

TEST(Dialog, ALoadedLimitBindsTyping)
{
    FormDialog dialog;
    WithForm(
        [](CDialog& d) {
            // DDV_MaxChars gives the edit its limit of 10 while the dialog is loaded. Of the 12
            // letters typed, k and l are refused and send no Changed, which leaves 10.
            ui::TypeText(d.GetDlgItem(IDC_NAME), u"abcdefghijkl");
            EXPECT_EQ(d.GetDlgItemText(IDC_NAME), u"abcdefghij");
        },
        &dialog);
    EXPECT_EQ(dialog.nameChanges, 10);
}

TEST(Dialog, AHookThatLeavesTheDialogOpenCannotHangTheTest)
{
    ModalScript script;
    // Nothing in this step ends the dialog, so DoModal has to come back with -1 instead of
    // waiting.
    script.steps[501] = [](CDialog&) {};
    CDialog dialog(kPlainTemplate);
    EXPECT_EQ(dialog.DoModal(), -1);
}

TEST(Dialog, ModelessDialogDestroysItselfFromItsOwnHandler)
{
    class CancelWindow : public CDialog {
    public:
        CancelWindow() : CDialog(kPlainTemplate)
        {
            Bind(Notify::Clicked, IDOK, [this] {
                cancelled = true;
                // The window goes away while its own click handler is running. What follows may
                // rely only on the object, which outlives the window.
                DestroyWindow();
                EXPECT_FALSE(IsWindow());
            });
            Bind(Notify::Destroy, 0, [this] { ++destroyed; });
        }
        bool cancelled = false;
        int destroyed = 0;
    };
    CancelWindow window;
    ASSERT_TRUE(window.Create());
    EXPECT_FALSE(window.IsWindowVisible()) << "shown only when its template says so";
    window.ShowWindow(SW_SHOW);
    EXPECT_TRUE(window.IsWindowVisible());
    CButton(window.GetDlgItem(IDOK)).Click();
    // No modal loop is running, so the test handles pending events itself; a second, late Destroy
    // would then show in the count.
    ui::Application::PumpPendingEvents();
    ui::Application::DiscardClosedWindows();
    EXPECT_TRUE(window.cancelled);
    EXPECT_EQ(window.destroyed, 1);
    // There is no window left to destroy, so the call reports FALSE.
    EXPECT_FALSE(window.DestroyWindow());
    // A handle taken while the window lived answers as an empty control.
    EXPECT_FALSE(window.GetDlgItem(IDOK).IsWindow());
}

TEST(Dialog, WindowMenuItemsReachOnSysCommand)
{
    class MenuDialog : public CDialog {
    public:
        MenuDialog() : CDialog(kPlainTemplate) {}
        std::vector<UINT> commands;

    protected:
        BOOL OnInitDialog() override
        {
            CDialog::OnInitDialog();
            CMenu* menu = GetSystemMenu(FALSE);
            menu->AppendMenu(MF_SEPARATOR);
            // The number 16 is what OnSysCommand receives when this item is chosen.
            menu->AppendMenu(MF_STRING, 16, u"&About...");
            return TRUE;
        }
        void OnSysCommand(UINT nId) override
        {
            commands.push_back(nId);
            // The base class acts on the standard commands: without this call SC_CLOSE would be
            // recorded but the dialog would stay open.
            CDialog::OnSysCommand(nId);
        }
    };
    MenuDialog dialog;
    ModalScript script;
    script.steps[501] = [&](CDialog& d) {
        EXPECT_TRUE(ui::ChooseWindowMenuItem(d, u"&About..."));
        EXPECT_FALSE(ui::ChooseWindowMenuItem(d, u"Missing"));
        ui::ClickCloseBox(d);
    };
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    const std::vector<UINT> expected = {16, SC_CLOSE};
    EXPECT_EQ(dialog.commands, expected);
}

TEST(Dialog, LayoutIsInDialogUnitsOfTheFont)
{
    CDialog dialog(kFormTemplate);
    ModalScript script;
    script.steps[500] = [&](CDialog& d) {
        RECT unit{0, 0, 4, 8};  // one average character
        ASSERT_TRUE(d.MapDialogRect(unit));
        // The character size depends on the font in use, so only a range is checked.
        EXPECT_GE(unit.right, 4);
        EXPECT_LE(unit.right, 12);
        EXPECT_GE(unit.bottom, 9);
        EXPECT_LE(unit.bottom, 24);
        // These are the width and height in the form's template, so the mapped rectangle must
        // equal the client area.
        RECT client{0, 0, 250, 140};
        d.MapDialogRect(client);
        EXPECT_EQ(d.GetClientRect(), client);
        RECT next{130, 120, 180, 134};
        d.MapDialogRect(next);
        const RECT actual = d.GetDlgItem(IDC_NEXT).GetRectInDialog();
        EXPECT_EQ(actual.left, next.left);
        EXPECT_EQ(actual.top, next.top);
        // Both buttons are 50 units wide. Mapping the edges 130 and 180 separately can round to
        // another width than mapping 50 alone, so the buttons are compared with each other.
        EXPECT_EQ(actual.right - actual.left,
                  d.GetDlgItem(IDCANCEL).GetRectInDialog().right - d.GetDlgItem(IDCANCEL).GetRectInDialog().left);
        d.EndDialog(1);
    };
    dialog.DoModal();
}

TEST(Dialog, RendersToPng)
{
    CDialog dialog(kFormTemplate);
    ModalScript script;
    const std::string png = (std::filesystem::temp_directory_path() / "kestrin-ui-form.png").string();
    BOOL rendered = FALSE;
    script.steps[500] = [&](CDialog& d) {
        // The picture can be taken only while the window exists, so the step keeps the result and
        // the file is examined after DoModal.
        rendered = ui::RenderToPng(d, png);
        d.EndDialog(1);
    };
    dialog.DoModal();
    EXPECT_TRUE(rendered);
    ASSERT_TRUE(std::filesystem::exists(png));
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
    std::filesystem::remove(png);
    EXPECT_FALSE(ui::RenderToPng(dialog, png));  // no window any more
}

TEST(Beep, NeverFailsAndCanBeObserved)
{
    std::vector<DWORD> heard;
    ui::SetBeepObserver([&](DWORD frequency, DWORD duration) {
        heard.push_back(frequency);
        heard.push_back(duration);
    });
    EXPECT_TRUE(Beep(2000, 50));
    // Removes the observer before heard goes out of scope, since the lambda holds a reference to
    // it.
    ui::SetBeepObserver({});
    EXPECT_EQ(heard, (std::vector<DWORD>{2000, 50}));
}

}  // namespace
