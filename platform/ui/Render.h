#pragma once

#include "platform/ui/Dialog.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ui {

// Writes the dialog's window as it looks now (frame contents, controls, painting)
// to a PNG file. FALSE when the dialog has no window or the file cannot be written.
BOOL RenderToPng(const CDialog& dialog, const std::string& path);

// The colour (0xRRGGBB) of one pixel of the dialog's client area as it looks
// now; 0 without a window or outside it.
std::uint32_t GrabPixel(const CDialog& dialog, int x, int y);

// The colours (0xRRGGBB) of a part of the dialog's client area as it looks now,
// row by row; empty without a window or when the part lies outside it.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};
Picture GrabArea(const CDialog& dialog, const RECT& area);

// The widget styles the toolkit offers on this machine ("Fusion", "Windows", ...),
// and a switch of the application's style (for windows made afterwards); FALSE
// when there is no such style.
std::vector<std::string> AvailableStyles();
BOOL UseStyle(const std::string& name);

// Writes the dialog as <folder>/<template id>.png, creating the folder.
BOOL RenderToFolder(const CDialog& dialog, const std::string& folder);

// When the environment names a folder in KESTRIN_RENDER_DIR, every dialog is
// written there as <template id>.png each time it enters its modal loop.
void RenderOnModalIfAsked(const CDialog& dialog);

}  // namespace ui
