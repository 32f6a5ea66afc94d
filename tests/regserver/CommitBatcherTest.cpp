/*
 * Checks that registrations submitted from many threads are committed in groups, and that each
 * Submit returns its own result once its group is done. The tests hold the first commit at a gate,
 * let further submissions queue up behind it, then open the gate and look at the batch sizes and
 * results. This order makes the grouping predictable: without the gate, the batch sizes would
 * depend on thread timing.
 */
#include "tools/regserver/CommitBatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using Outcome = CRegistrationStore::Outcome;
using namespace std::chrono_literals;

// A commit that numbers what it stores, fails the batch holding a document named
// "poison", and holds its first batch until the test opens the gate.
class CGatedCommit {
public:
    // The mutex covers only the batch sizes and the gate. The numbering below runs without it, so
    // it relies on the batcher making one call at a time.
    void operator()(std::span<PendingRegistration* const> batch)
    {
        {
            std::unique_lock lock(m_mutex);
            // Must be read before the push below, which makes the list non-empty for good.
            const bool first = m_batchSizes.empty();
            m_batchSizes.push_back(batch.size());
            m_changed.notify_all();
            // The wait gives up the mutex, so Open and BatchSizes can take it meanwhile. After 10
            // seconds the commit goes on even with the gate shut, so a failing test does not hang.
            if (first)
                m_changed.wait_for(lock, 10s, [this] { return m_open; });
        }
        // The whole batch is searched before anything is numbered, so a failing batch uses up no
        // numbers and stores no part of itself.
        for (PendingRegistration* pending : batch) {
            if (pending->document == "poison")
                return FailBatch(batch, Outcome::Failed, "disk full");
        }
        for (PendingRegistration* pending : batch)
            pending->result = {Outcome::Stored, ++m_number, {}};
        m_committed += static_cast<long>(batch.size());
    }

    bool WaitForFirstBatch()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 10s, [this] { return !m_batchSizes.empty(); });
    }
    void Open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    std::vector<std::size_t> BatchSizes()
    {
        std::lock_guard lock(m_mutex);
        return m_batchSizes;
    }
    long Committed() const { return m_committed; }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    std::vector<std::size_t> m_batchSizes;
    long long m_number = 0;
    std::atomic<long> m_committed = 0;
};

// Polls every millisecond, for conditions that have nothing to signal a change. Returns false if
// the condition still does not hold after about 10 seconds.
bool WaitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

struct BatchCase {
    const char* what;
    std::size_t maxBatch;
    std::vector<std::size_t> expectedBatches;  // after the first, held one
};

TEST(CommitBatcher, RegistrationsArrivingDuringACommitShareTheNextOneAndReturnOnlyAfterIt)
{
    const Registration registration;
    // Of 21 registrations the first is held alone and 20 wait. With a cap of 64 they go as one
    // batch; with a cap of 8 they go as 8, 8 and 4. Both lists include the held batch of 1.
    for (const BatchCase& batchCase : {BatchCase{"one batch", 64, {1, 20}}, BatchCase{"capped", 8, {1, 8, 8, 4}}}) {
        SCOPED_TRACE(batchCase.what);
        CGatedCommit commit;
        CCommitBatcher batcher([&commit](auto batch) { commit(batch); }, batchCase.maxBatch);
        // Sized in advance, so that each thread writes its own element and the vector never moves.
        std::vector<CRegistrationStore::StoreResult> results(21);
        std::atomic<int> returned = 0;
        std::vector<std::thread> threads;
        const auto submit = [&](std::size_t i) {
            // The index is captured by value, since the thread may run after the caller's loop
            // variable has changed.
            threads.emplace_back([&, i] {
                results[i] = batcher.Submit(registration, "document " + std::to_string(i), "2026-12-16T12:00:00Z");
                ++returned;
            });
        };
        submit(0);
        // The others may start only once the first batch is in the commit, or they could join it.
        ASSERT_TRUE(commit.WaitForFirstBatch());
        for (std::size_t i = 1; i < results.size(); ++i)
            submit(i);
        // Waiting does not count the registration already being committed, hence 20 and not 21.
        ASSERT_TRUE(WaitUntil([&] { return batcher.Waiting() == 20; }));
        EXPECT_EQ(returned, 0) << "answered before its transaction was committed";
        commit.Open();
        for (std::thread& thread : threads)
            thread.join();

        EXPECT_EQ(commit.BatchSizes(), batchCase.expectedBatches);
        EXPECT_EQ(commit.Committed(), 21);
        std::vector<long long> numbers;
        for (const auto& result : results) {
            EXPECT_EQ(result.outcome, Outcome::Stored);
            numbers.push_back(result.number);
        }
        // Threads reach the batcher in no fixed order, and std::unique finds only neighbouring
        // duplicates, so the numbers are sorted first.
        std::sort(numbers.begin(), numbers.end());
        EXPECT_EQ(std::unique(numbers.begin(), numbers.end()), numbers.end()) << "a number given twice";
    }
}

TEST(CommitBatcher, AFailedBatchFailsEveryRegistrationInItAndNoOther)
{
    const Registration registration;
    CGatedCommit commit;
    CCommitBatcher batcher([&commit](auto batch) { commit(batch); }, 64);
    // "first" is committed alone behind the gate; the other four then share the batch that
    // "poison" fails.
    std::vector<std::string> documents = {"first", "a", "poison", "b", "c"};
    std::vector<CRegistrationStore::StoreResult> results(documents.size());
    std::vector<std::thread> threads;
    threads.emplace_back([&] { results[0] = batcher.Submit(registration, documents[0], "t"); });
    ASSERT_TRUE(commit.WaitForFirstBatch());
    for (std::size_t i = 1; i < documents.size(); ++i)
        threads.emplace_back([&, i] { results[i] = batcher.Submit(registration, documents[i], "t"); });
    ASSERT_TRUE(WaitUntil([&] { return batcher.Waiting() == documents.size() - 1; }));
    commit.Open();
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(results[0].outcome, Outcome::Stored);
    for (std::size_t i = 1; i < documents.size(); ++i) {
        SCOPED_TRACE(documents[i]);
        EXPECT_EQ(results[i].outcome, Outcome::Failed);
        EXPECT_EQ(results[i].number, 0);
        EXPECT_EQ(results[i].error, "disk full");
    }
    // Only "first" was committed: "a", "b" and "c" are not stored either, though nothing is wrong
    // with them.
    EXPECT_EQ(commit.Committed(), 1);

    // The failure ends with its batch.
    EXPECT_EQ(batcher.Submit(registration, "later", "t").outcome, Outcome::Stored);
}

TEST(CommitBatcher, ACommitThatThrowsFailsItsBatch)
{
    // The exception must reach the submitter as a Failed result carrying its text, not escape from
    // Submit.
    CCommitBatcher batcher([](auto) { throw std::runtime_error("out of memory"); }, 8);
    const auto result = batcher.Submit(Registration{}, "document", "t");
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_EQ(result.error, "out of memory");
}

}  // namespace
