#pragma once

#include "platform/ui/Dialog.h"

#include <string>
#include <vector>

namespace ui {

// A text its control would cut: what it needs and what the control offers, in
// pixels of the dialog's font. The control's box is the template's, converted as
// the dialog converts dialog units; a one-line label may use the width the layer
// widens it to, as long as it runs into no other control.
struct CutText {
    int controlIndex = 0;  // in the template; for a list entry, the entry's index
    int id = IDC_STATIC;
    std::u16string text;
    int neededWidth = 0;
    int neededHeight = 0;
    int width = 0;
    int height = 0;
};

// Each label, button, check box and group box of the dialog's window whose
// current text does not fit, measured with the control's own font and style
// (a label wraps at word boundaries). Empty without a window.
std::vector<CutText> FindCutTexts(const CDialog& dialog);

// Each entry of combo box `id` that its closed box cannot show whole.
std::vector<CutText> FindCutEntries(const CDialog& dialog, int id);

}  // namespace ui
