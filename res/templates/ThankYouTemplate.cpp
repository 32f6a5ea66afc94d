/*
 * Lays out the closing note of a registration, one centred sentence over an OK button, as constant
 * data.
 */
#include "res/templates/ThankYouTemplate.h"

#include "platform/i18n/UserText.h"
#include "res/Resource.h"

namespace {

// SS_CENTERIMAGE centres the sentence vertically in its 53 units as well.
constexpr ControlTemplate kControls[] = {
    {IDOK, ControlKind::DefPushButton, USER_TEXT("Kestrin", "OK"), 67, 74, 50, 14, WS_TABSTOP},
    {IDC_STATIC, ControlKind::Static, USER_TEXT("Kestrin", "Thank You for registering your Kestrin products."), 7, 7,
     172, 53, SS_CENTER | SS_CENTERIMAGE},
};

}  // namespace

const DialogTemplate g_dialog142{
    IDD_THANK_YOU, USER_TEXT("Kestrin", "Thank You!"), 186, 95, u"MS Sans Serif", 8, DS_CENTER | DS_SYSMENU, kControls};
