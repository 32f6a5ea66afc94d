#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <string_view>

// What a user does with the keyboard and the window frame, delivered through the
// toolkit's real event path, for tests that drive dialogs from the modal hook.
// Buttons, combo boxes and check lists have their own user actions
// (CButton::Click, CComboBox::ChooseByUser, CCheckListBox::ToggleByUser).
namespace ui {

// Focuses the control and types the text key by key ("\n" is the Enter key).
void TypeText(const CWnd& control, std::u16string_view text);
// What an input method (compose key, dead keys, IBus or Fcitx) sends the focused
// control: a composition under way, shown but not yet text; then the text it
// commits, which ends the composition.
void ComposeText(const CWnd& control, std::u16string_view preedit);
void CommitText(const CWnd& control, std::u16string_view commit);
// Turns the mouse wheel over the control by notches (positive: away from the user),
// whether or not it has the focus.
void TurnWheel(const CWnd& control, int notches);
// Focuses the control and presses a key in it (a check list's arrow keys and Space).
enum class Key { Up, Down, Space };
void PressKey(const CWnd& control, Key key);
// Presses Alt with a letter key, as the keyboard does: the window's mnemonics see
// it first, then the control that has the focus.
void PressAltWith(const CDialog& dialog, char16_t letter);
// Presses Enter or Escape in the control that has the focus (or the dialog).
void PressEnter(const CDialog& dialog);
void PressEscape(const CDialog& dialog);
// Clicks the window frame's close box.
void ClickCloseBox(const CDialog& dialog);
// Chooses an item of the dialog's window menu by its text, as the menu does.
// FALSE when the menu has no such item.
BOOL ChooseWindowMenuItem(CDialog& dialog, std::u16string_view text);

}  // namespace ui
