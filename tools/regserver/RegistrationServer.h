#pragma once

#include "tools/regserver/HttpFront.h"

#include <cstddef>
#include <string>

class CRegistrationStore;
class CTlsContext;

// The HTTP side: answers registrations at the submission path by GET and POST
// and nothing else; it serves no files.
class CRegistrationServer {
public:
    static constexpr const char* kPath = "/prodreg/kestrinregresp.cfm";

    // tls may be null (plain HTTP); store and tls must outlive the server.
    CRegistrationServer(CRegistrationStore& store, const HttpFrontOptions& options, const CTlsContext* tls);

    // Port 0 picks a free port. Returns the bound port, or -1.
    int Bind(const std::string& host, int port, std::string& error) { return m_front.Bind(host, port, error); }
    // Serves until Stop; requests under way are answered first.
    bool Run() { return m_front.Run(); }
    // Safe from another thread.
    void Stop() { m_front.Stop(); }

private:
    HttpResponse Answer(const HttpRequest& request);

    CRegistrationStore& m_store;
    CHttpFront m_front;
};
