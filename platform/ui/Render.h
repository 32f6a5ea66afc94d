#pragma once

#include "platform/ui/Dialog.h"

#include <string>

namespace ui {

// Writes the dialog's window as it looks now (frame contents, controls, painting)
// to a PNG file. FALSE when the dialog has no window or the file cannot be written.
BOOL RenderToPng(const CDialog& dialog, const std::string& path);

// When the environment names a folder in KESTRIN_RENDER_DIR, every dialog is
// written there as <template id>.png each time it enters its modal loop.
void RenderOnModalIfAsked(const CDialog& dialog);

}  // namespace ui
