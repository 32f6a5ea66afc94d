/*
 * Lays out the contact page, with e-mail, telephone, fax and comments fields above the navigation
 * buttons. Labels and fields are separate rows of the table, tied together only by position: the
 * telephone label and its field both stand at y 76. A control that is moved therefore needs its
 * label moved too.
 */
#include "res/templates/ContactInfoTemplate.h"

#include "platform/i18n/UserText.h"
#include "res/Resource.h"

namespace {

// Shared by the single-line fields. The comments box leaves out ES_AUTOHSCROLL because that style
// would stop its text from wrapping, and adds ES_WANTRETURN so that Enter starts a new line
// instead of pressing the default button, Register Later.
constexpr std::uint32_t kEdit = WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP;

// The comments box wraps and does not scroll: it is full at 256 characters or at
// its last visible line.
constexpr ControlTemplate kControls[] = {
    {IDC_STATIC, ControlKind::Static, USER_TEXT("Kestrin", " Fax:"), 25, 98, 46, 14},
    {IDC_STATIC, ControlKind::Static, USER_TEXT("Kestrin", " E-mail:"), 25, 38, 46, 14},
    {IDC_EMAIL, ControlKind::Edit, u"", 85, 38, 136, 14, kEdit},
    {IDC_MAIL_LIST, ControlKind::CheckBox, USER_TEXT("Kestrin", "Please send e-mail newsletters."), 85, 56, 137, 13,
     WS_TABSTOP},
    {IDC_PHONE, ControlKind::Edit, u"", 85, 76, 136, 14, kEdit},
    {IDC_FAX, ControlKind::Edit, u"", 85, 98, 136, 14, kEdit},
    {IDC_COMMENTS, ControlKind::MultiLineEdit, u"", 25, 132, 196, 65, WS_BORDER | ES_WANTRETURN | WS_TABSTOP},
    {IDC_STATIC, ControlKind::Static, USER_TEXT("Kestrin", "*Telephone:"), 25, 76, 46, 14},
    {IDC_NEXT, ControlKind::PushButton, USER_TEXT("Kestrin", "Next >"), 150, 219, 50, 14, WS_TABSTOP},
    {IDCANCEL, ControlKind::DefPushButton, USER_TEXT("Kestrin", "Register Later"), 218, 219, 50, 14, WS_TABSTOP},
    {IDC_BACK, ControlKind::PushButton, USER_TEXT("Kestrin", "< Back"), 100, 219, 50, 14, WS_TABSTOP},
    {IDC_STATIC, ControlKind::Static,
     USER_TEXT("Kestrin",
               "The following information will allow Kestrin to provide you with the best product and customer support "
               "possible."),
     25, 13, 201, 24},
    {IDC_STATIC, ControlKind::Static, USER_TEXT("Kestrin", " Comments:"), 25, 116, 48, 9},
    {IDC_STATIC, ControlKind::Static, USER_TEXT("Kestrin", "* denotes a required field."), 21, 204, 88, 11},
};

}  // namespace

// The asterisk on the telephone label is only text, and nothing in the template enforces it.
// Labels of optional fields begin with a space in its place.
const DialogTemplate g_dialog132{IDD_CONTACT_INFO,
                                 USER_TEXT("Kestrin", "Customer Contact Information:"),
                                 275,
                                 240,
                                 u"MS Sans Serif",
                                 8,
                                 DS_CENTER | DS_SYSMENU,
                                 kControls};
