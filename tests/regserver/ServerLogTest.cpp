/*
 * Checks the limiter that holds back repeated log lines, and the writer that must put out each
 * line in one piece. The limiter gets its time points as arguments, so its test moves through the
 * windows without sleeping. The writer runs in a child whose standard output is a pipe; the parent
 * collects the byte stream and takes it apart again, line by line.
 */
#include "tests/support/ChildProcess.h"
#include "tools/regserver/ServerLog.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using Line = CRepeatLimiter::Line;

// Joins channel and text, so that one comparison such as "1 disk full 0" checks both.
std::vector<std::string> Texts(const std::vector<Line>& lines)
{
    std::vector<std::string> texts;
    for (const Line& line : lines)
        texts.push_back(std::to_string(line.channel) + " " + line.text);
    return texts;
}

TEST(RepeatLimiter, HoldsBackARepeatingFailureAndCountsIt)
{
    // Two lines of a kind pass per window of five seconds: of the ten calls at 1 s, two are
    // written and eight counted.
    CRepeatLimiter limiter(5s, 2);
    const auto start = CRepeatLimiter::Clock::now();
    std::vector<std::string> written;
    for (int i = 0; i < 10; ++i) {
        for (const std::string& text :
             Texts(limiter.Admit("disk full", {1, "disk full " + std::to_string(i)}, start + 1s)))
            written.push_back(text);
    }
    // Another kind is not held back by the first.
    for (const std::string& text : Texts(limiter.Admit("refused", {0, "refused"}, start + 2s)))
        written.push_back(text);
    EXPECT_EQ(written, (std::vector<std::string>{"1 disk full 0", "1 disk full 1", "0 refused"}));

    // After the window: the count first, on the kind's own channel, then the new line.
    EXPECT_EQ(Texts(limiter.Admit("disk full", {1, "disk full 10"}, start + 7s)),
              (std::vector<std::string>{"1 8 more lines of \"disk full\" held back within 5 s", "1 disk full 10"}));
    for (int i = 11; i < 14; ++i)
        limiter.Admit("disk full", {1, "disk full " + std::to_string(i)}, start + 8s);
    // At 9 s that window is still open, so only the forced flush gives up its count.
    EXPECT_EQ(Texts(limiter.Flush(start + 9s, false)), std::vector<std::string>{});
    EXPECT_EQ(Texts(limiter.Flush(start + 9s, true)),
              std::vector<std::string>{"1 2 more lines of \"disk full\" held back within 5 s"});
}

// Lines far longer than a pipe writes at once, from many threads: each arrives whole.
TEST(ServerLog, LinesOfThreadsNeverRunTogether)
{
    const PipedChild child = ForkWithPipe([](int writeEnd) {
        dup2(writeEnd, STDOUT_FILENO);
        std::vector<std::thread> threads;
        for (char letter = 'a'; letter < 'i'; ++letter) {
            threads.emplace_back([letter] {
                for (int i = 0; i < 50; ++i)
                    WriteLogLine(LogStream::Out, std::string(20000, letter));
            });
        }
        for (std::thread& thread : threads)
            thread.join();
    });
    ASSERT_GE(child.pid, 0);
    std::string received;
    char buffer[65536];
    // Reading must come before waitpid: the child writes about 8 MB, more than the pipe holds, and
    // would block with nobody reading.
    for (ssize_t got; (got = read(child.readEnd, buffer, sizeof buffer)) > 0;)
        received.append(buffer, static_cast<std::size_t>(got));
    close(child.readEnd);
    int status = 0;
    waitpid(child.pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::size_t lines = 0;
    for (std::size_t start = 0; start < received.size(); ++lines) {
        const std::size_t end = received.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        const std::string line = received.substr(start, end - start);
        const std::string prefix = "kestrin-regserver: ";
        ASSERT_EQ(line.size(), prefix.size() + 20000);
        // A thread writes a single letter throughout, so a second letter after the prefix means
        // that two lines mixed.
        ASSERT_EQ(line.find_first_not_of(line.back(), prefix.size()), std::string::npos) << "lines ran together";
        start = end + 1;
    }
    EXPECT_EQ(lines, 8u * 50u);
}

}  // namespace
