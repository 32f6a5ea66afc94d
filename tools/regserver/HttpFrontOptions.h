#pragma once

#include "tools/regserver/HttpRequestParser.h"
#include "tools/regserver/TrustedProxies.h"

#include <chrono>
#include <cstddef>
#include <functional>

struct HttpFrontOptions {
    std::size_t maxConnections = 1024;
    std::size_t maxClientConnections = 64;  // from one client address; requests at once from one forwarded client
    CTrustedProxies trustedProxies;         // their connections count only against maxConnections
    std::size_t workers = 64;
    HttpLimits limits;
    std::size_t bodyMemory = 128 * 1024 * 1024;        // request bodies held at once, all connections together
    std::chrono::milliseconds headDeadline{10000};     // first byte to the end of the head
    std::chrono::milliseconds requestDeadline{60000};  // first byte to the end of the body
    std::chrono::milliseconds keepAliveIdle{5000};     // between requests
    std::chrono::milliseconds writeDeadline{30000};    // one answer going out
    std::chrono::milliseconds lingerTime{2000};        // reading and dropping what follows a last answer
    std::chrono::milliseconds workDeadline{10000};     // a complete request to its answer (the database's work)
    std::chrono::milliseconds shutdownGrace{3000};     // for answers under way at shutdown
    std::function<void(int status)> countAnswer;       // told of every answer, when set
};
