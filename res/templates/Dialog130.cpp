#include "res/templates/Dialog130.h"

#include "res/Resource.h"

namespace {

// The heading spans the page and is centred: where it stood in its narrower box, the
// toolkit's wider substitute for the template font cut its last word off.
constexpr ControlTemplate kControls[] = {
    {IDC_NEXT, ControlKind::PushButton, u"Next >", 150, 219, 50, 14, WS_TABSTOP},
    {IDCANCEL, ControlKind::DefPushButton, u"Register Later", 218, 219, 50, 14, WS_TABSTOP},
    {IDC_BACK, ControlKind::PushButton, u"< Back", 100, 219, 50, 14, WS_TABSTOP},
    {IDC_STATIC, ControlKind::Static, u"Select the Kestrin applications you wish to register:", 7, 7, 261, 8,
     SS_CENTER},
    {IDC_APPLICATION_LIST, ControlKind::CheckListBox, u"", 38, 23, 200, 135,
     LBS_SORT | LBS_NOSEL | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
    {IDC_SELECT_ALL, ControlKind::PushButton, u"Select All", 50, 185, 70, 15, WS_TABSTOP},
    {IDC_RESET, ControlKind::PushButton, u"Reset", 150, 185, 70, 15, WS_TABSTOP},
    {IDC_DISPLAY_REGISTERED, ControlKind::CheckBox, u"Display registered applications.", 38, 164, 113, 10, WS_TABSTOP},
};

}  // namespace

const DialogTemplate g_dialog130{
    IDD_APPLICATION_REG, u"Application Registration", 275, 240, u"MS Sans Serif", 8, DS_CENTER | DS_SYSMENU, kControls};
