/*
 * Lays out the page that offers three ways to finish a registration, by Internet, by modem or on
 * paper, each a framed group with its own text and button. The mailing note and address are empty
 * here, so their wording has to be supplied at run time. Putting the registration off needs none
 * of the routes: its text, the Back button and Register Later are enabled from the start.
 */
#include "res/templates/CompleteRegTemplate.h"

#include "platform/i18n/UserText.h"
#include "res/Resource.h"

namespace {

// The route texts and buttons start disabled: the page enables those of the
// routes that are available when it opens.
constexpr ControlTemplate kControls[] = {
    {IDC_STATIC, ControlKind::GroupBox, u"", 7, 7, 261, 26, 0},
    {IDC_INTERNET_TEXT, ControlKind::Static,
     USER_TEXT("Kestrin", "To complete the product registration over the Internet,\nclick the Internet button."), 13,
     13, 188, 16, WS_DISABLED},
    {IDC_INTERNET, ControlKind::PushButton, USER_TEXT("Kestrin", "Internet"), 218, 18, 50, 14,
     WS_DISABLED | WS_TABSTOP},
    {IDC_STATIC, ControlKind::GroupBox, u"", 7, 38, 261, 26, 0},
    {IDC_DIAL_TEXT, ControlKind::Static,
     USER_TEXT("Kestrin", "To complete the product registration by using a modem,\nclick the Dial button."), 13, 44,
     188, 16, WS_DISABLED},
    {IDC_DIAL, ControlKind::PushButton, USER_TEXT("Kestrin", "Dial"), 218, 49, 50, 14, WS_DISABLED | WS_TABSTOP},
    {IDC_STATIC, ControlKind::GroupBox, u"", 7, 69, 261, 123, 0},
    {IDC_PRINT_TEXT, ControlKind::Static,
     USER_TEXT("Kestrin",
               "To complete the product registration by fax or mail, click the Print button then fax or mail the "
               "printout to the address below."),
     13, 75, 244, 19, WS_DISABLED},
    {IDC_MAILING_NOTE, ControlKind::Static, u"", 13, 98, 247, 36, WS_DISABLED | SS_NOPREFIX},
    {IDC_MAILING_ADDRESS, ControlKind::Static, u"", 15, 135, 197, 48, WS_DISABLED | SS_NOPREFIX},
    {IDC_PRINT, ControlKind::PushButton, USER_TEXT("Kestrin", "Print"), 218, 177, 50, 14, WS_DISABLED | WS_TABSTOP},
    {IDC_STATIC, ControlKind::Static,
     USER_TEXT("Kestrin", "To complete the product registration at some other time, click on Register Later."), 13, 198,
     250, 8, SS_CENTER},
    {IDC_BACK, ControlKind::PushButton, USER_TEXT("Kestrin", "< Back"), 100, 219, 50, 14, WS_TABSTOP},
    {IDCANCEL, ControlKind::DefPushButton, USER_TEXT("Kestrin", "Register Later"), 218, 219, 50, 14, WS_TABSTOP},
};

}  // namespace

// Positions and sizes share one unit, so the fit can be checked by adding: the last frame ends at
// 69 + 123 = 192, just below the Print button at 177 + 14 = 191, and the frames and Register Later
// both end at 268, which leaves a margin of 7 in the width of 275.
const DialogTemplate g_dialog134{IDD_COMPLETE_REG,
                                 USER_TEXT("Kestrin", "Complete Registration"),
                                 275,
                                 240,
                                 u"MS Sans Serif",
                                 8,
                                 DS_CENTER | DS_SYSMENU,
                                 kControls};
