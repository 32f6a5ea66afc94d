/*
 * Holds the settings that the command line yields, the usage text and the parser's declaration.
 * The defaults here apply wherever an option is not given, as the parser writes only the fields
 * whose options it meets. A caller looks at the mode for Help, then at error, and only then uses
 * the rest.
 */
#pragma once

#include "tools/regserver/RegistrationExport.h"
#include "tools/regserver/StoreTarget.h"
#include "tools/regserver/TrustedProxies.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct ServerCommandLine {
    // Serve is the mode without a leading word; Help replaces whichever mode was chosen before it.
    enum class Mode { Serve, List, Export, Help };
    Mode mode = Mode::Serve;
    std::string host = "127.0.0.1";
    int port = 8080;
    // The parser refuses an empty host, so empty here can only mean that the option was not given.
    std::string metricsHost;  // empty: no health and metrics endpoints
    int metricsPort = 0;
    std::optional<StoreTarget> database;  // set whenever error is empty
    std::string tlsCertificate;           // both set, or neither (plain HTTP)
    std::string tlsKey;
    // The parser takes 1 to 1000000 for this and the next two, so none of them can be set to 0 to
    // mean unlimited.
    std::size_t maxConnections = 1024;
    std::size_t maxClientConnections = 64;
    std::size_t maxBodyMemoryMiB = 128;
    CTrustedProxies trustedProxies;
    // Has a value whenever the mode is Export and error is empty.
    std::optional<ExportFormat> exportFormat;
    std::string exportSince;  // normalised; empty: every registration
    std::string error;        // set when the arguments cannot be used
};

inline constexpr const char* kServerUsage =
    "usage: kestrin-regserver [--listen HOST:PORT] [--tls-cert FILE --tls-key FILE]\n"
    "                         [--max-connections N] [--max-client-connections N] [--max-body-memory MIB]\n"
    "                         [--metrics-listen HOST:PORT] [--trusted-proxy ADDRESS[/BITS]|unix]...\n"
    "                         --db PATH|URI\n"
    "       kestrin-regserver list --db PATH|URI\n"
    "       kestrin-regserver export --format csv|jsonl [--since DATE] --db PATH|URI\n"
    "Serves registrations at /prodreg/kestrinregresp.cfm (default 127.0.0.1:8080; port 0 picks a free one),\n"
    "over HTTPS with a certificate and key, lists the stored ones, or exports those received since\n"
    "DATE (YYYY-MM-DD or YYYY-MM-DDTHH:MM:SSZ, UTC) for other programs. PATH is a SQLite file,\n"
    "sqlite:PATH or a PATH ending in .db; URI a PostgreSQL database (postgresql://...). --metrics-listen\n"
    "serves /health and /metrics on an address of their own. X-Forwarded-For is believed from trusted\n"
    "proxies only. Under systemd socket activation it listens on the passed socket.\n";

// args without the program name. "--opt VALUE" and "--opt=VALUE" both work.
ServerCommandLine ParseServerCommandLine(const std::vector<std::string>& args);
