/*
 * Starts child processes and carries their output back through a pipe. RunChild merges the
 * environment, spawns, reads to the end of the output and only then reaps; ForkWithPipe leaves
 * both reading and reaping to its caller.
 */
#include "tests/support/ChildProcess.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

extern char** environ;

long long MonotonicNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

std::vector<std::string> MergedEnvironment(const std::vector<std::string>& overrides)
{
    std::vector<std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        // The comparison includes the equals sign, so "HOME=/x" replaces HOME but leaves HOMEPAGE
        // alone.
        for (const std::string& o : overrides)
            replaced = replaced || text.compare(0, o.find('=') + 1, o, 0, o.find('=') + 1) == 0;
        if (!replaced)
            merged.push_back(text);
    }
    merged.insert(merged.end(), overrides.begin(), overrides.end());
    return merged;
}

}  // namespace

std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

ChildRun RunChild(std::vector<std::string> argv, const std::vector<std::string>& environment)
{
    std::vector<std::string> envTexts = MergedEnvironment(environment);
    // These arrays point into argv and envTexts, so neither may change before the spawn.
    std::vector<char*> argp = Pointers(argv);
    std::vector<char*> envp = Pointers(envTexts);
    ChildRun run;
    int pipeFds[2];
    if (argv.empty() || pipe(pipeFds) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    pid_t pid = 0;
    run.startedNs = MonotonicNanoseconds();
    const int spawned = posix_spawn(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held a write end, the read loop below would never see the end of the
    // output.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return run;
    }
    char buffer[4096];
    // Reading comes before waitpid: a child that filled the pipe would block, and the parent would
    // wait for it forever.
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, std::size_t(n));
    close(pipeFds[0]);
    waitpid(pid, &run.status, 0);
    run.exitedNs = MonotonicNanoseconds();
    return run;
}

long long OutputNumber(const ChildRun& run, const std::string& name)
{
    const std::size_t at = run.output.find(name + "=");
    // The first match counts, and stoll stops at the line's end: "register-later-ns=1200" gives
    // 1200.
    return at == std::string::npos ? -1 : std::stoll(run.output.substr(at + name.size() + 1));
}

PipedChild ForkWithPipe(const std::function<void(int writeEnd)>& body)
{
    int ends[2];
    if (pipe(ends) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        body(ends[1]);
        // Skips exit handlers and stdio flushing, so output buffered in the parent before the fork
        // is not written twice.
        std::_Exit(0);
    }
    close(ends[1]);
    if (pid < 0) {
        close(ends[0]);
        return {};
    }
    return {pid, ends[0]};
}
