#include "platform/base/WinError.h"
#include "platform/process/Process.h"
#include "platform/text/Text.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A folder with a script that writes its arguments, each followed by a NUL,
// into the FIFO named by its first argument.
class StartProcessTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "kestrin-process-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        m_script = m_dir / "record args";
        std::ofstream(m_script) << "#!/bin/sh\nout=$1\nshift\nprintf '%s\\0' \"$@\" > \"$out\"\n";
        fs::permissions(m_script, fs::perms::owner_all);
        m_fifo = m_dir / "args";
        ASSERT_EQ(mkfifo(m_fifo.c_str(), 0600), 0);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::u16string ScriptCommand() const
    {
        return u"\"" + FromUtf8(m_script.string()) + u"\" \"" + FromUtf8(m_fifo.string()) + u"\"";
    }

    // What the script wrote; waits for the writer to finish, at most 30 s in
    // case the script never runs.
    std::vector<std::string> ReceivedArguments() const
    {
        const int fd = open(m_fifo.c_str(), O_RDONLY | O_NONBLOCK);
        EXPECT_GE(fd, 0);
        std::string data;
        bool writerSeen = false;
        for (;;) {
            pollfd entry{fd, POLLIN, 0};
            if (poll(&entry, 1, 30000) <= 0) {
                ADD_FAILURE() << "the script did not write";
                break;
            }
            char buffer[4096];
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got > 0) {
                writerSeen = true;
                data.append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 && writerSeen) {
                break;
            } else if (got < 0 && errno != EAGAIN) {
                ADD_FAILURE() << "read failed";
                break;
            }
        }
        close(fd);
        std::vector<std::string> args;
        for (std::size_t start = 0, end; (end = data.find('\0', start)) != std::string::npos; start = end + 1)
            args.push_back(data.substr(start, end - start));
        return args;
    }

    fs::path m_dir;
    fs::path m_script;
    fs::path m_fifo;
};

TEST_F(StartProcessTest, TheProgramReceivesTheSplitArgumentsUnchangedByAnyShell)
{
    const std::u16string args = u" \"a b\" $(touch${IFS}injected) ;|&* 'q' x\\\"y \u00e9";
    ASSERT_EQ(StartProcess(ScriptCommand() + args), ERROR_SUCCESS);

    EXPECT_EQ(ReceivedArguments(), (std::vector<std::string>{
        "a b", "$(touch${IFS}injected)", ";|&*", "'q'", "x\"y", "\xC3\xA9"}));
    EXPECT_FALSE(fs::exists("injected"));
    EXPECT_FALSE(fs::exists(m_dir / "injected"));
}

TEST_F(StartProcessTest, FailuresGiveThePlatformsErrorCode)
{
    const std::string notExecutable = (m_dir / "plain").string();
    std::ofstream(notExecutable) << "data\n";
    const std::string noShebang = (m_dir / "noshebang").string();
    std::ofstream(noShebang) << "echo hi\n";
    fs::permissions(noShebang, fs::perms::owner_all);

    EXPECT_EQ(StartProcess(u""), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(StartProcess(u" http://host/path?PACKET=abc"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(StartProcess(u"kestrin-no-such-program-anywhere arg"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(StartProcess(FromUtf8(m_dir.string()) + u"/missing/prog"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(StartProcess(FromUtf8(notExecutable) + u"/prog"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(StartProcess(FromUtf8(notExecutable)), ERROR_ACCESS_DENIED);
    EXPECT_EQ(StartProcess(FromUtf8(m_dir.string())), ERROR_ACCESS_DENIED);
    EXPECT_EQ(StartProcess(FromUtf8(noShebang)), ERROR_BAD_EXE_FORMAT);
    EXPECT_EQ(StartProcess(std::u16string(u"prog\0arg", 8)), ERROR_INVALID_PARAMETER);
}

TEST(Win32ErrorFromErrnoTest, MapsToNonZeroPlatformCodes)
{
    EXPECT_EQ(Win32ErrorFromErrno(ENOMEM), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(Win32ErrorFromErrno(E2BIG), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(Win32ErrorFromErrno(ELOOP), ERROR_CANT_RESOLVE_FILENAME);
    EXPECT_EQ(Win32ErrorFromErrno(EXDEV), ERROR_GEN_FAILURE);
    EXPECT_EQ(Win32ErrorFromErrno(0), ERROR_GEN_FAILURE);
}

} // namespace
