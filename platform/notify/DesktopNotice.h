#pragma once

#include <functional>
#include <string>

// A notification for the desktop's notification service (the session bus's
// org.freedesktop.Notifications), with one action. The texts are marked texts
// (USER_TEXT), shown in the user's language; "%1" in the summary and the body
// then stands for `number`.
struct DesktopNotice {
    std::u16string appName;
    std::u16string icon;  // a themed icon's name
    std::u16string summary;
    std::u16string body;
    std::u16string actionLabel;
    std::u16string number;
    std::u16string desktopEntry;  // the program's desktop entry, without ".desktop"
};

enum class NoticeOutcome {
    Unavailable,  // no session bus, no notification service, or the module is missing
    Closed,       // dismissed, expired, or the service went away
    ActionChosen,
};

// Posts the notice and waits until the user chooses its action or it closes.
// `posted` runs once the service has taken the notice, before the wait. The
// D-Bus code is a module of its own (lib/kestrin/libkestrinnotify.so beside the
// program, or KESTRIN_NOTIFY_MODULE), loaded only here: a program that has
// nothing to post never loads the toolkit. A module that cannot be loaded says
// so in one line on stderr and gives Unavailable.
NoticeOutcome PostDesktopNotice(const DesktopNotice& notice, const std::function<void()>& posted);
