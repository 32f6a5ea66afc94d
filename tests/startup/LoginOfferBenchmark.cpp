// The login offer's cost when it has nothing to offer, measured in one run (not
// a test), against /bin/true and the least Qt program (an empty dialog):
//  1. a new user: no data at all;
//  2. 1,000 devices and 10 applications in the machine's inventory, every one
//     offered at an earlier login (the usual case at each later login).
// Goal: under 50 ms. Usage: login_offer_benchmark [runs]   (offscreen; the bundled agent)

#include "tests/support/ChildProcess.h"
#include "tools/loginoffer/OfferedItems.h"
#include "tools/loginoffer/WaitingItems.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

bool Ended(const ChildRun& run)
{
    return WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
}

// Seeds the data the environment names through the switches, then records every waiting item as offered.
bool SeedOfferedItems()
{
    std::vector<std::string> argv = {KESTRIN_KESTRINREG};
    for (int i = 0; i < 1000; ++i) {
        char id[16];
        std::snprintf(id, sizeof id, "SN%05d", i);
        argv.insert(argv.end(), {"/device", std::string("ID=") + id, "make=Kestrin",
                                 "model=M-" + std::to_string(i % 37), "purchaseDate=12/16/2026"});
    }
    for (int i = 0; i < 10; ++i)
        argv.insert(argv.end(), {"/application", "ID=App" + std::to_string(i), "majorRev=5", "minorRev=1"});
    if (!Ended(RunChild(argv)))
        return false;
    const std::optional<ItemKeys> waiting = ReadWaitingItems();
    return waiting && waiting->size() == 1010 && WriteOfferedItems(OfferedItemsPath(), *waiting);
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kestrin-offer-benchmark-" + std::to_string(getpid()));
    const std::filesystem::path fresh = folder / "fresh", offered = folder / "offered";
    std::filesystem::create_directories(fresh);
    std::filesystem::create_directories(offered);
    for (const auto& made : {folder, fresh, offered})
        std::filesystem::permissions(made, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    // What a user's session gives, with the machine's inventory in the folder. The
    // module named is not there, so that an offer posted by mistake says so.
    auto environment = [](const std::filesystem::path& home) {
        std::ofstream(home / "inventory.reg") << "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrin\\Registration]\n"
                                              << "\"Inventory\"=\"" << (home / "inventory.db").string() << "\"\n";
        const std::string hives = std::string(KESTRIN_AGENT_HIVE) + ":" + (home / "inventory.reg").string();
        return std::vector<std::string>{
            "QT_QPA_PLATFORM=offscreen",
            "HOME=" + home.string(),
            "XDG_DATA_HOME=" + (home / "data").string(),
            "XDG_STATE_HOME=" + (home / "state").string(),
            "XDG_RUNTIME_DIR=" + home.string(),
            "KESTRIN_REGISTRY=" + hives,
            "KESTRIN_NOTIFY_MODULE=/nonexistent/libkestrinnotify.so",
            "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent",
        };
    };
    const std::vector<std::string> freshEnvironment = environment(fresh);
    const std::vector<std::string> offeredEnvironment = environment(offered);
    for (const std::string& setting : offeredEnvironment)
        putenv(const_cast<char*>(setting.c_str()));
    if (!SeedOfferedItems()) {
        std::fprintf(stderr, "the 1,000 devices could not be seeded and offered\n");
        std::filesystem::remove_all(folder);
        return 1;
    }

    std::vector<double> truth, qt, none, thousand;
    auto time = [](const ChildRun& run) { return double(run.exitedNs - run.startedNs) / 1e6; };
    for (int i = 0; i < runs; ++i) {
        const ChildRun trueRun = RunChild({"/bin/true"}, freshEnvironment);
        const ChildRun qtRun = RunChild({KESTRIN_MINIMAL_DIALOG}, freshEnvironment);
        const ChildRun noneRun = RunChild({KESTRIN_LOGIN_OFFER}, freshEnvironment);
        const ChildRun thousandRun = RunChild({KESTRIN_LOGIN_OFFER}, offeredEnvironment);
        if (!Ended(trueRun) || !Ended(qtRun) || !Ended(noneRun) || !Ended(thousandRun)) {
            std::fprintf(stderr, "a run failed\n");
            std::filesystem::remove_all(folder);
            return 1;
        }
        truth.push_back(time(trueRun));
        qt.push_back(time(qtRun));
        none.push_back(time(noneRun));
        thousand.push_back(time(thousandRun));
    }
    std::filesystem::remove_all(folder);

    std::printf("runs: %d (medians, alternating)\n", runs);
    std::printf("/bin/true:                                %7.1f ms\n", Median(truth));
    std::printf("empty Qt dialog, start to exit:           %7.1f ms\n", Median(qt));
    for (const auto& [name, times] : {std::pair{"login offer, new user:                 ", &none},
                                      std::pair{"login offer, 1,010 items all offered:  ", &thousand}})
        std::printf("%s  %7.1f ms  (%.1fx /bin/true, %.2fx the empty Qt dialog; goal < 50 ms)\n", name, Median(*times),
                    Median(*times) / Median(truth), Median(*times) / Median(qt));
    return 0;
}
