#pragma once

#include "platform/base/Types.h"

#include <functional>

// Sounds a tone through the desktop's bell. Never fails: on a system without
// sound, or without a display, nothing is heard and TRUE is returned.
BOOL Beep(DWORD dwFreq, DWORD dwDuration);

namespace ui {
// Tests observe beeps here (frequency, duration); an empty function removes it.
void SetBeepObserver(std::function<void(DWORD, DWORD)> observer);
}  // namespace ui
