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

struct StoreTarget;
class CStoreEngine;
class CCommitBatcher;

// Where registrations are kept. The HTTP and document code know only this; an
// engine (StoreEngine.h) does the database work. The store owns the engine and
// the thread that commits through it, and stops that thread before the engine
// goes, so that no engine has to remember to.
class CRegistrationStore {
public:
    enum class Outcome { Stored, AlreadyStored, Unavailable, Failed };
    struct StoreResult {
        Outcome outcome = Outcome::Failed;
        long long number = 0;  // the registration's number when Stored or AlreadyStored
        std::string error;     // for the server's log when Unavailable or Failed
    };
    // ReadOnly: for listing; the database must exist, and is never written.
    enum class Access { ReadWrite, ReadOnly };

    // The one place that picks an engine by the target's scheme.
    static std::unique_ptr<CRegistrationStore> Open(const StoreTarget& target, Access access, std::string& error);

    CRegistrationStore(std::unique_ptr<CStoreEngine> engine, Access access);
    // Commits what still waits, then closes the engine.
    ~CRegistrationStore();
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
    StoreResult Store(const Registration& registration, std::string_view document, std::string_view received);

    // The registrations received at or after `since` (as "YYYY-MM-DDTHH:MM:SSZ"; empty: every
    // one), oldest first, handed to `take` row by row from one snapshot: any number fit in memory.
    bool ReadRows(const std::string& since, const std::function<void(const ListingRow&)>& take, std::string& error);

    // Every stored registration as readable text, oldest first.
    bool List(std::ostream& out, std::string& error);

    // Whether a registration could be stored now: the database answers and takes writes.
    bool AcceptsWrites(std::string& error);
    // Called after each transaction, on the committing thread; set before the first Store.
    void ObserveCommits(CommitObserver observer) { m_observer = std::move(observer); }

private:
    std::unique_ptr<CStoreEngine> m_engine;
    CommitObserver m_observer;
    // Declared after the engine, so destroyed before it: the committer uses the engine.
    std::unique_ptr<CCommitBatcher> m_batcher;
};
