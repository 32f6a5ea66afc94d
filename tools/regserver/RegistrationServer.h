#pragma once

#include "tools/regserver/HttpFront.h"

#include <cstddef>
#include <string>

class CRegistrationStore;
class CServerMetrics;
class CTlsContext;

// The HTTP side: answers registrations at the submission path by GET and POST
// and nothing else; it serves no files.
class CRegistrationServer {
public:
    static constexpr const char* kPath = "/prodreg/kestrinregresp.cfm";

    // tls may be null (plain HTTP); store, metrics and tls must outlive the server.
    CRegistrationServer(CRegistrationStore& store, CServerMetrics& metrics, const HttpFrontOptions& options,
                        const CTlsContext* tls);

    // Port 0 picks a free port. Returns the bound port, or -1.
    int Bind(const std::string& host, int port, std::string& error) { return m_front.Bind(host, port, error); }
    // Serves on a socket already listening; its port (0 for a Unix socket), or -1.
    int Adopt(int listener) { return m_front.Adopt(listener); }
    // Serves until Stop; requests under way are answered first.
    bool Run() { return m_front.Run(); }
    // Safe from another thread.
    void Stop() { m_front.Stop(); }
    std::size_t OpenConnections() const { return m_front.OpenConnections(); }
    // After Run: requests still with the database past the shutdown grace (see CHttpFront).
    bool WorkersStuck() const { return m_front.WorkersStuck(); }

private:
    HttpResponse Answer(const HttpRequest& request);
    HttpResponse AnswerRegistration(const HttpRequest& request);

    CRegistrationStore& m_store;
    CHttpFront m_front;
};
