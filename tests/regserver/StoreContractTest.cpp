/*
 * Runs one set of tests against both the SQLite and the PostgreSQL store. An engine class supplies
 * a fresh database, its target text and the target of a database that does not exist; the
 * StoreContract fixture starts the engine and opens stores on it. The tests store registrations
 * with fixed times of receipt and compare the numbers, outcomes and listing rows that come back.
 * No test waits for real time to pass.
 */
#include "tests/regserver/PostgresServer.h"
#include "tests/support/TestFiles.h"
#include "tools/regserver/RegistrationStore.h"
#include "tools/regserver/StoreTarget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

// What every store engine promises, run against each of them: a new engine
// adds a fixture below and its name to Engines. The fixtures are outside the
// anonymous namespace because their names name the tests (StoreContract.X<SqliteStore>).

class SqliteStore {
public:
    bool Start(std::string&) { return true; }
    // The slash binds tighter than the plus, so the prefix goes before the whole path.
    std::string Target() const { return "sqlite:" + m_dir / "registrations"; }
    std::string MissingTarget() const { return m_dir / "missing.db"; }
    bool MissingWasCreated() const { return std::filesystem::exists(m_dir / "missing.db"); }

private:
    CTempFolder m_dir{"store-contract"};
};

class PostgresStore {
public:
    bool Start(std::string& error) { return m_server.Create(error); }
    std::string Target() const { return m_server.Uri(); }
    std::string MissingTarget() const
    {
        std::string uri = m_server.Uri();
        // Both texts are 10 characters long. The slashes are part of the search so that the name
        // is replaced where the path begins, not at an earlier "kestrin" in the URI. If the marker
        // is not there, replace throws.
        return uri.replace(uri.find("///kestrin"), 10, "///missing");
    }
    bool MissingWasCreated() const
    {
        // Asks the server's own catalogue from the existing database, because connecting to the
        // missing one could not tell why it failed.
        return !m_server.Query("SELECT 1 FROM pg_database WHERE datname = 'missing'").empty();
    }

private:
    // Declared before m_server, whose folder lies inside it: members are destroyed in reverse
    // order, so the server goes first and its folder after it.
    CTempFolder m_dir{"store-contract"};
    CPostgresServer m_server{m_dir / "postgres"};
};

namespace {

using Outcome = CRegistrationStore::Outcome;
using Access = CRegistrationStore::Access;

// Gives two fields, and so two listing rows; the row counts in the tests below rely on that.
Registration Customer(std::string lastName)
{
    Registration registration;
    registration.customer = {{"lastName", std::move(lastName)}, {"city", "Zürich"}};
    return registration;
}

// What the listing gave, one text per row: enough to compare whole listings.
std::vector<std::string> Rows(CRegistrationStore& store, const std::string& since = {})
{
    std::vector<std::string> rows;
    std::string error;
    const bool read = store.ReadRows(
        since,
        [&rows](const ListingRow& row) {
            // A full row reads "1 2026-12-01T09:30:00Z application#0 Monitor | majorRev=5". The
            // item part is left out for the customer's fields, and the part after the bar for a
            // row without a field.
            std::string text = std::to_string(row.number) + ' ' + row.received;
            if (!row.itemKind.empty())
                text += ' ' + row.itemKind + '#' + std::to_string(row.itemPosition) + ' ' + row.itemId;
            if (row.hasField)
                text += " | " + row.name + '=' + row.value;
            rows.push_back(text);
        },
        error);
    EXPECT_TRUE(read) << error;
    return rows;
}

template <class Engine>
class StoreContract : public testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(m_engine.Start(error)) << error;
    }

    // Opens the engine's own database unless another target text is given. Returns null on
    // failure, with the reason in m_error, so tests must assert the result before using it. Each
    // call makes a separate store on the same data.
    std::unique_ptr<CRegistrationStore> Open(Access access = Access::ReadWrite, const std::string& text = {})
    {
        std::string error;
        const std::optional<StoreTarget> target = ParseStoreTarget(text.empty() ? m_engine.Target() : text, error);
        EXPECT_TRUE(target) << error;
        auto store = target ? CRegistrationStore::Open(*target, access, error) : nullptr;
        m_error = error;
        return store;
    }

    // Stores and expects it stored; the number.
    static long long StoreNew(CRegistrationStore& store, const Registration& registration, const std::string& document,
                              const std::string& received)
    {
        const auto result = store.Store(registration, document, received);
        // Does not end the test on failure: the number is returned whatever the outcome was.
        EXPECT_EQ(result.outcome, Outcome::Stored) << result.error;
        return result.number;
    }

    // Belongs to the fixture, so it outlives the stores that the test bodies hold as locals.
    Engine m_engine;
    std::string m_error;
};

using Engines = testing::Types<SqliteStore, PostgresStore>;
// Each TYPED_TEST below is run once per engine in the list. Inside them the fixture's members need
// "this->", because the base class depends on the type parameter.
TYPED_TEST_SUITE(StoreContract, Engines);

TYPED_TEST(StoreContract, ListsWhatItStoredFieldByFieldInOrder)
{
    const auto store = this->Open();
    ASSERT_TRUE(store) << this->m_error;
    // Quotes, a backslash, a comma, a line break and braces are characters that a store could
    // garble when it quotes or splits values; they must come back unchanged.
    Registration full = Customer("Dupont \"le\" \\ deux,\nlignes");
    // An item without fields still gets a row of its own, as does the second registration, which
    // has nothing at all. Positions count from 0 for each kind, so the device is #0 after two
    // applications.
    full.applications = {{"Monitor", {{"majorRev", "5"}, {"minorRev", "1"}}}, {"Empty", {}}};
    full.devices = {{"SN-1", {{"model", "K{1}"}}}};
    const long long first = this->StoreNew(*store, full, "<first/>", "2026-12-01T09:30:00Z");
    const long long second = this->StoreNew(*store, Registration{}, "<second/>", "2026-12-02T00:00:00Z");
    EXPECT_LT(first, second);

    const std::string one = std::to_string(first) + " 2026-12-01T09:30:00Z";
    const std::vector<std::string> expected = {
        one + " | lastName=Dupont \"le\" \\ deux,\nlignes",
        one + " | city=Zürich",
        one + " application#0 Monitor | majorRev=5",
        one + " application#0 Monitor | minorRev=1",
        one + " application#1 Empty",
        one + " device#0 SN-1 | model=K{1}",
        std::to_string(second) + " 2026-12-02T00:00:00Z",
    };
    EXPECT_EQ(Rows(*store), expected);
}

TYPED_TEST(StoreContract, TheSameDocumentWithinADayKeepsItsFirstNumber)
{
    const auto store = this->Open();
    ASSERT_TRUE(store) << this->m_error;
    const long long first = this->StoreNew(*store, Customer("A"), "<same/>", "2026-12-01T10:00:00Z");
    const long long other = this->StoreNew(*store, Customer("B"), "<other/>", "2026-12-01T10:00:00Z");
    EXPECT_NE(first, other);

    // Both ends of the day count as within it: the same second, and exactly 24 hours later.
    for (const char* within : {"2026-12-01T10:00:00Z", "2026-12-02T10:00:00Z"}) {
        const auto again = store->Store(Customer("A"), "<same/>", within);
        EXPECT_EQ(again.outcome, Outcome::AlreadyStored) << within << ": " << again.error;
        EXPECT_EQ(again.number, first) << within;
    }
    // One second past 24 hours is a new registration. The day runs from the first receipt: had the
    // repeat at 10:00:00 restarted it, this one would still be a repeat.
    const long long later = this->StoreNew(*store, Customer("A"), "<same/>", "2026-12-02T10:00:01Z");
    EXPECT_GT(later, other);
    // The two repeats added no rows.
    EXPECT_EQ(Rows(*store).size(), 6u) << "three registrations of two fields each";
}

TYPED_TEST(StoreContract, SinceListsTheRegistrationsReceivedAtOrAfterIt)
{
    const auto store = this->Open();
    ASSERT_TRUE(store) << this->m_error;
    this->StoreNew(*store, Registration{}, "<a/>", "2026-12-09T23:59:59Z");
    const long long atIt = this->StoreNew(*store, Registration{}, "<b/>", "2026-12-10T00:00:00Z");
    const long long after = this->StoreNew(*store, Registration{}, "<c/>", "2026-12-16T12:00:00Z");
    // The bound itself is included: "<b/>" arrived at exactly that second and is listed, while
    // "<a/>", one second earlier, is not. Registrations without fields give one row each.
    EXPECT_EQ(Rows(*store, "2026-12-10T00:00:00Z"),
              (std::vector<std::string>{std::to_string(atIt) + " 2026-12-10T00:00:00Z",
                                        std::to_string(after) + " 2026-12-16T12:00:00Z"}));
    EXPECT_TRUE(Rows(*store, "2026-12-17T00:00:00Z").empty());
}

TYPED_TEST(StoreContract, AReopenedStoreKeepsItsRegistrationsAndNumbers)
{
    // The inner scope closes the first store, so what the second one knows can only come from the
    // database. That covers both the check for repeats and the next number.
    long long first = 0;
    {
        const auto store = this->Open();
        ASSERT_TRUE(store) << this->m_error;
        first = this->StoreNew(*store, Customer("A"), "<a/>", "2026-12-01T10:00:00Z");
    }
    const auto store = this->Open();
    ASSERT_TRUE(store) << this->m_error;
    const auto again = store->Store(Customer("A"), "<a/>", "2026-12-01T11:00:00Z");
    EXPECT_EQ(again.outcome, Outcome::AlreadyStored) << again.error;
    EXPECT_EQ(again.number, first);
    EXPECT_GT(this->StoreNew(*store, Customer("B"), "<b/>", "2026-12-01T12:00:00Z"), first);
    EXPECT_EQ(Rows(*store).size(), 4u);
}

TYPED_TEST(StoreContract, ReadOnlyItListsAndRefusesEveryWrite)
{
    {
        // The database has to be made by a writing store first, since opening for reading does not
        // create one.
        const auto store = this->Open();
        ASSERT_TRUE(store) << this->m_error;
        std::string error;
        EXPECT_TRUE(store->AcceptsWrites(error)) << error;
        this->StoreNew(*store, Customer("A"), "<a/>", "2026-12-01T10:00:00Z");
    }
    const auto reader = this->Open(Access::ReadOnly);
    ASSERT_TRUE(reader) << this->m_error;
    std::string error;
    EXPECT_FALSE(reader->AcceptsWrites(error));
    EXPECT_NE(error.find("reading only"), std::string::npos) << error;
    EXPECT_EQ(reader->Store(Customer("B"), "<b/>", "2026-12-01T11:00:00Z").outcome, Outcome::Failed);
    // Still the two fields of customer A: the refused registration left nothing behind.
    EXPECT_EQ(Rows(*reader).size(), 2u);
}

TYPED_TEST(StoreContract, AMissingDatabaseIsNotCreatedForReading)
{
    EXPECT_FALSE(this->Open(Access::ReadOnly, this->m_engine.MissingTarget()));
    // The name of the missing database is part of both engines' targets, so this asks that the
    // message name what was not found.
    EXPECT_NE(this->m_error.find("missing"), std::string::npos) << this->m_error;
    EXPECT_FALSE(this->m_engine.MissingWasCreated());
}

// Many callers at once: every registration is stored once, under its own number,
// and the commits reported to the observer add up to them.
TYPED_TEST(StoreContract, ConcurrentStoresAreAllCommittedAndObserved)
{
    const auto store = this->Open();
    ASSERT_TRUE(store) << this->m_error;
    std::mutex mutex;
    CRegistrationStore::CommitSummary total;
    store->ObserveCommits([&](const CRegistrationStore::CommitSummary& commit) {
        // The stores are called from eight threads, so the sums are changed under a lock.
        std::lock_guard lock(mutex);
        // Adds up what each commit reports instead of counting commits, so the test holds however
        // many registrations share one.
        total.registrations += commit.registrations;
        total.stored += commit.stored;
        total.replayed += commit.replayed;
        total.failed += commit.failed + commit.unavailable;
    });
    constexpr int kThreads = 8;
    constexpr int kEach = 6;
    std::vector<std::thread> threads;
    std::vector<long long> numbers(kThreads * kEach);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                // Gives each call its own slot, for example thread 2 with i = 3 gets 15. No two
                // threads write the same element and the vector never grows, so it needs no lock.
                // The number also makes each document different, so none counts as a repeat.
                const int n = t * kEach + i;
                const auto result = store->Store(Customer(std::to_string(n)), "<r n=\"" + std::to_string(n) + "\"/>",
                                                 "2026-12-01T10:00:00Z");
                numbers[static_cast<std::size_t>(n)] = result.outcome == Outcome::Stored ? result.number : -1;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // The set finds numbers given twice. A single failure would pass it, as one -1 is also a
    // distinct value, so the next line looks for -1 itself.
    EXPECT_EQ(std::set<long long>(numbers.begin(), numbers.end()).size(), numbers.size());
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), -1), 0);
    std::lock_guard lock(mutex);
    EXPECT_EQ(total.registrations, numbers.size());
    EXPECT_EQ(total.stored, numbers.size());
    EXPECT_EQ(total.replayed + total.failed, 0u);
}

}  // namespace
