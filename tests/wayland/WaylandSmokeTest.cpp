// The wizard on a Wayland desktop: a headless Weston of the test's own (its own
// runtime folder and socket name), the real start-up on Qt's Wayland platform.

#include "tests/support/ProgramRun.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace {

// Both paths are looked up before anything starts, so a missing package fails with its own message
// instead of a timeout.
constexpr char kWeston[] = "/usr/bin/weston";
constexpr char kQtWaylandPlugin[] = "/usr/lib/x86_64-linux-gnu/qt6/plugins/platforms/libqwayland-generic.so";

// Tries a real connection, because the socket file can exist before the server listens on it. The
// descriptor is closed whether or not the connection succeeded, as SetUp calls this again and
// again.
bool Accepts(const std::string& socketPath)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Leaves at least the last byte of the zeroed array alone, so the path stays terminated.
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool accepted = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return accepted;
}

class WaylandDesktop : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(kWeston)) << "weston is missing: install the package weston";
        ASSERT_TRUE(std::filesystem::exists(kQtWaylandPlugin))
            << "Qt's Wayland platform is missing: install the package qt6-wayland";
        // The process id keeps runs side by side apart. The same name later goes to the wizard as
        // WAYLAND_DISPLAY.
        m_socket = "kestrin-test-" + std::to_string(getpid());
        // With the runtime folder set to m_dir, the socket appears at m_dir / m_socket, where the
        // loop below looks for it.
        m_compositor = std::make_unique<ProgramRun>(
            std::vector<std::string>{kWeston, "--backend=headless-backend.so", "--socket=" + m_socket, "--no-config",
                                     "--idle-time=0", "--log=" + m_dir / "weston.log"},
            std::vector<std::string>{"PATH=/usr/bin:/bin", "HOME=" + m_dir.path(), "XDG_RUNTIME_DIR=" + m_dir.path()});
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!Accepts(m_dir / m_socket)) {
            // A compositor that has died fails the test at once, with its log, rather than after
            // the full 30 seconds.
            ASSERT_TRUE(m_compositor->Running()) << "weston ended: " << Log();
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "weston did not listen: " << Log();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    void TearDown() override
    {
        // Null when SetUp stopped at a missing package, since gtest runs TearDown even then.
        if (m_compositor) {
            m_compositor->Terminate();
            m_compositor->Wait();
        }
    }

    std::string Log() const { return ReadFileBytes(m_dir / "weston.log"); }

    // Declared before m_compositor, so destroyed after it.
    const CTempFolder m_dir{"kestrin-wayland"};  // 0700, as a runtime folder must be
    std::string m_socket;
    std::unique_ptr<ProgramRun> m_compositor;
};

TEST_F(WaylandDesktop, WelcomeOpensNextReachesCustomerAndTheMenuOffersAbout)
{
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the wizard starts.
    std::ofstream(m_dir / "test.reg") << "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrin\\Registration]\n"
                                      << "\"Server\"=\"127.0.0.1:1\"\n"
                                      << "\"Database\"=\"" << m_dir.path() << "/registration.db\"\n";
    // A Wayland session as the desktop sets it up: no X display.
    const ProgramResult wizard = RunCleanProgram(
        {KESTRIN_WAYLAND_CHILD},
        {"PATH=/usr/bin:/bin", "HOME=" + m_dir.path(), "XDG_RUNTIME_DIR=" + m_dir.path(), "WAYLAND_DISPLAY=" + m_socket,
         "XDG_SESSION_TYPE=wayland", "KESTRIN_REGISTRY=" + std::string(KESTRIN_AGENT_HIVE) + ":" + m_dir / "test.reg",
         "LSAN_OPTIONS=suppressions=" KESTRIN_WAYLAND_LSAN_SUPPRESSIONS ":print_suppressions=0"});
    EXPECT_EQ(wizard.exitCode, 0) << wizard.err;
    // "about" comes before "menu" because the About box opens and reports while the menu entry is
    // still being chosen; the menu line is printed only when that call returns.
    EXPECT_EQ(wizard.out,
              "platform=wayland\n"
              "welcome exposed=1\n"
              "about exposed=1\n"
              "menu=shown: &About KestrinRegMain...\n"
              "customer exposed=1\n")
        << wizard.err << "\nweston: " << Log();
}

}  // namespace
