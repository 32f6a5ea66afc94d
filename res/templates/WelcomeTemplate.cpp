/*
 * Lays out the wizard's opening page, with the benefits of registering beside a Next and a
 * Register Later button. Register Later is the default push button, not Next. The bullets appear
 * by their y values 195, 210 and 225, which is not their order in the table.
 */
#include "res/templates/WelcomeTemplate.h"

#include "platform/i18n/UserText.h"
#include "res/Resource.h"

namespace {

// "KestrinCare" is the maker's warranty programme.
constexpr ControlTemplate kControls[] = {
    {IDC_NEXT, ControlKind::PushButton, USER_TEXT("Kestrin", "Next >"), 150, 219, 50, 14, WS_TABSTOP},
    {IDCANCEL, ControlKind::DefPushButton, USER_TEXT("Kestrin", "Register Later"), 218, 219, 50, 14, WS_TABSTOP},
    {IDC_STATIC, ControlKind::Static,
     USER_TEXT("Kestrin", "By registering your Kestrin products you become eligible for many benefits including:"), 7,
     180, 255, 8, SS_CENTER},
    {IDC_STATIC, ControlKind::Static, USER_TEXT("Kestrin", "- Free Kestrin newsletters"), 7, 210, 72, 8},
    {IDC_STATIC, ControlKind::Static, USER_TEXT("Kestrin", "- KestrinCare activation (US && Canada Only)"), 7, 195, 190,
     8},
    {IDC_STATIC, ControlKind::Static, USER_TEXT("Kestrin", "- A chance to win a valuable prize!"), 7, 225, 110, 8},
};

}  // namespace

// The last bullet shares its rows with the buttons; it ends at 7 + 110 = 117, before Next begins
// at 150.
const DialogTemplate g_dialog102{IDD_WELCOME,
                                 USER_TEXT("Kestrin", "Welcome to the Kestrin Product Registration Wizard!"),
                                 275,
                                 240,
                                 u"MS Sans Serif",
                                 8,
                                 DS_CENTER | DS_SYSMENU | DS_VISIBLE | DS_APPWINDOW,
                                 kControls};
