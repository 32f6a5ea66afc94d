/*
 * Describes a small notice box with a centred text above a single OK button, as constant data the
 * dialog object points to.
 */
#include "res/templates/MessageTemplate.h"

#include "platform/i18n/UserText.h"
#include "res/Resource.h"

namespace {

// The text ends at 7 + 49 = 56, clear of the button at 74.
constexpr ControlTemplate kControls[] = {
    {IDOK, ControlKind::DefPushButton, USER_TEXT("Kestrin", "OK"), 64, 74, 50, 14, WS_TABSTOP},
    {IDC_MESSAGE_TEXT, ControlKind::Static,
     USER_TEXT("Kestrin",
               "Unable to complete product registration at this time, please try again later or use the postage-paid "
               "card supplied with your Kestrin product.\n\nThank you."),
     7, 7, 172, 49, SS_CENTER},
};

}  // namespace

const DialogTemplate g_dialog148{IDD_MESSAGE, USER_TEXT("Kestrin", "Error"), 186,      95, u"MS Sans Serif",
                                 8,           DS_CENTER | DS_SYSMENU,        kControls};
