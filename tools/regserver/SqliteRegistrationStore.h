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

    CSqliteRegistrationStore(sqlite3* db, std::string path);
    // Whether the path still names the file the connection has open; else error says what became of it.
    bool StillTheFile(std::string& error) const;
    bool StoreOne(PendingRegistration& pending);
    bool StoreRows(const Registration& registration, std::string_view document, std::string_view received,
                   std::string_view digest, long long& id);

    sqlite3* m_db;
    const std::string m_path;
    std::mutex m_mutex;  // the connection
    std::unique_ptr<Statements> m_statements;
};
