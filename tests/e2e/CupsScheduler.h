#pragma once

#include <filesystem>
#include <string>

#include <sys/types.h>

// A CUPS scheduler of the test's own: its configuration, spool, state, cache
// and logs in a folder, listening on a free loopback port, with one queue whose
// device is a PDF file in that folder. Stopped with the object.
class CCupsScheduler {
public:
    explicit CCupsScheduler(std::filesystem::path folder);
    ~CCupsScheduler();

    CCupsScheduler(const CCupsScheduler&) = delete;
    CCupsScheduler& operator=(const CCupsScheduler&) = delete;

    // Starts the scheduler and adds the queue, described by `ppd` when given
    // (else the generic PDF printer's); false with `error` saying why.
    bool Start(const std::string& queue, std::string& error, const std::filesystem::path& ppd = {});

    // The generic PDF printer's description, which the queue has by default.
    static std::filesystem::path GenericPpd();

    // For CUPS_SERVER.
    std::string Server() const { return "127.0.0.1:" + std::to_string(m_port); }
    std::filesystem::path OutputFile() const { return m_folder / "out" / "printed.pdf"; }
    // The scheduler's process, for a test that stops it (SIGSTOP) as a hung one would be.
    pid_t Pid() const { return m_pid; }
    std::string ErrorLog() const;

private:
    bool WriteConfiguration(std::string& error);
    bool WaitUntilRunning() const;

    std::filesystem::path m_folder;
    int m_port = 0;
    pid_t m_pid = -1;
};
