/*
 * Finds the notification module, loads it and passes the notice to its one entry point. The path
 * comes from the environment or else from the program's own folder. The entry gets the version
 * along with the notice and refuses a mismatch, so notice and outcome are used only when both
 * sides agree on their layout. A failure up to that point goes through Unusable; an Unavailable
 * that the module itself reports is returned without a line on stderr.
 */
#include "platform/notify/DesktopNotice.h"

#include "platform/files/ProgramFolder.h"
#include "platform/notify/NoticeModule.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

std::string NoticeModulePath()
{
    // A variable set to an empty text counts as unset.
    if (const char* named = std::getenv("KESTRIN_NOTIFY_MODULE"); named != nullptr && *named != '\0')
        return named;
    const std::string folder = ProgramFolder();
    if (folder.empty())
        return {};
    return (std::filesystem::path(folder) / KESTRIN_NOTIFY_MODULE_FROM_PROGRAM).lexically_normal().string();
}

NoticeOutcome Unusable(const std::string& path, const char* why)
{
    std::fprintf(stderr, "kestrin: notification module %s: %s; nothing is posted\n",
                 path.empty() ? "(unknown)" : path.c_str(), why);
    return NoticeOutcome::Unavailable;
}

}  // namespace

NoticeOutcome PostDesktopNotice(const DesktopNotice& notice, const std::function<void()>& posted)
{
    const std::string path = NoticeModulePath();
    if (path.empty())
        return Unusable(path, "the program's own folder cannot be found");
    // Never closed: the toolkit it brings registers itself for the process's life.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* why = dlerror();
        return Unusable(path, why != nullptr ? why : "cannot be loaded");
    }
    const auto entry = reinterpret_cast<NoticeModuleEntry>(dlsym(module, kNoticeModuleEntry));
    if (entry == nullptr)
        return Unusable(path, "not a notification module (no entry point)");
    NoticeOutcome outcome = NoticeOutcome::Unavailable;
    if (!entry(kNoticeModuleVersion, notice, posted, outcome))
        return Unusable(path, "built for another version of the program");
    return outcome;
}
