#pragma once

#include "tools/regserver/CommitBatcher.h"
#include "tools/regserver/RegistrationStore.h"

#include <memory>

// A store whose writes share transactions through a commit batcher: Store
// returns once the batch holding the registration is durable or has failed.
// A store opened for reading only has no batcher and refuses every Store.
class CBatchedRegistrationStore : public CRegistrationStore {
public:
    StoreResult Store(const Registration& registration, std::string_view document, std::string_view received) final;
    void ObserveCommits(CommitObserver observer) final { m_observer = std::move(observer); }

protected:
    // Starts the committing thread, which runs commit for each batch.
    void StartBatching(CCommitBatcher::CommitFunction commit);
    // Commits what still waits and stops the committing thread; a store
    // calls it in its destructor, before the connection the commits use goes.
    void StopBatching();

private:
    std::unique_ptr<CCommitBatcher> m_batcher;
    CommitObserver m_observer;
};
