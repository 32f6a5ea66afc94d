#pragma once

#include <chrono>
#include <functional>
#include <string_view>

namespace ui {

// Runs work, which may wait (a database another program holds), on a thread of
// its own while this thread keeps the windows painting: input to the windows is
// dropped meanwhile, the cursor shows that the application is busy, and after
// kBusyNoteDelay a short note (a text marked with USER_TEXT, shown translated)
// says what it waits for. Returns when work has returned. Without the toolkit's application, or inside another such
// wait, work runs here and now.
void RunWithoutFreezing(const std::function<void()>& work, std::u16string_view note);

inline constexpr std::chrono::milliseconds kBusyNoteDelay{1000};

}  // namespace ui
