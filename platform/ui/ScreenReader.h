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
    std::u16string text;          // the text interface's whole text, if it has one
    std::u16string labelledBy;    // the name of the label it is linked to
    bool labelLinksBack = false;  // that label names it as what it labels
};

AccessibleView AccessibleViewOf(const CDialog& dialog);
AccessibleView AccessibleViewOf(const CWnd& control);
// A check list's entries, in list order.
std::vector<AccessibleView> AccessibleEntriesOf(const CWnd& checkList);
// A control's text read piece by piece as its attribute runs go, as a screen
// reader reads a line; a run that does not move on ends the reading.
std::u16string TextReadByAttributeRuns(const CWnd& control);

}  // namespace ui
