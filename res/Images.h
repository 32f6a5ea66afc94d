#pragma once

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Resources.h"

// Generated at build time by tools/imagegen.
extern const ImageResource g_picture138;  // packed 8-bit DIB, 379 x 283
extern const ImageResource g_icon128;     // icon group: 32 x 32 and 16 x 16, 16 colours

// The application's own module: its bitmaps by name ("#138").
HINSTANCE AfxGetInstanceHandle();
