/*
 * Sets up a folder with a shell script and a FIFO, then reads back the arguments the script was
 * started with. The constructor must run before the process that starts the script, because that
 * process inherits the FIFO's path through the environment. Received then collects bytes until the
 * writer closes and splits them at the NULs.
 */
#include "tests/support/ArgumentRecorder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr int kWaitMilliseconds = 30000;

std::string NewFolder()
{
    // The counter separates several recorders in one process, the process id those of different
    // processes.
    static std::atomic<int> counter{0};
    const fs::path folder =
        fs::temp_directory_path() / ("kestrin-args-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(folder);
    return folder.string();
}

// Text after the last NUL is dropped: "a\0b c\0" gives "a" and "b c". A script run without
// arguments still prints one NUL, which gives one empty string.
std::vector<std::string> SplitAtNul(const std::string& data)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t end; (end = data.find('\0', start)) != std::string::npos; start = end + 1)
        parts.push_back(data.substr(start, end - start));
    return parts;
}

}  // namespace

CArgumentRecorder::CArgumentRecorder(const std::string& scriptName)
    : m_folder(NewFolder()), m_script(m_folder + "/" + scriptName), m_fifo(m_folder + "/args.fifo")
{
    // The writer waits for the test to read; the script itself ends at once,
    // as a browser handing the page to its running instance does.
    std::ofstream(m_script) << "#!/bin/sh\n(printf '%s\\0' \"$@\" > \"$KESTRIN_TEST_ARGS_FIFO\") &\n";
    fs::permissions(m_script, fs::perms::owner_all);
    EXPECT_EQ(mkfifo(m_fifo.c_str(), 0600), 0);
    // The variable belongs to the whole process, so the recorder built last decides where scripts
    // write.
    setenv("KESTRIN_TEST_ARGS_FIFO", m_fifo.c_str(), 1);
}

CArgumentRecorder::~CArgumentRecorder()
{
    unsetenv("KESTRIN_TEST_ARGS_FIFO");
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
}

std::vector<std::string> CArgumentRecorder::Received() const
{
    // Without O_NONBLOCK this open would block until a writer came, and the time limit below could
    // not apply.
    const int fd = open(m_fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        ADD_FAILURE() << "cannot open " << m_fifo;
        return {};
    }
    std::string data;
    for (;;) {
        pollfd entry{fd, POLLIN, 0};
        // The limit starts afresh on each pass, so it bounds the wait for the next bytes.
        if (poll(&entry, 1, kWaitMilliseconds) <= 0) {
            ADD_FAILURE() << "the recording script did not run";
            break;
        }
        char buffer[4096];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            data.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0) {
            // End of file: the writer has closed the FIFO, so the arguments are complete.
            break;
        } else if (got < 0 && errno != EAGAIN) {
            ADD_FAILURE() << "cannot read " << m_fifo;
            break;
        }
    }
    close(fd);
    return SplitAtNul(data);
}
