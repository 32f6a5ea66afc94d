#include "tools/regserver/BatchedRegistrationStore.h"

namespace {

// Enough to share one sync among every connection the server serves at once.
constexpr std::size_t kMaxBatch = 256;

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
    m_batcher = std::make_unique<CCommitBatcher>(std::move(commit), kMaxBatch);
}

void CBatchedRegistrationStore::StopBatching()
{
    m_batcher.reset();
}
