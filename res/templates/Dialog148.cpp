/*
 * Lays out the error box shown when registration cannot be completed, with a centred message
 * suggesting what to do instead and OK as its only button.
 */
#include "res/templates/Dialog148.h"

namespace {

constexpr ControlTemplate kControls[] = {
    {1, ControlKind::DefPushButton, u"OK", 64, 74, 50, 14, WS_TABSTOP},
    {1038, ControlKind::Static,
     u"Unable to complete product registration at this time, please try again later or use the postage-paid "
     u"card supplied with your Kestrin product.\n\nThank you.",
     7, 7, 172, 49, SS_CENTER},
};

}  // namespace

const DialogTemplate g_dialog148{148, u"Error", 186, 95, u"MS Sans Serif", 8, DS_CENTER | DS_SYSMENU, kControls};
