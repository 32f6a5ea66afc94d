#include "res/templates/Dialog135.h"

namespace {

// The heading spans the page and is centred: where it stood in its narrower box, the
// toolkit's wider substitute for the template font cut its last word off.
constexpr ControlTemplate kControls[] = {
    {1013, ControlKind::PushButton, u"Next >", 150, 219, 50, 14, WS_TABSTOP},
    {2, ControlKind::DefPushButton, u"Register Later", 218, 219, 50, 14, WS_TABSTOP},
    {1016, ControlKind::PushButton, u"< Back", 100, 219, 50, 14, WS_TABSTOP},
    {IDC_STATIC, ControlKind::Static, u"Select the Kestrin devices you wish to register:", 7, 7, 261, 8, SS_CENTER},
    {1020, ControlKind::CheckListBox, u"", 38, 23, 200, 135, LBS_SORT | LBS_NOSEL | WS_BORDER | WS_VSCROLL | WS_TABSTOP},
    {1021, ControlKind::PushButton, u"Select All", 50, 185, 70, 15, WS_TABSTOP},
    {1022, ControlKind::PushButton, u"Reset", 150, 185, 70, 15, WS_TABSTOP},
    {1031, ControlKind::PushButton, u"Add a device...", 7, 219, 61, 14, WS_TABSTOP},
    {1032, ControlKind::CheckBox, u"Display registered devices.", 38, 164, 100, 10, WS_TABSTOP},
};

}  // namespace

const DialogTemplate g_dialog135{135, u"Device Registration", 275, 240, u"MS Sans Serif", 8,
                                 DS_CENTER | DS_SYSMENU, kControls};
