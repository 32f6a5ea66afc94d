#include "tests/support/LoopbackListener.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct ChildRun {
    std::string output;
    int status = -1;
    long long exitedNs = 0;
};

long long MonotonicNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Each test gets a folder with its own database and registry hive.
class Startup : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path() /
                   ("kestrin-startup-" + std::to_string(getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        WriteHive("127.0.0.1:1");  // nothing listens on port 1: the probe fails at once
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    void WriteHive(const std::string& server)
    {
        std::ofstream hive(m_folder / "test.reg");
        hive << "Windows Registry Editor Version 5.00\n\n"
             << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrin\\Registration]\n"
             << "\"Server\"=\"" << server << "\"\n"
             << "\"Database\"=\"" << (m_folder / "registration.db").string() << "\"\n";
    }

    // Runs the start-up in a child process with these arguments; withAgent
    // registers the bundled agent.
    ChildRun Start(const std::vector<std::string>& arguments, bool withAgent = true)
    {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            if (text.rfind("KESTRIN_REGISTRY=", 0) != 0 && text.rfind("XDG_DATA_HOME=", 0) != 0)
                environment.push_back(text);
        }
        const std::string testHive = (m_folder / "test.reg").string();
        environment.push_back("KESTRIN_REGISTRY=" + (withAgent ? std::string(KESTRIN_AGENT_HIVE) + ":" : "") + testHive);
        environment.push_back("XDG_DATA_HOME=" + m_folder.string());

        std::vector<std::string> argv = {KESTRIN_STARTUP_CHILD};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> argp, envp;
        for (std::string& a : argv)
            argp.push_back(a.data());
        argp.push_back(nullptr);
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return {};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        ChildRun run;
        if (spawned != 0) {
            close(pipeFds[0]);
            return run;
        }
        char buffer[4096];
        for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
            run.output.append(buffer, std::size_t(n));
        close(pipeFds[0]);
        waitpid(pid, &run.status, 0);
        run.exitedNs = MonotonicNanoseconds();
        return run;
    }

    static bool Has(const ChildRun& run, const std::string& text) { return run.output.find(text) != std::string::npos; }

    std::filesystem::path m_folder;
};

constexpr const char* kAgentError = "message=Unable to perform registration due to RavIrezo error.";

TEST_F(Startup, WithoutAnAgentAndWithoutParametersMessage121IsShown)
{
    const ChildRun run = Start({}, false);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(Has(run, kAgentError)) << run.output;
    EXPECT_FALSE(Has(run, "welcome"));
}

TEST_F(Startup, WithoutAnAgentAParameterShowsNothing)
{
    const ChildRun run = Start({"/application", "ID=Monitor"}, false);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "");
}

TEST_F(Startup, SwitchesReachTheAgentAndNoWindowOpens)
{
    const ChildRun add = Start({"/application", "ID=Monitor", "majorRev=5", "minorRev=1"});
    EXPECT_EQ(add.status, 0);
    EXPECT_EQ(add.output, "");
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
    LoopbackListener listener(0);
    listener.FillAcceptQueue();  // a further connect gets no answer
    WriteHive("127.0.0.1:" + std::to_string(listener.Port()));
    const ChildRun run = Start({});
    ASSERT_TRUE(Has(run, "welcome probe-running=1")) << run.output;
    const std::size_t at = run.output.find("register-later-ns=");
    ASSERT_NE(at, std::string::npos);
    const long long pressed = std::stoll(run.output.substr(at + 18));
    const double milliseconds = double(run.exitedNs - pressed) / 1e6;
    std::printf("Register Later to process exit with the probe hanging: %.1f ms\n", milliseconds);
    EXPECT_EQ(run.status, 0);
    EXPECT_LT(milliseconds, 1000.0) << "shutdown must not wait for the probe";
}

}  // namespace
