#pragma once

#include "tools/regserver/RegistrationStore.h"

#include <mutex>

struct sqlite3;

// The server's SQLite database: one row per registration with its raw
// document, and the customer's fields, the applications and the devices
// beside it. Safe to share between the server's worker threads.
class CSqliteRegistrationStore : public CRegistrationStore {
public:
    // Creates the database (owner-only, it holds personal data) and its tables when missing.
    static std::unique_ptr<CSqliteRegistrationStore> Open(const std::string& path, std::string& error);
    // For listing: the database must exist, and is never written.
    static std::unique_ptr<CSqliteRegistrationStore> OpenReadOnly(const std::string& path, std::string& error);

    ~CSqliteRegistrationStore() override;

    // All or nothing, in one transaction.
    StoreResult Store(const Registration& registration, std::string_view document,
                      std::string_view received) override;
    bool List(std::ostream& out, std::string& error) override;

private:
    explicit CSqliteRegistrationStore(sqlite3* db) : m_db(db) {}
    bool StoreLocked(const Registration& registration, std::string_view document, std::string_view received,
                     long long& id);

    sqlite3* m_db;
    std::mutex m_mutex;
};
