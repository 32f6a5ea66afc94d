#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// What a program said and how it ended.
struct ProgramResult {
    int exitCode = -1;  // -1 when it could not start or was ended by a signal
    std::string out;
    std::string err;
};

// A program started with exactly the given environment ("NAME=value" each;
// nothing is inherited but the sanitizers' settings) and its stdout and stderr
// kept apart; Wait reaps it.
// Several may run at once.
class ProgramRun {
public:
    ProgramRun(const std::vector<std::string>& argv, const std::vector<std::string>& environment);
    ~ProgramRun();

    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    ProgramResult Wait();
    // Whether it has not ended yet (it is reaped here when it has).
    bool Running();
    // Asks it to end (SIGTERM); Wait reaps it.
    void Terminate();

private:
    pid_t m_pid = -1;
    int m_status = 0;
    bool m_reaped = false;
    int m_out = -1;
    int m_err = -1;
};

// Runs a program to its end.
ProgramResult RunCleanProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment);
