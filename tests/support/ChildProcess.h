#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

// A program run to its end with its stdout captured, for start-up tests and benchmarks.
struct ChildRun {
    std::string output;
    int status = -1;          // as waitpid gives it; -1 when it could not start
    long long startedNs = 0;  // steady clock, just before the spawn
    long long exitedNs = 0;   // steady clock, once the child has been reaped
};

long long MonotonicNanoseconds();

// The texts as a null-terminated array for exec (argv, envp); they must outlive it.
std::vector<char*> Pointers(std::vector<std::string>& texts);

// Runs argv[0] with the given arguments; `environment` entries ("NAME=value")
// replace the parent's values of the same names.
ChildRun RunChild(std::vector<std::string> argv, const std::vector<std::string>& environment = {});

// The number after "name=" in the output, or -1.
long long OutputNumber(const ChildRun& run, const std::string& name);

// A forked child writing into a pipe that the parent reads.
struct PipedChild {
    pid_t pid = -1;  // -1 when the pipe or the fork failed
    int readEnd = -1;
};

// Forks: the child runs `body` with the pipe's write end and ends with status 0
// when it returns. The parent gets the read end, and closes it when done.
PipedChild ForkWithPipe(const std::function<void(int writeEnd)>& body);
