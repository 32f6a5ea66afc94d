/*
 * Runs real programs through StartProcess to check the arguments they receive and the error code
 * each kind of failure gives. A CArgumentRecorder supplies a script that notes its arguments, and
 * its folder also holds the files made to fail. A program that is still running when StartProcess
 * stops watching counts as started, so that test has to kill it itself.
 */
#include "platform/base/WinError.h"
#include "platform/process/Process.h"
#include "platform/text/Text.h"
#include "tests/support/ArgumentRecorder.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(StartProcessTest, TheProgramReceivesTheSplitArgumentsUnchangedByAnyShell)
{
    // The space in the folder name forces the script's path to be quoted in the command line
    // below.
    const CArgumentRecorder recorder("record args");
    const std::u16string line =
        u"\"" + FromUtf8(recorder.Script()) + u"\" \"a b\" $(touch${IFS}injected) ;|&* 'q' x\\\"y \u00e9";
    ASSERT_EQ(StartProcess(line), ERROR_SUCCESS);

    EXPECT_EQ(recorder.Received(),
              (std::vector<std::string>{"a b", "$(touch${IFS}injected)", ";|&*", "'q'", "x\"y", "\xC3\xA9"}));
    // A shell would have run the touch command. Both the working directory and the recorder's
    // folder are checked, as the file could have landed in either.
    EXPECT_FALSE(fs::exists("injected"));
    EXPECT_FALSE(fs::exists(recorder.Folder() + "/injected"));
}

TEST(StartProcessTest, FailuresGiveThePlatformsErrorCode)
{
    const CArgumentRecorder recorder;
    // Written without execute permission, so starting it is refused. The next file is executable
    // but has no interpreter line, which makes it a bad format instead.
    const std::string notExecutable = recorder.Folder() + "/plain";
    std::ofstream(notExecutable) << "data\n";
    const std::string noShebang = recorder.Folder() + "/noshebang";
    std::ofstream(noShebang) << "echo hi\n";
    fs::permissions(noShebang, fs::perms::owner_all);

    EXPECT_EQ(StartProcess(u""), ERROR_FILE_NOT_FOUND);
    // The leading space makes the program name empty, so this fails like the empty line above.
    EXPECT_EQ(StartProcess(u" http://host/path?PACKET=abc"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(StartProcess(u"kestrin-no-such-program-anywhere arg"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(StartProcess(FromUtf8(recorder.Folder()) + u"/missing/prog"), ERROR_FILE_NOT_FOUND);
    // A plain file stands where a folder is needed, which gives a different code from a missing
    // folder.
    EXPECT_EQ(StartProcess(FromUtf8(notExecutable) + u"/prog"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(StartProcess(FromUtf8(notExecutable)), ERROR_ACCESS_DENIED);
    EXPECT_EQ(StartProcess(FromUtf8(recorder.Folder())), ERROR_ACCESS_DENIED);
    EXPECT_EQ(StartProcess(FromUtf8(noShebang)), ERROR_BAD_EXE_FORMAT);
    // The length 8 keeps the NUL inside the string (4 + 1 + 3); without it the text would end at
    // "prog".
    EXPECT_EQ(StartProcess(std::u16string(u"prog\0arg", 8)), ERROR_INVALID_PARAMETER);
}

TEST(StartProcessTest, AProgramThatEndsBadlyAtOnceIsAFailureOneThatRunsOnOrEndsWellIsNot)
{
    const CArgumentRecorder recorder;
    const std::string pidFile = recorder.Folder() + "/pid";
    const struct {
        const char16_t* command;
        LONG expected;
    } cases[] = {
        {u"/bin/sh -c \"exit 1\"", ERROR_PROCESS_ABORTED},
        {u"/bin/sh -c \"kill -TERM $$\"", ERROR_PROCESS_ABORTED},
        {u"/bin/sh -c \"exit 0\"", ERROR_SUCCESS},
    };
    for (const auto& [command, expected] : cases)
        EXPECT_EQ(StartProcess(command), expected) << ToUtf8(command);

    // Still running when the watch ends: a started program.
    const std::u16string runsOn = u"/bin/sh -c \"echo $$ > " + FromUtf8(pidFile) + u"; exec sleep 30\"";
    // The shell writes its own process id and then becomes sleep through exec, so the id in the
    // file is that of the running program.
    EXPECT_EQ(StartProcess(runsOn), ERROR_SUCCESS);
    const pid_t runner = std::stoi(ReadFileBytes(pidFile));
    // Signal 0 sends nothing and only tests whether the process exists.
    EXPECT_EQ(kill(runner, 0), 0) << "the program still runs";
    kill(runner, SIGKILL);
}

TEST(Win32ErrorFromErrnoTest, MapsToNonZeroPlatformCodes)
{
    EXPECT_EQ(Win32ErrorFromErrno(ENOMEM), ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(Win32ErrorFromErrno(E2BIG), ERROR_FILENAME_EXCED_RANGE);
    EXPECT_EQ(Win32ErrorFromErrno(ELOOP), ERROR_CANT_RESOLVE_FILENAME);
    EXPECT_EQ(Win32ErrorFromErrno(EXDEV), ERROR_GEN_FAILURE);
    // Even errno 0 gives a failure code, so a failed call can't be mistaken for ERROR_SUCCESS.
    EXPECT_EQ(Win32ErrorFromErrno(0), ERROR_GEN_FAILURE);
}

}  // namespace
