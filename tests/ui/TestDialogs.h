/*
 * Supplies the dialogs that the UI tests run: a form of ten controls and a plain one with a single
 * OK button. WithForm runs the form modally around a test's function and then ends it; a
 * CountingForm passed to it counts one kind of notification.
 */
#pragma once

#include "platform/ui/Dialog.h"
#include "tests/support/ModalScript.h"

#include <functional>

inline constexpr int IDC_NAME = 1000;
inline constexpr int IDC_COMMENTS = 1001;
inline constexpr int IDC_FLAVOUR = 1002;
inline constexpr int IDC_PRODUCT = 1003;
inline constexpr int IDC_ITEMS = 1004;
inline constexpr int IDC_AGREE = 1005;
inline constexpr int IDC_NEXT = 1013;

// Out of order and of mixed case, so sorting shows: the list becomes apple, banana, Cherry,
// Vanilla.
inline constexpr const char16_t* kFlavours[] = {u"Vanilla", u"apple", u"Cherry", u"banana"};

// One dialog with one of each kind of control.
inline constexpr ControlTemplate kFormControls[] = {
    {IDC_STATIC, ControlKind::Static, u"&Name:", 7, 7, 40, 8},
    {IDC_NAME, ControlKind::Edit, u"", 50, 7, 100, 14, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP},
    {IDC_COMMENTS, ControlKind::MultiLineEdit, u"", 50, 25, 100, 30, WS_BORDER | ES_WANTRETURN | WS_TABSTOP},
    {IDC_FLAVOUR, ControlKind::ComboDropDownList, u"", 50, 60, 100, 60, LBS_SORT | WS_VSCROLL, kFlavours},
    {IDC_PRODUCT, ControlKind::ComboDropDown, u"", 50, 78, 100, 60, WS_VSCROLL},
    {IDC_ITEMS, ControlKind::CheckListBox, u"", 160, 7, 80, 60, LBS_SORT | LBS_NOSEL | WS_BORDER},
    {IDC_AGREE, ControlKind::CheckBox, u"I &agree", 160, 70, 80, 10},
    {IDC_STATIC, ControlKind::GroupBox, u"Group", 4, 96, 240, 20},
    {IDC_NEXT, ControlKind::PushButton, u"Next >", 130, 120, 50, 14},
    {IDCANCEL, ControlKind::DefPushButton, u"Register Later", 190, 120, 50, 14},
};
// ModalScript steps are stored under the number 500, which WithForm repeats, so both must change
// together.
inline constexpr DialogTemplate kFormTemplate{
    500, u"Form", 250, 140, u"MS Sans Serif", 8, DS_CENTER | DS_SYSMENU, kFormControls};

// The form, counting one control's notifications of one kind.
class CountingForm : public CDialog {
public:
    CountingForm(Notify notify, int id) : CDialog(kFormTemplate)
    {
        Bind(notify, id, [this] { ++count; });
    }
    int count = 0;
};

// Runs the form dialog (or dialog, made from it) and acts on it from inside its modal loop.
inline void WithForm(const std::function<void(CDialog&)>& act, CDialog* dialog = nullptr)
{
    CDialog own(kFormTemplate);
    // The caller still owns a dialog it passes in and can read its counters afterwards. It must be
    // made from kFormTemplate, or the step under 500 does not apply to it.
    CDialog& form = dialog ? *dialog : own;
    ModalScript script;
    script.steps[500] = [&](CDialog& d) {
        act(d);
        // Ends the loop, so act need not do so.
        d.EndDialog(1);
    };
    form.DoModal();
}

inline constexpr ControlTemplate kPlainControls[] = {
    {IDOK, ControlKind::DefPushButton, u"OK", 10, 10, 50, 14},
};
inline constexpr DialogTemplate kPlainTemplate{
    501, u"Plain", 100, 40, u"MS Sans Serif", 8, DS_CENTER | DS_SYSMENU, kPlainControls};
