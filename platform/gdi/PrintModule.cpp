/*
 * Locates the print module, loads it and asks it for its backend through one C entry point.
 * LoadPrintBackend ties the steps together: it takes the path from the environment or the
 * program's location, then loads the module and checks its version. Each failed load goes through
 * Unusable, which reports the reason and yields null.
 */
#include "platform/gdi/PrintModule.h"

#include "platform/gdi/PrintBackend.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

CPrintBackend* Unusable(const std::string& path, const char* why)
{
    std::fprintf(stderr, "kestrin: print module %s: %s; printing is unavailable\n", path.c_str(), why);
    return nullptr;
}

}  // namespace

std::string PrintModuleBeside(const std::filesystem::path& program)
{
    // Normalising folds ".." parts by text alone, without looking at the disk or resolving links.
    return (program.parent_path() / KESTRIN_PRINT_MODULE_FROM_PROGRAM).lexically_normal().string();
}

std::string PrintModulePath()
{
    if (const char* named = std::getenv("KESTRIN_PRINT_MODULE"); named != nullptr && *named != '\0')
        return named;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : PrintModuleBeside(program);
}

CPrintBackend* LoadPrintBackendFrom(const std::string& path)
{
    if (path.empty())
        return Unusable("(unknown)", "the program's own folder cannot be found");
    // Never closed: the backend's objects and Qt's registrations live until the process ends.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        // Reading dlerror clears its message, so it is fetched once and kept.
        const char* why = dlerror();
        return Unusable(path, why != nullptr ? why : "cannot be loaded");
    }
    const auto entry = reinterpret_cast<PrintBackendEntry>(dlsym(module, kPrintBackendEntry));
    if (entry == nullptr) {
        dlclose(module);
        return Unusable(path, "not a print module (no entry point)");
    }
    CPrintBackend* backend = entry(kPrintBackendVersion);
    if (backend == nullptr) {
        dlclose(module);
        return Unusable(path, "built for another version of the program");
    }
    return backend;
}

CPrintBackend* LoadPrintBackend()
{
    // A local static is initialised once even when threads race here, so later changes to the
    // environment have no effect.
    static CPrintBackend* const backend = LoadPrintBackendFrom(PrintModulePath());
    return backend;
}
