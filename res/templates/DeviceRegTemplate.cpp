#include "res/templates/DeviceRegTemplate.h"

#include "platform/i18n/UserText.h"
#include "res/Resource.h"

namespace {

// The heading spans the page and is centred: where it stood in its narrower box, the
// toolkit's wider substitute for the template font cut its last word off.
constexpr ControlTemplate kControls[] = {
    {IDC_NEXT, ControlKind::PushButton, USER_TEXT("Kestrin", "Next >"), 150, 219, 50, 14, WS_TABSTOP},
    {IDCANCEL, ControlKind::DefPushButton, USER_TEXT("Kestrin", "Register Later"), 218, 219, 50, 14, WS_TABSTOP},
    {IDC_BACK, ControlKind::PushButton, USER_TEXT("Kestrin", "< Back"), 100, 219, 50, 14, WS_TABSTOP},
    {IDC_STATIC, ControlKind::Static, USER_TEXT("Kestrin", "Select the Kestrin devices you wish to register:"), 7, 7,
     261, 8, SS_CENTER},
    {IDC_DEVICE_LIST, ControlKind::CheckListBox, u"", 38, 23, 200, 135,
     LBS_SORT | LBS_NOSEL | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
    {IDC_SELECT_ALL, ControlKind::PushButton, USER_TEXT("Kestrin", "Select All"), 50, 185, 70, 15, WS_TABSTOP},
    {IDC_RESET, ControlKind::PushButton, USER_TEXT("Kestrin", "Reset"), 150, 185, 70, 15, WS_TABSTOP},
    // These two are wider than their classic 61 and 100 units, into free space:
    // the French texts need it.
    {IDC_ADD_DEVICE, ControlKind::PushButton, USER_TEXT("Kestrin", "Add a device..."), 7, 219, 72, 14, WS_TABSTOP},
    {IDC_DISPLAY_REGISTERED, ControlKind::CheckBox, USER_TEXT("Kestrin", "Display registered devices."), 38, 164, 150,
     10, WS_TABSTOP},
};

}  // namespace

const DialogTemplate g_dialog135{
    IDD_DEVICE_REG, USER_TEXT("Kestrin", "Device Registration"), 275, 240, u"MS Sans Serif", 8, DS_CENTER | DS_SYSMENU,
    kControls};
