#pragma once

#include "tools/regserver/RegistrationStore.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>

// A registration waiting for the transaction that will hold it.
struct PendingRegistration {
    const Registration& registration;
    std::string_view document;
    std::string_view received;
    std::string digest;  // of the document, to recognise the same document sent again
    CRegistrationStore::StoreResult result;
    bool finished = false;
};

// Group commit: registrations that arrive while one transaction is being
// committed wait together and share the next one, so that one sync to disk
// serves many of them. One thread runs the commits; each caller returns once
// the transaction holding its registration is durable or has failed.
class CCommitBatcher {
public:
    // Stores the whole batch in one transaction and sets every result; a failed
    // transaction must fail every registration of the batch.
    using CommitFunction = std::function<void(std::span<PendingRegistration* const> batch)>;

    CCommitBatcher(CommitFunction commit, std::size_t maxBatch);
    // Commits what is still waiting, then stops.
    ~CCommitBatcher();
    CCommitBatcher(const CCommitBatcher&) = delete;
    CCommitBatcher& operator=(const CCommitBatcher&) = delete;

    CRegistrationStore::StoreResult Submit(const Registration& registration, std::string_view document,
                                           std::string_view received);
    // How many registrations wait for the next transaction.
    std::size_t Waiting();

private:
    void Run();

    CommitFunction m_commit;
    const std::size_t m_maxBatch;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::condition_variable m_finished;
    std::deque<PendingRegistration*> m_waiting;
    bool m_stopping = false;
    std::thread m_committer;
};

// Fails every registration of a batch alike.
void FailBatch(std::span<PendingRegistration* const> batch, CRegistrationStore::Outcome outcome,
               const std::string& error);
