#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <string>
#include <vector>

// What a screen reader learns of a dialog and its controls: read through the
// toolkit's accessibility interfaces, which its desktop bridge (AT-SPI) serves.
namespace ui {

struct AccessibleView {
    std::u16string name;
    std::u16string description;
    std::u16string value;  // a list's chosen entry
    bool enabled = false;
    bool checkable = false;
    bool checked = false;
};

AccessibleView AccessibleViewOf(const CDialog& dialog);
AccessibleView AccessibleViewOf(const CWnd& control);
// A check list's entries, in list order.
std::vector<AccessibleView> AccessibleEntriesOf(const CWnd& checkList);

}  // namespace ui
