/*
 * Joins the code that stores and lists registrations to the database engine. Store hands a
 * registration to the batcher, whose callback has the engine commit a whole batch and then reports
 * a summary to the observer, while reads go straight to the engine. A store opened for reading has
 * no batcher, and that null pointer is what refuses writes.
 */
#include "tools/regserver/RegistrationStore.h"

#include "tools/regserver/CommitBatcher.h"
#include "tools/regserver/PostgresRegistrationStore.h"
#include "tools/regserver/SqliteRegistrationStore.h"
#include "tools/regserver/StoreEngine.h"
#include "tools/regserver/StoreTarget.h"

#include <chrono>

namespace {

// Enough to share one sync among every connection the server serves at once.
constexpr std::size_t kMaxBatch = 256;
constexpr const char* kReadOnly = "the database is open for reading only";

// Reads the outcomes left in the batch, so it must run after CommitBatch. A batch of five with
// four stored and one repeated gives registrations 5, stored 4, replayed 1.
CRegistrationStore::CommitSummary Summarize(std::span<PendingRegistration* const> batch,
                                            std::chrono::duration<double> seconds)
{
    CRegistrationStore::CommitSummary summary;
    summary.registrations = batch.size();
    summary.seconds = seconds;
    for (const PendingRegistration* pending : batch) {
        switch (pending->result.outcome) {
        case CRegistrationStore::Outcome::Stored: ++summary.stored; break;
        case CRegistrationStore::Outcome::AlreadyStored: ++summary.replayed; break;
        case CRegistrationStore::Outcome::Unavailable: ++summary.unavailable; break;
        case CRegistrationStore::Outcome::Failed: ++summary.failed; break;
        }
    }
    return summary;
}

std::unique_ptr<CStoreEngine> OpenEngine(const StoreTarget& target, bool readOnly, std::string& error)
{
    switch (target.engine) {
    case StoreTarget::Engine::Sqlite: return CSqliteRegistrationStore::Open(target.location, readOnly, error);
    case StoreTarget::Engine::Postgres: return CPostgresRegistrationStore::Open(target.location, readOnly, error);
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<CRegistrationStore> CRegistrationStore::Open(const StoreTarget& target, Access access,
                                                             std::string& error)
{
    std::unique_ptr<CStoreEngine> engine = OpenEngine(target, access == Access::ReadOnly, error);
    if (!engine)
        return nullptr;
    return std::make_unique<CRegistrationStore>(std::move(engine), access);
}

CRegistrationStore::CRegistrationStore(std::unique_ptr<CStoreEngine> engine, Access access)
    : m_engine(std::move(engine))
{
    // Leaves m_batcher null, which Store and AcceptsWrites take as the mark of a read-only store.
    if (access == Access::ReadOnly)
        return;
    CStoreEngine* const engineUsed = m_engine.get();
    m_batcher = std::make_unique<CCommitBatcher>(
        [this, engineUsed](std::span<PendingRegistration* const> batch) {
            // A steady clock, so a change of the system time cannot distort the measure. It covers
            // the commit, not the time a registration waited for its batch.
            const auto start = std::chrono::steady_clock::now();
            engineUsed->CommitBatch(batch);
            // Looked up at each commit through this, so an observer set after construction is
            // still found.
            if (m_observer)
                m_observer(Summarize(batch, std::chrono::steady_clock::now() - start));
        },
        kMaxBatch);
}

CRegistrationStore::~CRegistrationStore()
{
    // The batcher's callback uses both the engine and the observer, so it has to go while they
    // still exist.
    m_batcher.reset();
}

CRegistrationStore::StoreResult CRegistrationStore::Store(const Registration& registration, std::string_view document,
                                                          std::string_view received)
{
    if (!m_batcher)
        return {Outcome::Failed, 0, kReadOnly};
    return m_batcher->Submit(registration, document, received);
}

// Reading does not pass through the batcher, so it works in either access mode.
bool CRegistrationStore::ReadRows(const std::string& since, const std::function<void(const ListingRow&)>& take,
                                  std::string& error)
{
    return m_engine->ReadRows(since, take, error);
}

bool CRegistrationStore::List(std::ostream& out, std::string& error)
{
    // One listing takes all the rows, because it compares each with the one before to place its
    // headings.
    CRegistrationListing listing(out);
    return ReadRows(
        {}, [&listing](const ListingRow& row) { listing.Add(row); }, error);
}

bool CRegistrationStore::AcceptsWrites(std::string& error)
{
    // A read-only store answers for itself, without asking the engine.
    if (!m_batcher) {
        error = kReadOnly;
        return false;
    }
    return m_engine->AcceptsWrites(error);
}
