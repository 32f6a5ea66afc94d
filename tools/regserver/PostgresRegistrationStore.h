#pragma once

#include "tools/regserver/StoreEngine.h"

#include <memory>
#include <mutex>

struct pg_conn;
struct pg_result;

// Registrations in PostgreSQL, through libpq: the same tables as the SQLite
// store, the numbers from an identity column, so that any number of servers
// can share one database. A lost connection is made again for the next batch;
// the batch it broke is answered Unavailable.
class CPostgresRegistrationStore final : public CStoreEngine {
public:
    // Creates the tables on first use, in one transaction, with their schema version;
    // read-only, it never writes.
    static std::unique_ptr<CPostgresRegistrationStore> Open(const std::string& uri, bool readOnly, std::string& error);

    ~CPostgresRegistrationStore() override;

    void CommitBatch(std::span<PendingRegistration* const> batch) override;

    bool ReadRows(const std::string& since, const std::function<void(const ListingRow&)>& take,
                  std::string& error) override;
    bool AcceptsWrites(std::string& error) override;

private:
    explicit CPostgresRegistrationStore(const std::string& uri);
    bool Connect(std::string& error);
    bool PrepareSchema(std::string& error);
    bool PrepareStatements();
    bool Reconnect();
    bool Begin();
    bool StoreBatch(std::span<PendingRegistration* const> batch);
    // Runs a command that returns no rows; false and m_failure set when it fails.
    bool Command(const char* sql);
    // Notes why a result is not the expected status; false when it is not.
    bool Expect(pg_result* result, int expected);

    const std::string m_uri;
    const std::string m_shownUri;  // with the password masked
    pg_conn* m_connection = nullptr;
    std::mutex m_mutex;       // the connection
    StoreResult m_failure;    // the last failure, for the batch it breaks
    bool m_writable = false;  // the schema and statements are ready
};
