#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace httplib {
class Server;
}
class CRegistrationStore;

// The HTTP side: answers registrations at the submission path by GET and POST
// and nothing else; it serves no files.
class CRegistrationServer {
public:
    static constexpr const char* kPath = "/prodreg/kestrinregresp.cfm";
    static constexpr std::size_t kMaxBody = 1024 * 1024;

    explicit CRegistrationServer(CRegistrationStore& store);
    ~CRegistrationServer();
    CRegistrationServer(const CRegistrationServer&) = delete;
    CRegistrationServer& operator=(const CRegistrationServer&) = delete;

    // Port 0 picks a free port. Returns the bound port, or -1.
    int Bind(const std::string& host, int port);
    // Serves until Stop; requests under way are answered first.
    bool Run();
    // Safe from another thread.
    void Stop();

private:
    void Route();

    std::unique_ptr<httplib::Server> m_server;
    CRegistrationStore& m_store;
};
