// Start-up figures, measured in one run (not a test):
//  1. process start to the Welcome page shown, against the least Qt program that
//     shows one dialog with one label (goal: at most 1.25 times as long), and
//     against the same dialog empty;
//  2. Register Later to process exit while the connection probe hangs on a
//     server whose accept queue is full (goal: under 100 ms).
// Usage: startup_benchmark [runs]   (offscreen; the bundled agent; a scratch database)

#include "tests/support/ChildProcess.h"
#include "tests/support/LoopbackListener.h"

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

double Milliseconds(long long from, long long to)
{
    return double(to - from) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kestrin-benchmark-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);

    LoopbackListener listener(0);
    listener.FillAcceptQueue();
    {
        std::ofstream hive(folder / "bench.reg");
        hive << "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrin\\Registration]\n"
             << "\"Server\"=\"127.0.0.1:" << listener.Port() << "\"\n";
    }
    const std::vector<std::string> environment = {
        "QT_QPA_PLATFORM=offscreen",
        "XDG_RUNTIME_DIR=" + folder.string(),
        "KESTRIN_REGISTRY=" + std::string(KESTRIN_AGENT_HIVE) + ":" + (folder / "bench.reg").string(),
        "XDG_DATA_HOME=" + folder.string(),
    };

    std::vector<double> wizard, minimal, labelled, shutdown;
    for (int i = 0; i < runs; ++i) {
        const ChildRun plain = RunChild({KESTRIN_MINIMAL_DIALOG}, environment);
        const ChildRun text = RunChild({KESTRIN_MINIMAL_DIALOG, "--label"}, environment);
        const ChildRun run = RunChild({KESTRIN_STARTUP_CHILD}, environment);
        const long long plainShown = OutputNumber(plain, "welcome-shown-ns");
        const long long textShown = OutputNumber(text, "welcome-shown-ns");
        const long long shown = OutputNumber(run, "welcome-shown-ns");
        const long long pressed = OutputNumber(run, "register-later-ns");
        if (plainShown < 0 || textShown < 0 || shown < 0 || pressed < 0) {
            std::fprintf(stderr, "a run did not report its times:\n%s%s", plain.output.c_str(), run.output.c_str());
            std::filesystem::remove_all(folder);
            return 1;
        }
        minimal.push_back(Milliseconds(plain.startedNs, plainShown));
        labelled.push_back(Milliseconds(text.startedNs, textShown));
        wizard.push_back(Milliseconds(run.startedNs, shown));
        shutdown.push_back(Milliseconds(pressed, run.exitedNs));
    }
    std::filesystem::remove_all(folder);

    const double ratio = Median(wizard) / Median(labelled);
    std::printf("runs: %d (medians, alternating)\n", runs);
    std::printf("start to empty Qt dialog shown:      %7.1f ms\n", Median(minimal));
    std::printf("start to Qt dialog with one label:   %7.1f ms\n", Median(labelled));
    std::printf(
        "start to Welcome page shown:         %7.1f ms  (%.2fx the labelled dialog, goal <= 1.25x; "
        "%.2fx the empty one)\n",
        Median(wizard), ratio, Median(wizard) / Median(minimal));
    std::printf("Register Later to exit, probe hangs: %7.1f ms  (max %.1f ms; goal < 100 ms)\n", Median(shutdown),
                *std::max_element(shutdown.begin(), shutdown.end()));
    return 0;
}
