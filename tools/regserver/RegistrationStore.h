#pragma once

#include "tools/regserver/Registration.h"

#include <memory>
#include <ostream>
#include <string>
#include <string_view>

// Where registrations are kept. The HTTP and document code know only this;
// the target given to Open chooses the engine.
class CRegistrationStore {
public:
    enum class Outcome { Stored, AlreadyStored, Unavailable, Failed };
    struct StoreResult {
        Outcome outcome = Outcome::Failed;
        long long number = 0;  // the registration's number when Stored or AlreadyStored
        std::string error;     // for the server's log when Unavailable or Failed
    };

    // "postgresql://" or "postgres://" -> PostgreSQL (libpq), anything else a SQLite file path.
    static std::unique_ptr<CRegistrationStore> Open(const std::string& target, std::string& error);
    // For listing: the database must exist, and is never written.
    static std::unique_ptr<CRegistrationStore> OpenReadOnly(const std::string& target, std::string& error);

    CRegistrationStore() = default;
    virtual ~CRegistrationStore() = default;
    CRegistrationStore(const CRegistrationStore&) = delete;
    CRegistrationStore& operator=(const CRegistrationStore&) = delete;

    // Thread-safe; blocks until the registration is durable (perhaps committed in one batch with
    // others) or has failed. AlreadyStored: the same document within a day; number is the first one's.
    virtual StoreResult Store(const Registration& registration, std::string_view document,
                              std::string_view received) = 0;

    // Every stored registration as readable text, oldest first.
    virtual bool List(std::ostream& out, std::string& error) = 0;
};
