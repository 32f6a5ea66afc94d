/*
 * Lays out the About box as a constant table holding an icon, two lines of text and an OK button,
 * which the exported template combines with a title, size and font.
 */
#include "res/templates/AboutTemplate.h"

#include "platform/i18n/UserText.h"
#include "res/Images.h"
#include "res/Resource.h"

namespace {

// The empty braces in the icon row fill the item list, so that the image pointer lands in the
// field after it.
constexpr ControlTemplate kControls[] = {
    {IDC_STATIC, ControlKind::Icon, u"", 11, 17, 20, 20, 0, {}, &g_icon128},
    {IDC_STATIC, ControlKind::Static, USER_TEXT("Kestrin", "KestrinRegMain Version 1.0.0.2"), 40, 10, 119, 8,
     SS_NOPREFIX},
    {IDC_STATIC, ControlKind::Static, USER_TEXT("Kestrin", "Copyright (C) 2026 Kestrin Devices, Inc."), 40, 25, 119, 16,
     SS_NOPREFIX},
    {IDOK, ControlKind::DefPushButton, USER_TEXT("Kestrin", "OK"), 178, 7, 32, 14, WS_GROUP | WS_TABSTOP},
};

}  // namespace

const DialogTemplate g_dialog100{
    IDD_ABOUTBOX, USER_TEXT("Kestrin", "About KestrinRegMain"), 217, 55, u"MS Sans Serif", 8, DS_CENTER | DS_SYSMENU,
    kControls};
