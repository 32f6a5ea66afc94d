#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct ServerCommandLine {
    enum class Mode { Serve, List, Help };
    Mode mode = Mode::Serve;
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string database;
    std::string tlsCertificate;  // both set, or neither (plain HTTP)
    std::string tlsKey;
    std::size_t maxConnections = 1024;
    std::size_t maxClientConnections = 64;
    std::string error;  // set when the arguments cannot be used
};

inline constexpr const char* kServerUsage =
    "usage: kestrin-regserver [--listen HOST:PORT] [--tls-cert FILE --tls-key FILE]\n"
    "                         [--max-connections N] [--max-client-connections N] --db PATH|URI\n"
    "       kestrin-regserver list --db PATH|URI\n"
    "Serves registrations at /prodreg/kestrinregresp.cfm (default 127.0.0.1:8080; port 0 picks a free one),\n"
    "over HTTPS with a certificate and key, or lists the stored ones. PATH is a SQLite file,\n"
    "URI a PostgreSQL database (postgresql://...).\n";

// args without the program name. "--opt VALUE" and "--opt=VALUE" both work.
ServerCommandLine ParseServerCommandLine(const std::vector<std::string>& args);
