#pragma once

#include "platform/base/Types.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ui::detail {
struct ControlSlot;
}  // namespace ui::detail

struct RECT {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const RECT&) const = default;
};

constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;

constexpr int CB_ERR = -1;
constexpr int LB_ERR = -1;

constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;

// A control of an open dialog, reached by id (CDialog::GetDlgItem). The handle
// stays safe to use after the dialog's window is gone: every operation then
// does nothing and every query answers as for an empty, disabled control.
class CWnd {
public:
    CWnd() = default;
    explicit CWnd(std::shared_ptr<ui::detail::ControlSlot> slot) : m_slot(std::move(slot)) {}

    BOOL IsWindow() const;
    // In pixels of the dialog's client area.
    RECT GetRectInDialog() const;

    void EnableWindow(BOOL bEnable);
    BOOL IsWindowEnabled() const;
    void ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    void SetFocus();
    // The control that has the focus in its window (active or not).
    BOOL HasFocus() const;

    // An edit's text, a combo box's edit text or selected entry, a label's or a button's text.
    std::u16string GetWindowText() const;
    void SetWindowText(std::u16string_view text);

    const std::shared_ptr<ui::detail::ControlSlot>& Slot() const { return m_slot; }

protected:
    std::shared_ptr<ui::detail::ControlSlot> m_slot;
};

class CEdit : public CWnd {
public:
    CEdit() = default;
    explicit CEdit(const CWnd& wnd) : CWnd(wnd) {}

    // The most UTF-16 code units the user can type or paste; 0 restores the default (30000).
    void SetLimitText(UINT nMax);
    UINT GetLimitText() const;
    void SetSel(int nStart, int nEnd);
    // Inserts at the selection as typing or pasting does: an insertion that would pass
    // the limit, or (multi-line) need more lines than the box shows, is refused and
    // the "full" notification goes to the dialog.
    void ReplaceSel(std::u16string_view text);
    int GetLineCount() const;
};

class CButton : public CWnd {
public:
    CButton() = default;
    explicit CButton(const CWnd& wnd) : CWnd(wnd) {}

    int GetCheck() const;
    void SetCheck(int nCheck);
    // A click as the user makes it: nothing happens on a disabled or hidden button.
    void Click();
};

using CStatic = CWnd;

class CComboBox : public CWnd {
public:
    CComboBox() = default;
    explicit CComboBox(const CWnd& wnd) : CWnd(wnd) {}

    // In sort order for a sorted box (ignoring case), else at the end. Returns the index.
    int AddString(std::u16string_view text);
    int InsertString(int nIndex, std::u16string_view text);  // -1: at the end
    void ResetContent();
    int GetCount() const;

    int GetCurSel() const;
    int SetCurSel(int nIndex);  // -1 clears the selection; returns CB_ERR for a bad index
    std::u16string GetLBText(int nIndex) const;

    int SetItemData(int nIndex, std::intptr_t data);
    std::intptr_t GetItemData(int nIndex) const;  // CB_ERR for a bad index

    // Searches start after nStartAfter (-1: from the top) and wrap round, ignoring case.
    int FindString(int nStartAfter, std::u16string_view prefix) const;
    int FindStringExact(int nStartAfter, std::u16string_view text) const;
    // Selects the first entry beginning with prefix; CB_ERR (and no change) when none does.
    int SelectString(int nStartAfter, std::u16string_view prefix);

    // The edit field's limit, as CEdit::SetLimitText.
    void LimitText(UINT nMax);

    // The user picks entry nIndex from the list: selection and the "selection changed"
    // notification, as a mouse or keyboard choice gives them.
    void ChooseByUser(int nIndex);
};

class CCheckListBox : public CWnd {
public:
    CCheckListBox() = default;
    explicit CCheckListBox(const CWnd& wnd) : CWnd(wnd) {}

    int AddString(std::u16string_view text);
    void ResetContent();
    int GetCount() const;
    std::u16string GetText(int nIndex) const;

    int SetItemData(int nIndex, std::intptr_t data);
    std::intptr_t GetItemData(int nIndex) const;  // LB_ERR for a bad index

    void SetCheck(int nIndex, int nCheck);
    int GetCheck(int nIndex) const;
    // A disabled entry is greyed and the user cannot toggle it.
    void Enable(int nIndex, BOOL bEnabled = TRUE);
    BOOL IsEnabled(int nIndex) const;

    // The user clicks the entry's check box: toggles an enabled entry; a disabled
    // entry stays as it is.
    void ToggleByUser(int nIndex);
    // The entry the keyboard is on (LB_ERR when none): disabled entries too.
    int GetCaretIndex() const;
};
