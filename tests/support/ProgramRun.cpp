/*
 * Runs a child program with its output going to two nameless temporary files, then hands back its
 * exit code and text. The constructor opens the files and spawns, Running polls without blocking,
 * and Wait blocks until the end and reads both files. The child is reaped once, by whichever of
 * Running and Wait sees its end first; m_reaped and m_status carry that result to the other. An
 * m_pid of -1 means there is nothing left to wait for.
 */
#include "tests/support/ProgramRun.h"

#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// An unnamed file for one output stream: no pipe to drain while many run.
int OutputFile()
{
    char pattern[] = "/tmp/kestrin-program-output-XXXXXX";
    const int fd = mkstemp(pattern);
    // The open descriptor keeps the file alive without its name, so nothing stays behind in /tmp.
    if (fd >= 0)
        unlink(pattern);
    return fd;
}

std::string ReadBack(int fd)
{
    std::string text;
    // The child wrote through a duplicate of this descriptor and so moved the shared offset;
    // without the rewind, read would start at the end.
    if (fd < 0 || lseek(fd, 0, SEEK_SET) != 0)
        return text;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

// The given environment, and the sanitizers' settings of the test run.
std::vector<std::string> WithSanitizerSettings(std::vector<std::string> environment)
{
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
        if (const char* value = std::getenv(name))
            environment.push_back(std::string(name) + "=" + value);
    }
    return environment;
}

}  // namespace

ProgramRun::ProgramRun(const std::vector<std::string>& argv, const std::vector<std::string>& environment)
    : m_out(OutputFile()), m_err(OutputFile())
{
    if (argv.empty() || m_out < 0 || m_err < 0)
        return;
    std::vector<std::string> args = argv;
    std::vector<std::string> env = WithSanitizerSettings(environment);
    std::vector<char*> argp = Pointers(args);
    std::vector<char*> envp = Pointers(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, m_out, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, m_err, STDERR_FILENO);
    // posix_spawn does not search PATH, so argv[0] has to be a path to the program.
    if (posix_spawn(&m_pid, argp[0], &actions, nullptr, argp.data(), envp.data()) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
}

ProgramRun::~ProgramRun()
{
    Wait();
    if (m_out >= 0)
        close(m_out);
    if (m_err >= 0)
        close(m_err);
}

bool ProgramRun::Running()
{
    if (m_pid < 0 || m_reaped)
        return false;
    m_reaped = waitpid(m_pid, &m_status, WNOHANG) == m_pid;
    return !m_reaped;
}

void ProgramRun::Terminate()
{
    // Running reaps a child that has already ended, so the signal cannot reach a process that has
    // since taken over its id.
    if (Running())
        kill(m_pid, SIGTERM);
}

ProgramResult ProgramRun::Wait()
{
    ProgramResult result;
    if (m_pid < 0)
        return result;
    // A signal may interrupt waitpid, which is then tried again; another error ends the loop with
    // the exit code left at -1.
    while (!m_reaped) {
        const pid_t reaped = waitpid(m_pid, &m_status, 0);
        if (reaped < 0 && errno != EINTR)
            break;
        m_reaped = reaped == m_pid;
    }
    result.exitCode = m_reaped && WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1;
    // Makes a second call, such as the destructor's after an explicit Wait, return at once with a
    // default result.
    m_pid = -1;
    result.out = ReadBack(m_out);
    result.err = ReadBack(m_err);
    return result;
}

ProgramResult RunCleanProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment)
{
    return ProgramRun(argv, environment).Wait();
}
