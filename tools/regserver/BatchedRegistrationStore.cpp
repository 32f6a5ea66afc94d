/*
 * Passes each registration to a commit batcher and reports every finished batch to an observer, if
 * one is set. The batcher exists only between StartBatching and StopBatching, and Store fails at
 * once without it.
 */
#include "tools/regserver/BatchedRegistrationStore.h"

#include <chrono>

namespace {

// Enough to share one sync among every connection the server serves at once.
constexpr std::size_t kMaxBatch = 256;

// Reads the result of each registration, so it can run only after commit has filled them in.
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

}  // namespace

CRegistrationStore::StoreResult CBatchedRegistrationStore::Store(const Registration& registration,
                                                                 std::string_view document, std::string_view received)
{
    if (!m_batcher)
        return {Outcome::Failed, 0, "the database is open for reading only"};
    return m_batcher->Submit(registration, document, received);
}

void CBatchedRegistrationStore::StartBatching(CCommitBatcher::CommitFunction commit)
{
    // The observer is looked up for each batch, so one set after batching has started is still
    // called. The time covers the commit alone, not the wait for the batch to fill.
    auto observed = [this, commit = std::move(commit)](std::span<PendingRegistration* const> batch) {
        const auto start = std::chrono::steady_clock::now();
        commit(batch);
        if (m_observer)
            m_observer(Summarize(batch, std::chrono::steady_clock::now() - start));
    };
    m_batcher = std::make_unique<CCommitBatcher>(std::move(observed), kMaxBatch);
}

void CBatchedRegistrationStore::StopBatching()
{
    // The wrapped commit function uses this object, so the batcher must be gone before the
    // object's members are destroyed.
    m_batcher.reset();
}
