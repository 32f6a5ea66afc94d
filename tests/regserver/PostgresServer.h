#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A private PostgreSQL server for one test: cluster, socket and log in its own
// folder, on a free port, stopped when the object goes. PostgreSQL refuses to run
// as root, so under root the server runs as the postgres system user.
class CPostgresServer {
public:
    using Rows = std::vector<std::vector<std::string>>;

    explicit CPostgresServer(std::filesystem::path folder);
    ~CPostgresServer();
    CPostgresServer(const CPostgresServer&) = delete;
    CPostgresServer& operator=(const CPostgresServer&) = delete;

    // Makes the cluster and a database "kestrin", and starts the server; error says what failed.
    bool Create(std::string& error);
    bool Start(std::string& error);
    bool Stop(std::string& error);
    // Sends the signal to the server and every process it started (SIGSTOP: a database that hangs).
    bool SignalAll(int signal) const;

    // The database for --db.
    std::string Uri() const;
    // Runs SQL in the database; the rows as text, or no rows and the error in error.
    Rows Query(const std::string& sql, std::string* error = nullptr) const;

private:
    bool Run(const std::vector<std::string>& command, std::string& error) const;
    static Rows Execute(const std::string& conninfo, const std::string& sql, std::string* error);

    std::filesystem::path m_folder;
    std::filesystem::path m_bin;
    int m_port = 0;
    bool m_running = false;
};
