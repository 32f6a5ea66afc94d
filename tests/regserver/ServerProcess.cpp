/*
 * Starts the real server binary as a child process and talks to it through a pipe on its standard
 * output. The constructor takes the port from the first line; later output gathers in m_output,
 * through WaitForOutput while the server runs and through End when it stops. Stop, Kill and the
 * destructor all go through End, which reaps the child once and marks it gone with m_pid = -1.
 * RunRegServer is the short form for runs that end by themselves.
 */
#include "tests/regserver/ServerProcess.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace {

// Starts the server binary, under the launcher when one is given, with stdout
// (and stderr) to a pipe; returns the read end.
pid_t Spawn(const std::vector<std::string>& args, int& readEnd, bool withStderr = false,
            const std::vector<std::string>& launcher = {})
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    if (withStderr)
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);

    std::vector<std::string> all = launcher;
    all.push_back(KESTRIN_REGSERVER);
    all.insert(all.end(), args.begin(), args.end());
    // The pointers lead into the strings of "all", which must stay unchanged until the spawn call
    // has returned.
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    if (posix_spawnp(&pid, all.front().c_str(), &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent gives up its write end; while it held one, reading to the end of the output would
    // never finish.
    close(fds[1]);
    if (pid < 0)
        close(fds[0]);
    readEnd = pid < 0 ? -1 : fds[0];
    return pid;
}

// Reads up to and including the next line break, or to the end of the output.
std::string ReadLine(int fd)
{
    std::string line;
    char ch = 0;
    // One byte at a time, so that nothing after the line break is taken from the pipe and lost to
    // m_output.
    while (read(fd, &ch, 1) == 1) {
        line += ch;
        if (ch == '\n')
            break;
    }
    return line;
}

std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(count));
    return text;
}

}  // namespace

CServerProcess::CServerProcess(const std::string& database, const std::vector<std::string>& options,
                               const std::vector<std::string>& launcher)
{
    std::vector<std::string> args{"--db", database};
    // A launcher hands over its own socket, so --listen is left out.
    if (launcher.empty())
        args.insert(args.begin(), {"--listen", "127.0.0.1:0"});
    args.insert(args.end(), options.begin(), options.end());
    m_pid = Spawn(args, m_stdout, false, launcher);
    if (m_pid < 0)
        return;
    const std::string line = ReadLine(m_stdout);
    const std::string prefix = "kestrin-regserver: listening on 127.0.0.1:";
    // From "...127.0.0.1:41234" and a line break, stoi reads 41234 and stops at the break. Any
    // other first line leaves the port at 0.
    if (line.rfind(prefix, 0) == 0)
        m_port = std::stoi(line.substr(prefix.size()));
}

CServerProcess::~CServerProcess()
{
    Stop();
}

int CServerProcess::Stop()
{
    return End(SIGTERM);
}

void CServerProcess::Kill()
{
    End(SIGKILL);
}

bool CServerProcess::WaitForOutput(const std::string& text, std::chrono::milliseconds wait)
{
    const auto end = std::chrono::steady_clock::now() + wait;
    // Searches all output gathered so far, so a text split over two reads is found, and one that
    // came earlier succeeds at once. After End there is no pipe to read, and only the search
    // remains.
    while (m_pid >= 0 && m_output.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd ready{m_stdout, POLLIN, 0};
        // Each round polls just for the time left, so steady output without the text cannot
        // stretch the wait.
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            return false;
        char buffer[4096];
        const ssize_t count = read(m_stdout, buffer, sizeof buffer);
        if (count <= 0)
            return false;
        m_output.append(buffer, static_cast<std::size_t>(count));
    }
    return m_output.find(text) != std::string::npos;
}

int CServerProcess::End(int signal)
{
    // Makes a second call harmless, such as the destructor's after Stop.
    if (m_pid < 0)
        return -1;
    kill(m_pid, signal);
    // Drained before waitpid, because a server blocked on a full pipe could not exit.
    m_output += ReadAll(m_stdout);
    close(m_stdout);
    int status = -1;
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    return status;
}

void ExpectStoppedCleanly(CServerProcess& server)
{
    const int status = server.Stop();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

ToolRun RunRegServer(const std::vector<std::string>& args, bool withStderr)
{
    ToolRun run;
    int out = -1;
    const pid_t pid = Spawn(args, out, withStderr);
    if (pid < 0)
        return run;
    run.output = ReadAll(out);
    close(out);
    waitpid(pid, &run.status, 0);
    return run;
}

long long NumberOf(const std::string& page)
{
    const std::string marker = "under number ";
    const std::size_t at = page.find(marker);
    // "under number 42" gives 42; a marker without a number after it makes stoll throw.
    return at == std::string::npos ? 0 : std::stoll(page.substr(at + marker.size()));
}
