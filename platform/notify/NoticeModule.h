#pragma once

// Internal to platform/notify: what the notification module exports.

#include "platform/notify/DesktopNotice.h"

// Bump whenever DesktopNotice, NoticeOutcome or the entry's arguments change.
inline constexpr int kNoticeModuleVersion = 1;
inline constexpr const char* kNoticeModuleEntry = "KestrinPostDesktopNotice";
// Returns false when the module was built against another version.
extern "C" using NoticeModuleEntry =
    bool(*)(int version, const DesktopNotice& notice, const std::function<void()>& posted, NoticeOutcome& outcome);
