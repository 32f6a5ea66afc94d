#pragma once

#include "tools/regserver/Registration.h"

#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

struct sqlite3;

// The server's SQLite database: one row per registration with its raw
// document, and the customer's fields, the applications and the devices
// beside it. Safe to share between the server's worker threads.
class CRegistrationStore {
public:
    // Creates the database (owner-only, it holds personal data) and its tables when missing.
    static std::unique_ptr<CRegistrationStore> Open(const std::string& path, std::string& error);
    // For listing: the database must exist, and is never written.
    static std::unique_ptr<CRegistrationStore> OpenReadOnly(const std::string& path, std::string& error);

    ~CRegistrationStore();
    CRegistrationStore(const CRegistrationStore&) = delete;
    CRegistrationStore& operator=(const CRegistrationStore&) = delete;

    // All or nothing, in one transaction. Returns the new registration's id, 0 on failure.
    long long Store(const Registration& registration, std::string_view document, std::string_view received,
                    std::string& error);

    // Every stored registration as readable text, oldest first.
    bool List(std::ostream& out, std::string& error);

private:
    explicit CRegistrationStore(sqlite3* db) : m_db(db) {}
    bool StoreLocked(const Registration& registration, std::string_view document, std::string_view received,
                     long long& id);

    sqlite3* m_db;
    std::mutex m_mutex;
};
