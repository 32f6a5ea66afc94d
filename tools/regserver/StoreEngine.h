#pragma once

#include "tools/regserver/CommitBatcher.h"
#include "tools/regserver/RegistrationListing.h"

#include <functional>
#include <span>
#include <string>

// What a database engine does for CRegistrationStore. The store serialises
// nothing: an engine guards its own connection, since ReadRows and
// AcceptsWrites come from other threads than the committing one. An engine
// knows nothing of batching threads; the store stops its committer first.
class CStoreEngine {
public:
    using Outcome = CRegistrationStore::Outcome;
    using StoreResult = CRegistrationStore::StoreResult;

    CStoreEngine() = default;
    virtual ~CStoreEngine() = default;
    CStoreEngine(const CStoreEngine&) = delete;
    CStoreEngine& operator=(const CStoreEngine&) = delete;

    // Stores the whole batch in one transaction and sets every result; a failed
    // transaction fails every registration of the batch. The same document
    // received within a day before (by digest) is AlreadyStored with the first number.
    virtual void CommitBatch(std::span<PendingRegistration* const> batch) = 0;
    // As CRegistrationStore::ReadRows: the rows of StoreSql's listing, from one snapshot.
    virtual bool ReadRows(const std::string& since, const std::function<void(const ListingRow&)>& take,
                          std::string& error) = 0;
    // Whether a commit could be made now (the store answers for one opened read-only).
    virtual bool AcceptsWrites(std::string& error) = 0;
};
