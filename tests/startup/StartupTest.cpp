/*
 * Runs the start-up program as a child process and judges it by its exit status, the lines it
 * prints and the times taken around it. SetUp gives each Startup test a folder and a hive file,
 * and Start hands both to the child through environment variables, so a test that needs another
 * server calls WriteHive before Start. Runs within one test share the folder, which is how a later
 * /list sees what an earlier run recorded. The library test starts no wizard: it compares the
 * names readelf prints for two binaries.
 */
#include "tests/support/ChildProcess.h"
#include "tests/support/LoopbackListener.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each test gets a folder with its own database and registry hive.
class Startup : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name together keep test processes that run side by side
        // out of each other's folders.
        m_folder =
            std::filesystem::temp_directory_path() / ("kestrin-startup-" + std::to_string(getpid()) + "-" +
                                                      testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by a killed run could carry the same name, and its old database would
        // change what /list reports.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        WriteHive("127.0.0.1:1");  // nothing listens on port 1: the probe fails at once
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    // Opening the file truncates it, so a second call replaces the whole hive. The stream closes
    // on return, so the text is on file before a child is started.
    void WriteHive(const std::string& server)
    {
        std::ofstream hive(m_folder / "test.reg");
        hive << "Windows Registry Editor Version 5.00\n\n"
             << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrin\\Registration]\n"
             << "\"Server\"=\"" << server << "\"\n"
             << "\"Database\"=\"" << (m_folder / "registration.db").string()
             << "\"\n"
             // Run by root, switches record in the machine's inventory: this one.
             << "\"Inventory\"=\"" << (m_folder / "inventory.db").string() << "\"\n";
    }

    // Runs the start-up in a child process with these arguments; withAgent
    // registers the bundled agent.
    ChildRun Start(const std::vector<std::string>& arguments, bool withAgent = true)
    {
        // The paths are joined by a colon, with the test's own hive last; without the agent,
        // test.reg stands alone.
        const std::string hives =
            (withAgent ? std::string(KESTRIN_AGENT_HIVE) + ":" : "") + (m_folder / "test.reg").string();
        std::vector<std::string> argv = {KESTRIN_STARTUP_CHILD};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return RunChild(argv, {"KESTRIN_REGISTRY=" + hives, "XDG_DATA_HOME=" + m_folder.string()});
    }

    // A plain substring match: "welcome" is found in both "welcome-shown-ns=" and "welcome
    // probe-running=".
    static bool Has(const ChildRun& run, const std::string& text) { return run.output.find(text) != std::string::npos; }

    std::filesystem::path m_folder;
};

// The child prints the "message=" prefix only for a message dialog, so a match shows that the text
// reached a window.
constexpr const char* kAgentError = "message=Unable to perform registration due to RavIrezo error.";

TEST_F(Startup, WithoutAnAgentAndWithoutParametersMessage121IsShown)
{
    const ChildRun run = Start({}, false);
    // The exit code means something only after a normal exit. A child that never started keeps
    // status -1, which fails here too.
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 3) << "the status of an agent that cannot be created";
    EXPECT_TRUE(Has(run, kAgentError)) << run.output;
    EXPECT_FALSE(Has(run, "welcome"));
}

TEST_F(Startup, WithoutAnAgentAParameterShowsNothing)
{
    const ChildRun run = Start({"/application", "ID=Monitor"}, false);
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), 3);
    // Stricter than Has: the child prints a line for each dialog it handles, so empty output means
    // none was reported.
    EXPECT_EQ(run.output, "");
}

TEST_F(Startup, SwitchesReachTheAgentAndNoWindowOpens)
{
    const ChildRun add = Start({"/application", "ID=Monitor", "majorRev=5", "minorRev=1"});
    EXPECT_EQ(add.status, 0);
    EXPECT_EQ(add.output, "");
    // A new process lists the entry, so it must have been stored, not just held in memory by the
    // first run.
    const ChildRun list = Start({"/list"});
    EXPECT_TRUE(Has(list, "ID=Monitor")) << list.output;
    EXPECT_TRUE(Has(list, "majorRev=5")) << list.output;
    EXPECT_FALSE(Has(list, "welcome"));
}

TEST_F(Startup, WithoutParametersOrWithActivateTheWizardRuns)
{
    EXPECT_TRUE(Has(Start({}), "welcome"));
    const ChildRun activated = Start({"/device", "ID=SN1", "make=Unit", "/activate"});
    EXPECT_TRUE(Has(activated, "welcome")) << activated.output;
    EXPECT_TRUE(Has(Start({"/list"}), "ID=SN1")) << "the switches before activate still reach the agent";
}

TEST_F(Startup, RegisterLaterEndsAtOnceWhileTheProbeHangs)
{
    // The listener must outlive Start: its destructor closes the sockets, and the probe would no
    // longer hang.
    LoopbackListener listener(0);
    listener.FillAcceptQueue();  // a further connect gets no answer
    WriteHive("127.0.0.1:" + std::to_string(listener.Port()));
    const ChildRun run = Start({});
    // Without a running probe the time measured below would prove nothing about the shutdown.
    ASSERT_TRUE(Has(run, "welcome probe-running=1")) << run.output;
    const long long pressed = OutputNumber(run, "register-later-ns");
    ASSERT_GT(pressed, 0);
    // Child and parent both read the steady clock, so their values can be subtracted:
    // 5,042,000,000 less 5,000,000,000 ns gives 42.0 ms.
    const double milliseconds = double(run.exitedNs - pressed) / 1e6;
    std::printf("Register Later to process exit with the probe hanging: %.1f ms\n", milliseconds);
    EXPECT_EQ(run.status, 0);
    EXPECT_LT(milliseconds, 1000.0) << "shutdown must not wait for the probe";
}

// The shared libraries an ELF file names itself (its NEEDED entries), as readelf shows them.
std::vector<std::string> NeededLibraries(const std::string& file)
{
    const ChildRun run = RunChild({"/usr/bin/readelf", "-d", file});
    std::vector<std::string> needed;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        // The name stands in brackets: "(NEEDED) Shared library: [libc.so.6]" gives libc.so.6.
        // Other lines yield npos and are skipped.
        const std::size_t open = line.find("(NEEDED)") != std::string::npos ? line.find('[') : std::string::npos;
        if (open != std::string::npos)
            needed.push_back(line.substr(open + 1, line.find(']', open) - open - 1));
    }
    return needed;
}

bool NamesPrintSupport(const std::vector<std::string>& libraries)
{
    return std::any_of(libraries.begin(), libraries.end(), [](const std::string& library) {
        return library.find("PrintSupport") != std::string::npos || library.starts_with("libcups");
    });
}

// Qt's print support and libcups bring a score of libraries that only printing
// uses: the program leaves them to its print module.
TEST(StartupLibraries, TheProgramLinksNoPrintSupportItsPrintModuleDoes)
{
    const std::vector<std::string> program = NeededLibraries(KESTRIN_KESTRINREG);
    // An empty list would pass the next check without having examined anything.
    ASSERT_FALSE(program.empty()) << "readelf (package binutils) read nothing from " << KESTRIN_KESTRINREG;
    EXPECT_FALSE(NamesPrintSupport(program)) << testing::PrintToString(program);
    // The counterpart shows that the name patterns do match a binary that links print support.
    EXPECT_TRUE(NamesPrintSupport(NeededLibraries(KESTRIN_PRINT_MODULE_FILE)));
}

}  // namespace
