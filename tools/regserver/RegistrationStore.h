#pragma once

#include "tools/regserver/Registration.h"
#include "tools/regserver/RegistrationListing.h"

#include <chrono>
#include <cstddef>
#include <functional>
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

    // What one transaction of registrations came to, for the server's metrics.
    struct CommitSummary {
        std::size_t registrations = 0;
        std::chrono::duration<double> seconds{0};  // sync to disk included
        std::size_t stored = 0;
        std::size_t replayed = 0;  // AlreadyStored
        std::size_t unavailable = 0;
        std::size_t failed = 0;
    };
    using CommitObserver = std::function<void(const CommitSummary&)>;

    // Thread-safe; blocks until the registration is durable (perhaps committed in one batch with
    // others) or has failed. AlreadyStored: the same document within a day; number is the first one's.
    virtual StoreResult Store(const Registration& registration, std::string_view document,
                              std::string_view received) = 0;

    // The registrations received at or after `since` (as "YYYY-MM-DDTHH:MM:SSZ"; empty: every
    // one), oldest first, handed to `take` row by row from one snapshot: any number fit in memory.
    virtual bool ReadRows(const std::string& since, const std::function<void(const ListingRow&)>& take,
                          std::string& error) = 0;

    // Every stored registration as readable text, oldest first.
    bool List(std::ostream& out, std::string& error);

    // Whether a registration could be stored now: the database answers and takes writes.
    virtual bool AcceptsWrites(std::string& error) = 0;
    // Called after each transaction, on the committing thread; set before the first Store.
    virtual void ObserveCommits(CommitObserver observer) = 0;
};
