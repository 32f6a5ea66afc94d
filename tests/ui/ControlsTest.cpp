/*
 * Exercises list, edit and button controls inside a live dialog: the tests hand WithForm a
 * function that runs within the modal loop, looks controls up by id and checks them there. The
 * ui:: functions act as the user would, so limits, greyed entries and focus apply to them, whereas
 * SetWindowText passes the length limit and sends no Changed notification. Tests that count
 * notifications pass in a dialog of their own, whose bound handlers do the counting.
 */
#include "TestDialogs.h"

#include "platform/ui/ScreenReader.h"
#include "platform/ui/UserInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads the texts in index order, so a comparison checks the sorting as well as the content.
std::vector<std::u16string> Entries(const CComboBox& combo)
{
    std::vector<std::u16string> texts;
    for (int i = 0; i < combo.GetCount(); ++i)
        texts.push_back(combo.GetLBText(i));
    return texts;
}

TEST(ComboBox, TemplateEntriesAreSortedIgnoringCase)
{
    WithForm([](CDialog& d) {
        const CComboBox sorted(d.GetDlgItem(IDC_FLAVOUR));
        // The template gives Vanilla, apple, Cherry, banana. By character code the capitals would
        // come first, so this order shows that case is ignored.
        EXPECT_EQ(Entries(sorted), (std::vector<std::u16string>{u"apple", u"banana", u"Cherry", u"Vanilla"}));
        CComboBox unsorted(d.GetDlgItem(IDC_PRODUCT));
        unsorted.AddString(u"b");
        unsorted.AddString(u"A");
        // This combo has no LBS_SORT in the template and keeps the order of insertion.
        EXPECT_EQ(Entries(unsorted), (std::vector<std::u16string>{u"b", u"A"}));
    });
}

TEST(ComboBox, ItemDataFollowsItsEntryAndBadIndexesAreErrors)
{
    WithForm([](CDialog& d) {
        CComboBox combo(d.GetDlgItem(IDC_FLAVOUR));
        const int index = combo.AddString(u"Blueberry");
        // The order is apple, banana, Blueberry: AddString returns the place the sort gave the
        // entry.
        EXPECT_EQ(index, 2);
        EXPECT_EQ(combo.SetItemData(index, 17), 0);
        combo.AddString(u"Apricot");  // sorts before it and moves it down
        // Now the list is apple, Apricot, banana, Blueberry. The index returned earlier is stale,
        // but the data 17 moved along with its text.
        EXPECT_EQ(combo.GetLBText(3), u"Blueberry");
        EXPECT_EQ(combo.GetItemData(3), 17);
        // CB_ERR is -1, so an entry whose data is -1 could not be told from a failed read.
        EXPECT_EQ(combo.GetItemData(99), CB_ERR);
        EXPECT_EQ(combo.SetItemData(-1, 1), CB_ERR);
        // A refused SetCurSel leaves nothing selected.
        EXPECT_EQ(combo.SetCurSel(99), CB_ERR);
        EXPECT_EQ(combo.GetCurSel(), CB_ERR);
        EXPECT_EQ(combo.GetLBText(99), u"");
    });
}

TEST(ComboBox, SearchesIgnoreCaseAndWrapRound)
{
    WithForm([](CDialog& d) {
        CComboBox combo(d.GetDlgItem(IDC_PRODUCT));
        for (const char16_t* text : {u"Monitor", u"Modem", u"monitor stand", u"Printer"})
            combo.AddString(text);
        struct Case {
            int start;
            std::u16string text;
            int prefix;
            int exact;
        };
        // The fields are the start, the text, the prefix result and the exact result. A search
        // begins at the entry after start, so -1 begins at entry 0. From start 0, "monitor" finds
        // "monitor stand" at 2 as a prefix, while the exact search passes that entry, wraps and
        // comes back to entry 0 itself.
        const std::vector<Case> cases = {
            {-1, u"MON", 0, CB_ERR}, {0, u"mon", 2, CB_ERR},  // starts after entry 0
            {2, u"mon", 0, CB_ERR},                           // wraps round
            {-1, u"MONITOR", 0, 0},  {0, u"monitor", 2, 0},  {-1, u"Scanner", CB_ERR, CB_ERR},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(combo.FindString(c.start, c.text), c.prefix);
            EXPECT_EQ(combo.FindStringExact(c.start, c.text), c.exact);
        }
        // SelectString matches by prefix and also puts the whole entry into the edit field.
        EXPECT_EQ(combo.SelectString(-1, u"pri"), 3);
        EXPECT_EQ(combo.GetWindowText(), u"Printer");
        // A search that finds nothing leaves the earlier selection, 3, in place.
        EXPECT_EQ(combo.SelectString(-1, u"zzz"), CB_ERR);
        EXPECT_EQ(combo.GetCurSel(), 3);
    });
}

TEST(ComboBox, EditFieldTakesTypingUpToItsLimitAndReportsUserEdits)
{
    // Counts two kinds of notification from the same combo, where CountingForm binds a single
    // kind.
    class ProductDialog : public CDialog {
    public:
        ProductDialog() : CDialog(kFormTemplate)
        {
            Bind(Notify::Changed, IDC_PRODUCT, [this] { ++edits; });
            Bind(Notify::MaxText, IDC_PRODUCT, [this] { ++full; });
        }
        int edits = 0;
        int full = 0;
    };
    ProductDialog dialog;
    WithForm(
        [](CDialog& d) {
            CComboBox combo(d.GetDlgItem(IDC_PRODUCT));
            combo.LimitText(4);
            combo.SetWindowText(u"");  // the program's changes are not notified
            ui::TypeText(combo, u"abcdef");
            EXPECT_EQ(combo.GetWindowText(), u"abcd");
            ui::CommitText(combo, u"\u00E9");  // an input method's text, refused as typing is
            EXPECT_EQ(combo.GetWindowText(), u"abcd");
        },
        &dialog);
    // The letters a to d each changed the text, which makes 4. The letters e and f and the
    // committed character were refused one by one, which makes 3.
    EXPECT_EQ(dialog.edits, 4);
    EXPECT_EQ(dialog.full, 3);
}

TEST(CheckListBox, SortedEntriesWithDataChecksAndDisabledEntries)
{
    WithForm([](CDialog& d) {
        CCheckListBox list(d.GetDlgItem(IDC_ITEMS));
        const int monitor = list.AddString(u"Monitor 5.1");
        list.SetItemData(monitor, 0);
        const int agent = list.AddString(u"Agent 2.0");
        list.SetItemData(agent, 1);
        // The later entry sorts first, so the index in monitor is stale from here on: Monitor 5.1
        // has moved to 1 and its data 0 has moved with it.
        EXPECT_EQ(agent, 0);
        EXPECT_EQ(list.GetText(1), u"Monitor 5.1");
        EXPECT_EQ(list.GetItemData(1), 0);
        EXPECT_EQ(list.GetItemData(0), 1);
        EXPECT_EQ(list.GetItemData(5), LB_ERR);

        // The entry is ticked before it is greyed, so a toggle that got through would show as a
        // lost tick.
        list.SetCheck(1, BST_CHECKED);
        list.Enable(1, FALSE);
        EXPECT_FALSE(list.IsEnabled(1));
        list.ToggleByUser(1);  // a greyed entry cannot be toggled
        EXPECT_EQ(list.GetCheck(1), BST_CHECKED);
        list.ToggleByUser(0);
        EXPECT_EQ(list.GetCheck(0), BST_CHECKED);
        list.ResetContent();
        EXPECT_EQ(list.GetCount(), 0);
    });
}

// The arrow keys reach a greyed entry, so that a screen reader can tell its state;
// Space ticks only entries that may be ticked.
TEST(CheckListBox, KeysReachGreyedEntriesButDoNotTickThem)
{
    WithForm([](CDialog& d) {
        CCheckListBox list(d.GetDlgItem(IDC_ITEMS));
        list.AddString(u"Agent 2.0");
        list.AddString(u"Monitor 5.1");
        list.AddString(u"Viewer 1.0");
        list.SetCheck(1, BST_CHECKED);
        list.Enable(1, FALSE);

        // Two presses end on entry 1, so the first one puts the caret on entry 0.
        ui::PressKey(list, ui::Key::Down);
        ui::PressKey(list, ui::Key::Down);
        EXPECT_EQ(list.GetCaretIndex(), 1);
        ui::PressKey(list, ui::Key::Space);
        EXPECT_EQ(list.GetCheck(1), BST_CHECKED);
        ui::PressKey(list, ui::Key::Down);
        ui::PressKey(list, ui::Key::Space);
        EXPECT_EQ(list.GetCaretIndex(), 2);
        EXPECT_EQ(list.GetCheck(2), BST_CHECKED);

        const std::vector<ui::AccessibleView> entries = ui::AccessibleEntriesOf(list);
        ASSERT_EQ(entries.size(), 3u);
        // The position counts from one and includes greyed entries.
        EXPECT_EQ(entries[1].description, u"2 of 3");
        EXPECT_FALSE(entries[1].enabled);
    });
}

TEST(Edit, SingleLineLimitRefusesTypingButNotTheProgram)
{
    WithForm([](CDialog& d) {
        CEdit edit(d.GetDlgItem(IDC_NAME));
        edit.SetLimitText(3);
        // A text that does not fit is refused whole; it is not cut down to "abc".
        edit.ReplaceSel(u"abcd");
        EXPECT_EQ(edit.GetWindowText(), u"");
        edit.ReplaceSel(u"abc");
        EXPECT_EQ(edit.GetWindowText(), u"abc");
        // The limit applies to the length after the replacement: 3 - 1 + 1 = 3 is still allowed.
        edit.SetSel(0, 1);
        edit.ReplaceSel(u"X");  // replaces the selection: still fits
        EXPECT_EQ(edit.GetWindowText(), u"Xbc");
        // SetWindowText ignores the limit and leaves it at 3 for later typing.
        edit.SetWindowText(u"longer than three");
        EXPECT_EQ(edit.GetWindowText(), u"longer than three");
        EXPECT_EQ(edit.GetLimitText(), 3u);
    });
}

TEST(Edit, MultiLineRefusesInsertionsPastItsLimitOrItsVisibleLines)
{
    CountingForm dialog(Notify::MaxText, IDC_COMMENTS);
    WithForm(
        [&](CDialog& d) {
            CEdit comments(d.GetDlgItem(IDC_COMMENTS));
            comments.SetLimitText(20);
            // Twenty digits fill the limit and the X is refused, which gives one MaxText.
            ui::TypeText(comments, u"12345678901234567890X");
            EXPECT_EQ(comments.GetWindowText(), u"12345678901234567890");
            EXPECT_EQ(dialog.count, 1);

            comments.SetWindowText(u"");
            // A limit of 0 takes the length check out of play, so the next MaxText can come only
            // from the visible lines.
            comments.SetLimitText(0);
            std::u16string typed;
            // Types line breaks until one is refused. The bound of 50 ends the loop if none is,
            // and the count check after it then fails.
            while (dialog.count == 1 && typed.size() < 50) {
                ui::TypeText(comments, u"\n");
                typed += u"\n";
            }
            EXPECT_EQ(dialog.count, 2) << "a line below the last visible one is refused";
            // How many lines fit follows from the font and the field's height, so the number is
            // read from the control and used again for the wrapping check.
            const int lines = comments.GetLineCount();
            EXPECT_GE(lines, 1);
            // The last break went into typed but was refused by the control, which therefore holds
            // one character fewer.
            EXPECT_EQ(comments.GetWindowText().size() + 1, typed.size());

            // Wrapping counts: a long word fills the lines too.
            comments.SetWindowText(u"");
            ui::TypeText(comments, std::u16string(400, u'w'));
            EXPECT_EQ(comments.GetLineCount(), lines);
            EXPECT_LT(comments.GetWindowText().size(), 400u);
        },
        &dialog);
}

TEST(Edit, InputMethodCommitsObeyTheLimitAsTypingDoes)
{
    CountingForm dialog(Notify::MaxText, IDC_NAME);
    WithForm(
        [&](CDialog& d) {
            CEdit edit(d.GetDlgItem(IDC_NAME));
            edit.SetLimitText(4);
            ui::ComposeText(edit, u"\u00B4");  // a dead key: shown while composing, not yet text
            EXPECT_EQ(edit.GetWindowText(), u"");
            ui::CommitText(edit, u"\u00E9");
            EXPECT_EQ(edit.GetWindowText(), u"\u00E9");
            ui::ComposeText(edit, u"nihao");  // a composition longer than the room left is fine
            // One character plus two makes three, within the limit of four. The five letters being
            // composed do not count, because the commit takes their place.
            ui::CommitText(edit, u"\u4F60\u597D");
            EXPECT_EQ(edit.GetWindowText(), u"\u00E9\u4F60\u597D");
            EXPECT_EQ(dialog.count, 0);

            ui::ComposeText(edit, u"dongjing");
            ui::CommitText(edit, u"\u6771\u4EAC");  // five characters for a limit of four
            // The commit is refused whole, although one of its two characters would have fitted.
            EXPECT_EQ(edit.GetWindowText(), u"\u00E9\u4F60\u597D");
            EXPECT_EQ(dialog.count, 1);
            // The refusal left one place free, so a single character still goes in and fills the
            // limit.
            ui::CommitText(edit, u"x");
            EXPECT_EQ(edit.GetWindowText(), u"\u00E9\u4F60\u597Dx");

            // The text is full at four characters. Removing two and inserting two makes four
            // again, so MaxText is not sent.
            edit.SetSel(1, 3);  // a commit replaces the selection, as typing does
            ui::CommitText(edit, u"\u6771\u4EAC");
            EXPECT_EQ(edit.GetWindowText(), u"\u00E9\u6771\u4EACx");
            EXPECT_EQ(dialog.count, 1);
        },
        &dialog);
}

TEST(ComboBox, TheWheelChangesAListOnlyWhileItHasTheFocus)
{
    CountingForm dialog(Notify::SelChange, IDC_FLAVOUR);
    WithForm(
        [&](CDialog& d) {
            CComboBox flavour(d.GetDlgItem(IDC_FLAVOUR));
            flavour.SetCurSel(1);
            d.GetDlgItem(IDC_NAME).SetFocus();
            ui::TurnWheel(flavour, -1);
            EXPECT_EQ(flavour.GetCurSel(), 1) << "a wheel passing over the closed list";
            EXPECT_FALSE(flavour.HasFocus());
            // Neither the wheel nor the program's SetCurSel sent SelChange.
            EXPECT_EQ(dialog.count, 0);

            flavour.SetFocus();
            // With the focus, a turn of -1 moves one entry down, from 1 to 2, and notifies as a
            // user's choice.
            ui::TurnWheel(flavour, -1);
            EXPECT_EQ(flavour.GetCurSel(), 2);
            EXPECT_EQ(dialog.count, 1);
        },
        &dialog);
}

TEST(CheckListBox, ScreenReadersHearEachEntryCheckedOrNotAndEnabledOrNot)
{
    WithForm([](CDialog& d) {
        CCheckListBox list(d.GetDlgItem(IDC_ITEMS));
        list.AddString(u"Agent 2.0");
        list.AddString(u"Monitor 5.1");
        list.SetCheck(1, BST_CHECKED);
        list.Enable(1, FALSE);
        std::vector<ui::AccessibleView> entries = ui::AccessibleEntriesOf(list);
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].name, u"Agent 2.0");
        EXPECT_TRUE(entries[0].checkable);
        EXPECT_FALSE(entries[0].checked);
        EXPECT_TRUE(entries[0].enabled);
        EXPECT_EQ(entries[1].name, u"Monitor 5.1");
        EXPECT_TRUE(entries[1].checked);
        EXPECT_FALSE(entries[1].enabled);

        // Leaves entry 0 ticked and entry 1 greyed when the list is emptied; the entry added
        // afterwards must start out enabled.
        list.ToggleByUser(0);
        list.ResetContent();  // filled anew, as a page's "Display registered" does
        list.AddString(u"Viewer 1.0");
        entries = ui::AccessibleEntriesOf(list);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].name, u"Viewer 1.0");
        EXPECT_TRUE(entries[0].enabled);
    });
}

TEST(Controls, EnableShowAndHandlesThatOutliveTheWindow)
{
    // Declared outside the form so that it outlives the window it is going to refer to.
    CWnd kept;
    WithForm([&](CDialog& d) {
        CWnd later = d.GetDlgItem(IDCANCEL);
        later.EnableWindow(FALSE);
        EXPECT_FALSE(later.IsWindowEnabled());
        CButton(later).Click();  // a disabled button takes no click
        EXPECT_FALSE(d.IsEnding());
        later.EnableWindow(TRUE);
        later.ShowWindow(SW_HIDE);
        EXPECT_FALSE(later.IsWindowVisible());
        CButton(later).Click();  // nor does a hidden one
        EXPECT_FALSE(d.IsEnding());
        // An id without a control yields an empty CWnd, which can be asked IsWindow like any
        // other.
        EXPECT_EQ(d.GetDlgItem(4242).IsWindow(), FALSE);
        kept = d.GetDlgItem(IDC_NAME);
        // The form has two IDC_STATIC controls, a label and a group box, and a lookup by that id
        // finds neither.
        EXPECT_EQ(CWnd(d.GetDlgItem(IDC_STATIC)).IsWindow(), FALSE);
    });
    // The window went away with the modal run. The kept handle now ignores writes and reads as
    // empty text, so late calls need no check first.
    EXPECT_FALSE(kept.IsWindow());
    kept.SetWindowText(u"nothing happens");
    EXPECT_EQ(kept.GetWindowText(), u"");
}

}  // namespace
