/*
 * Lays out a small dialog with a centred message and a single button, which carries IDCANCEL, for
 * stopping a print job in progress.
 */
#include "res/templates/Dialog140.h"

#include "res/Resource.h"

namespace {

constexpr ControlTemplate kControls[] = {
    {IDCANCEL, ControlKind::PushButton, u"Cancel", 67, 74, 50, 14, WS_TABSTOP},
    {IDC_PRINT_CANCEL_TEXT, ControlKind::Static, u"Click to Cancel Print Job", 7, 20, 172, 31, SS_CENTER},
};

}  // namespace

const DialogTemplate g_dialog140{IDD_PRINT_CANCEL,       u"Cancel", 186, 95, u"MS Sans Serif", 8,
                                 DS_CENTER | DS_SYSMENU, kControls};
