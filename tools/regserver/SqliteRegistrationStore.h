#pragma once

#include "tools/regserver/StoreEngine.h"

#include <memory>
#include <mutex>
#include <string>

struct sqlite3;

// The server's SQLite database: one row per registration with its raw
// document, and the customer's fields, the applications and the devices
// beside it. Safe to share between the server's worker threads; several
// processes may share the file, one writing at a time.
class CSqliteRegistrationStore final : public CStoreEngine {
public:
    // Creates the database (owner-only, it holds personal data) and its tables when missing;
    // read-only, the database must exist, and is never written.
    static std::unique_ptr<CSqliteRegistrationStore> Open(const std::string& path, bool readOnly, std::string& error);

    ~CSqliteRegistrationStore() override;

    void CommitBatch(std::span<PendingRegistration* const> batch) override;
    bool ReadRows(const std::string& since, const std::function<void(const ListingRow&)>& take,
                  std::string& error) override;
    bool AcceptsWrites(std::string& error) override;

private:
    struct Statements;

    CSqliteRegistrationStore(std::string path, bool readOnly);
    // Opens the connection (and, to write, its statements); on failure none is left open.
    bool Connect(std::string& error);
    void Disconnect();
    // Runs work on the connection, opened first when none is, under the guard against an index cut
    // short (see SqliteFaultGuard.h). When work touched such an index, the connection is closed and
    // opened anew, and the result is false with error saying so; else work's result.
    bool Guarded(const std::function<bool(std::string&)>& work, std::string& error);
    void CommitConnected(std::span<PendingRegistration* const> batch);
    bool ReadConnected(const std::string& since, const std::function<void(const ListingRow&)>& take,
                       std::string& error);
    // Whether the path still names the file the connection has open; else error says what became of it.
    bool StillTheFile(std::string& error) const;
    bool StoreOne(PendingRegistration& pending);
    bool StoreRows(const Registration& registration, std::string_view document, std::string_view received,
                   std::string_view digest, long long& id);

    sqlite3* m_db = nullptr;  // null after a failed reopening
    const std::string m_path;
    const bool m_readOnly;
    std::mutex m_mutex;  // the connection
    std::unique_ptr<Statements> m_statements;
};
