#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

// The real kestrin-regserver, started on a free loopback port for one test.
class CServerProcess {
public:
    // Starts the server on 127.0.0.1 port 0 with the database (and the extra
    // options) and waits for the line that names its port. port() is 0 when
    // it did not start. Under a launcher (systemd-socket-activate -l ADDRESS)
    // the server listens where the launcher tells it, not on a port of its own.
    explicit CServerProcess(const std::string& database, const std::vector<std::string>& options = {},
                            const std::vector<std::string>& launcher = {});
    ~CServerProcess();
    CServerProcess(const CServerProcess&) = delete;
    CServerProcess& operator=(const CServerProcess&) = delete;

    int port() const { return m_port; }
    pid_t pid() const { return m_pid; }
    // SIGTERM, then waits; the wait status.
    int Stop();
    // SIGKILL, then waits.
    void Kill();
    // What the server wrote on standard output after its first line: so far, or up to its end once it ended.
    const std::string& output() const { return m_output; }
    // Reads the server's output while it runs until the text appears in it; false when it has not
    // within the wait (or the server ended).
    bool WaitForOutput(const std::string& text, std::chrono::milliseconds wait);

private:
    int End(int signal);

    pid_t m_pid = -1;
    int m_stdout = -1;
    int m_port = 0;
    std::string m_output;
};

// Stops the server and expects it to have ended with status 0.
void ExpectStoppedCleanly(CServerProcess& server);

// Runs kestrin-regserver with the arguments to its end; its standard output
// (and error, when asked) and exit status.
struct ToolRun {
    int status = -1;
    std::string output;
};
ToolRun RunRegServer(const std::vector<std::string>& args, bool withStderr = false);

// The registration number on the server's thank-you page, or 0.
long long NumberOf(const std::string& page);
