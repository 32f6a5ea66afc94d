/*
 * Lays out the small window shown during printing, a prompt over one Cancel button, as constant
 * data.
 */
#include "res/templates/PrintCancelTemplate.h"

#include "platform/i18n/UserText.h"
#include "res/Resource.h"

namespace {

// The text ends at 20 + 31 = 51, above the button at 74.
constexpr ControlTemplate kControls[] = {
    {IDCANCEL, ControlKind::PushButton, USER_TEXT("Kestrin", "Cancel"), 67, 74, 50, 14, WS_TABSTOP},
    {IDC_PRINT_CANCEL_TEXT, ControlKind::Static, USER_TEXT("Kestrin", "Click to Cancel Print Job"), 7, 20, 172, 31,
     SS_CENTER},
};

}  // namespace

const DialogTemplate g_dialog140{
    IDD_PRINT_CANCEL, USER_TEXT("Kestrin", "Cancel"), 186, 95, u"MS Sans Serif", 8, DS_CENTER | DS_SYSMENU, kControls};
