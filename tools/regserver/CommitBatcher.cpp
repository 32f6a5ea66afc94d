/*
 * Collects registrations from many threads into batches for a single commit callback. Each caller
 * queues a pointer to a record on its own stack and sleeps until the committer thread has
 * committed it and marked it finished. One mutex guards the queue, the stop flag and the finished
 * marks.
 */
#include "tools/regserver/CommitBatcher.h"

#include "tools/regserver/DocumentDigest.h"

#include <pthread.h>
#include <signal.h>

#include <exception>
#include <vector>

namespace {

// The committer takes no signals: the server stops on SIGTERM in a thread of its own,
// and a thread started before that one blocks them would end the process instead.
std::thread StartWithoutSignals(std::function<void()> body)
{
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    // A new thread inherits its creator's signal mask, so the block comes before the start and the
    // restore after it.
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    std::thread thread(std::move(body));
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return thread;
}

}  // namespace

CCommitBatcher::CCommitBatcher(CommitFunction commit, std::size_t maxBatch)
    : m_commit(std::move(commit)), m_maxBatch(maxBatch), m_committer(StartWithoutSignals([this] { Run(); }))
{
}

CCommitBatcher::~CCommitBatcher()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_arrived.notify_one();
    m_committer.join();
}

CRegistrationStore::StoreResult CCommitBatcher::Submit(const Registration& registration, std::string_view document,
                                                       std::string_view received)
{
    // The digest is computed before the lock is taken, so hashing a large document holds up no
    // other caller.
    PendingRegistration pending{registration, document, received, DocumentDigest(document), {}};
    std::unique_lock lock(m_mutex);
    m_waiting.push_back(&pending);
    m_arrived.notify_one();
    m_finished.wait(lock, [&pending] { return pending.finished; });
    return pending.result;
}

std::size_t CCommitBatcher::Waiting()
{
    std::lock_guard lock(m_mutex);
    return m_waiting.size();
}

void CCommitBatcher::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_arrived.wait(lock, [this] { return m_stopping || !m_waiting.empty(); });
        // An empty queue here means stopping: a stopping committer still works through all that
        // waits before it returns.
        if (m_waiting.empty())
            return;
        // With 250 waiting and a maximum of 100, batches of 100, 100 and 50 follow.
        const std::size_t count = std::min(m_waiting.size(), m_maxBatch);
        std::vector<PendingRegistration*> batch(m_waiting.begin(),
                                                m_waiting.begin() + static_cast<std::ptrdiff_t>(count));
        m_waiting.erase(m_waiting.begin(), m_waiting.begin() + static_cast<std::ptrdiff_t>(count));
        // Callers can queue during the commit; they form the next batch.
        lock.unlock();
        try {
            m_commit(batch);
        } catch (const std::exception& e) {
            FailBatch(batch, CRegistrationStore::Outcome::Failed, e.what());
        }
        lock.lock();
        for (PendingRegistration* pending : batch)
            pending->finished = true;
        // Once the lock is released a caller may return and its record is gone, so the batch must
        // not be used after this.
        m_finished.notify_all();
    }
}

void FailBatch(std::span<PendingRegistration* const> batch, CRegistrationStore::Outcome outcome,
               const std::string& error)
{
    for (PendingRegistration* pending : batch)
        pending->result = {outcome, 0, error};
}
