#pragma once

#include "platform/ui/Dialog.h"

#include <cstdint>
#include <string>

namespace ui {

// Writes the dialog's window as it looks now (frame contents, controls, painting)
// to a PNG file. FALSE when the dialog has no window or the file cannot be written.
BOOL RenderToPng(const CDialog& dialog, const std::string& path);

// The colour (0xRRGGBB) of one pixel of the dialog's client area as it looks
// now; 0 without a window or outside it.
std::uint32_t GrabPixel(const CDialog& dialog, int x, int y);

// Writes the dialog as <folder>/<template id>.png, creating the folder.
BOOL RenderToFolder(const CDialog& dialog, const std::string& folder);

// When the environment names a folder in KESTRIN_RENDER_DIR, every dialog is
// written there as <template id>.png each time it enters its modal loop.
void RenderOnModalIfAsked(const CDialog& dialog);

}  // namespace ui
