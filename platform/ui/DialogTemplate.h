#pragma once

#include "platform/base/Types.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Dialog templates are plain constant data (declared under res/), laid out in
// dialog units: x units are a quarter of the dialog font's average character
// width, y units an eighth of its height.

enum class ControlKind {
    PushButton,
    DefPushButton,  // the dialog's default button: Enter presses it
    CheckBox,       // toggles itself when clicked
    Edit,           // single line
    MultiLineEdit,  // wraps at its width; see ES_WANTRETURN
    Static,         // a label
    GroupBox,
    ComboDropDownList,  // pick an entry only
    ComboDropDown,      // with an edit field
    CheckListBox,       // entries with check boxes, no selection
    Icon,               // shows `image` (an icon group)
    Picture,            // shows `image` (a device-independent bitmap)
};

// Style flags; only those that mean something for a control's kind apply.
enum : std::uint32_t {
    WS_DISABLED = 1u << 0,
    WS_HIDDEN = 1u << 1,
    WS_VSCROLL = 1u << 2,
    WS_BORDER = 1u << 3,
    SS_CENTER = 1u << 4,       // static: centred horizontally
    SS_CENTERIMAGE = 1u << 5,  // static: centred vertically
    SS_NOPREFIX = 1u << 6,     // static: "&" is shown as it is
    ES_AUTOHSCROLL = 1u << 7,  // single-line edit: scrolls instead of stopping at its width
    ES_WANTRETURN = 1u << 8,   // multi-line edit: Enter is a line break
    LBS_SORT = 1u << 9,        // sorted list entries (combo boxes and check lists)
    LBS_NOSEL = 1u << 10,      // check list: no selection
    WS_GROUP = 1u << 11,
    WS_TABSTOP = 1u << 12,
};

// Dialog styles.
enum : std::uint32_t {
    DS_CENTER = 1u << 0,     // centred on the screen
    DS_VISIBLE = 1u << 1,    // shown when created (not only when run)
    DS_APPWINDOW = 1u << 2,  // has a taskbar button of its own
    DS_SYSMENU = 1u << 3,    // window menu and close box
};

// An image resource in its Windows file form: a DIB (BITMAPINFOHEADER,
// colour table, pixels) or an icon group (an .ico file).
struct ImageResource {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

struct ControlTemplate {
    int id = -1;  // -1: a control that is never addressed (IDC_STATIC)
    ControlKind kind = ControlKind::Static;
    const char16_t* text = u"";        // "&" marks a mnemonic, "&&" shows one "&"
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units; a combo box's cy includes its drop-down
    std::uint32_t style = 0;
    std::span<const char16_t* const> entries = {};  // initial list entries, in this order
    const ImageResource* image = nullptr;           // Icon and Picture only
    // What a field holds when several fields share one label (a date's month, day and
    // year): screen readers hear it after the label's name.
    const char16_t* accessiblePart = nullptr;
};

struct DialogTemplate {
    unsigned id = 0;
    const char16_t* caption = u"";
    int cx = 0, cy = 0;  // client size in dialog units
    const char16_t* fontName = u"MS Sans Serif";
    int pointSize = 8;
    std::uint32_t style = DS_CENTER | DS_SYSMENU;
    std::span<const ControlTemplate> controls = {};
};

inline constexpr int IDC_STATIC = -1;
