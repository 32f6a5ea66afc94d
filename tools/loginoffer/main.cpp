// kestrin-login-offer: run at login by the desktop's autostart entry. When this
// user has applications or devices that are neither registered nor offered
// before, it posts one desktop notification saying how many wait, with an
// action that starts the wizard; otherwise it ends at once. It never opens a
// window, and loads the toolkit only to post the notification.

#include "platform/files/ProgramFolder.h"
#include "platform/i18n/UserText.h"
#include "platform/notify/DesktopNotice.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"
#include "tools/loginoffer/OfferedItems.h"
#include "tools/loginoffer/WaitingItems.h"

#include <spawn.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

extern char** environ;

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// "LoginOffer"=dword:00000000 under the settings key switches the offer off.
bool OfferSwitchedOff()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Kestrin\\Registration", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = REG_NONE;
    std::uint8_t data[4] = {};
    DWORD size = sizeof data;
    const LONG status = RegQueryValueExW(key, u"LoginOffer", nullptr, &type, data, &size);
    RegCloseKey(key);
    if (status == ERROR_FILE_NOT_FOUND)
        return false;
    if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof data) {
        std::fprintf(stderr, "kestrin-login-offer: the \"LoginOffer\" setting is not a dword; it is ignored\n");
        return false;
    }
    return data[0] == 0 && data[1] == 0 && data[2] == 0 && data[3] == 0;
}

DesktopNotice OfferNotice(std::size_t waiting)
{
    DesktopNotice notice;
    notice.appName = USER_TEXT("Kestrin", "Kestrin Product Registration");
    notice.icon = u"kestrinreg";
    notice.desktopEntry = u"kestrinreg";
    notice.summary = waiting == 1 ? USER_TEXT("Kestrin", "1 Kestrin product waits to be registered")
                                  : USER_TEXT("Kestrin", "%1 Kestrin products wait to be registered");
    notice.body = USER_TEXT("Kestrin",
                            "Products installed on this computer can be registered now with the Kestrin "
                            "registration wizard.");
    notice.actionLabel = USER_TEXT("Kestrin", "Register now");
    notice.number = FormatDecimal(static_cast<std::int64_t>(waiting));
    return notice;
}

// The wizard beside this program, with no argument: its Welcome page.
int StartWizard()
{
    const std::string folder = ProgramFolder();
    const std::string wizard = folder + "/kestrinreg";
    char* const argv[] = {const_cast<char*>(wizard.c_str()), nullptr};
    pid_t pid = 0;
    const int error = folder.empty() ? ENOENT : posix_spawn(&pid, wizard.c_str(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        std::fprintf(stderr, "kestrin-login-offer: the wizard %s cannot be started: %s\n", wizard.c_str(),
                     std::strerror(error));
        return kExitFailed;
    }
    return kExitDone;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1) {
        std::fprintf(stderr, "usage: %s (no arguments; it is run at login, see kestrin-login-offer(1))\n", argv[0]);
        return kExitUsage;
    }
    if (OfferSwitchedOff())
        return kExitDone;
    const std::optional<ItemKeys> waiting = ReadWaitingItems();
    if (!waiting)
        return kExitFailed;
    const std::string recordPath = OfferedItemsPath();
    const ItemKeys offered = ReadOfferedItems(recordPath);
    const bool anyNew =
        std::any_of(waiting->begin(), waiting->end(), [&](const std::string& key) { return !offered.contains(key); });
    if (!anyNew)
        return kExitDone;
    // Once the notice is up, what it offers counts as offered, whatever the user then does.
    const NoticeOutcome outcome =
        PostDesktopNotice(OfferNotice(waiting->size()), [&] { WriteOfferedItems(recordPath, *waiting); });
    return outcome == NoticeOutcome::ActionChosen ? StartWizard() : kExitDone;
}
