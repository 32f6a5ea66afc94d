/*
 * Lays out the form for entering one device by hand, with its product name, model, serial number
 * and purchase date. Months and days come from the constant arrays below, while the product and
 * year lists have no entries here and depend on run-time code to fill them. OK starts disabled and
 * must be enabled by that code before an entry can be confirmed, and Cancel is the default button.
 */
#include "res/templates/ManualDeviceTemplate.h"

#include "platform/i18n/UserText.h"
#include "res/Resource.h"

namespace {

// The order is that of the calendar and the month row does not sort, so a position gives the month
// in any language: March is at index 2, and 2 + 1 = 3.
constexpr const char16_t* kMonths[] = {
    USER_TEXT("Kestrin", "January"), USER_TEXT("Kestrin", "February"), USER_TEXT("Kestrin", "March"),
    USER_TEXT("Kestrin", "April"),   USER_TEXT("Kestrin", "May"),      USER_TEXT("Kestrin", "June"),
    USER_TEXT("Kestrin", "July"),    USER_TEXT("Kestrin", "August"),   USER_TEXT("Kestrin", "September"),
    USER_TEXT("Kestrin", "October"), USER_TEXT("Kestrin", "November"), USER_TEXT("Kestrin", "December")};

// Each text has two digits and stands at the day minus one, so day 5 is "05" at index 4.
constexpr const char16_t* kDays[] = {u"01", u"02", u"03", u"04", u"05", u"06", u"07", u"08", u"09", u"10", u"11",
                                     u"12", u"13", u"14", u"15", u"16", u"17", u"18", u"19", u"20", u"21", u"22",
                                     u"23", u"24", u"25", u"26", u"27", u"28", u"29", u"30", u"31"};

// The product list is a ComboDropDown, which also accepts typed text, unlike the date lists, which
// allow only a choice. In the date rows the null pointer fills the image field, so that the word
// after it lands in the last field.
constexpr ControlTemplate kControls[] = {
    {IDC_PRODUCT, ControlKind::ComboDropDown, u"", 74, 7, 128, 80, LBS_SORT | WS_VSCROLL | WS_TABSTOP},
    {IDOK, ControlKind::PushButton, USER_TEXT("Kestrin", "OK"), 40, 125, 50, 14, WS_DISABLED | WS_TABSTOP},
    {IDCANCEL, ControlKind::DefPushButton, USER_TEXT("Kestrin", "Cancel"), 119, 125, 50, 14, WS_TABSTOP},
    {IDC_STATIC, ControlKind::Static, USER_TEXT("Kestrin", "*Product Name:"), 7, 7, 65, 12, SS_CENTERIMAGE},
    {IDC_STATIC, ControlKind::Static, USER_TEXT("Kestrin", "*Kestrin Model No.:"), 7, 28, 62, 12, SS_CENTERIMAGE},
    {IDC_STATIC, ControlKind::Static, USER_TEXT("Kestrin", "*Product Serial No.:"), 7, 65, 64, 12, SS_CENTERIMAGE},
    {IDC_STATIC, ControlKind::Static, USER_TEXT("Kestrin", "*Purchase Date:"), 7, 88, 53, 12, SS_CENTERIMAGE},
    {IDC_MODEL, ControlKind::Edit, u"", 74, 28, 128, 15, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP},
    {IDC_SERIAL, ControlKind::Edit, u"", 74, 65, 128, 14, WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP},
    {IDC_MONTH, ControlKind::ComboDropDownList, u"", 63, 88, 57, 141, WS_VSCROLL | WS_TABSTOP, kMonths, nullptr,
     USER_TEXT("Kestrin", "month")},
    {IDC_DAY, ControlKind::ComboDropDownList, u"", 130, 88, 27, 158, WS_VSCROLL | WS_TABSTOP, kDays, nullptr,
     USER_TEXT("Kestrin", "day")},
    {IDC_STATIC, ControlKind::Static, u"/", 121, 88, 8, 12},
    {IDC_STATIC, ControlKind::Static, u"/", 158, 88, 8, 12},
    {IDC_YEAR,
     ControlKind::ComboDropDownList,
     u"",
     167,
     88,
     35,
     158,
     WS_VSCROLL | WS_TABSTOP,
     {},
     nullptr,
     USER_TEXT("Kestrin", "year")},
    {IDC_STATIC, ControlKind::Static, USER_TEXT("Kestrin", "* denotes required field"), 7, 109, 94, 12},
    {IDC_EXAMPLE_MODEL, ControlKind::Static, USER_TEXT("Kestrin", "example model no.:"), 73, 46, 129, 12, WS_DISABLED},
};

}  // namespace

const DialogTemplate g_dialog146{IDD_MANUAL_DEVICE,
                                 USER_TEXT("Kestrin", "Manual Device Registration"),
                                 209,
                                 146,
                                 u"MS Sans Serif",
                                 8,
                                 DS_CENTER | DS_SYSMENU,
                                 kControls};
