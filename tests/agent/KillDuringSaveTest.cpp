/*
 * Checks that a save withstands the sudden death of its process. A forked child saves without
 * pause and reports each finished generation through a pipe; the parent kills it with SIGKILL and
 * inspects the database through SQLite itself. A report follows both saves, so the last one is the
 * least that must be stored, and at most one more generation can be under way. The rounds share
 * one database, so a loss in one shows up in its checks or later ones.
 */
#include "AgentFixture.h"
#include "tests/support/ChildProcess.h"

#include <sqlite3.h>

#include <csignal>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kKills = 25;

// In a forked child: saves numbered generations as fast as it can and reports
// each one on the pipe only after Save has returned success.
[[noreturn]] void SaveForever(int kill, int reportFd)
{
    // The child leaves through _exit so that it does not run exit handlers or flush output buffers
    // inherited from the test process. The codes 2 to 5 tell the failing steps apart.
    void* object = nullptr;
    if (FAILED(CoCreateInstance(CLSID_RavIrezo, nullptr, CLSCTX_INPROC_SERVER, IID_IRavIrezo, &object)))
        _exit(2);
    auto* agent = static_cast<IRavIrezo*>(object);
    // The loop updates device 0, so the base device must already be stored.
    if (agent->GetDeviceCount() < 1)
        _exit(3);
    for (std::uint32_t generation = 1;; ++generation) {
        const std::u16string text = u"g" + std::u16string(1, static_cast<char16_t>(u'0' + generation % 10));
        OwnedList customer{{u"comment", text}};
        OwnedList device{{u"registered", generation % 2 ? u"Yes" : u"No"}, {u"model", text}};
        const std::string number = std::to_string(generation);
        OwnedList counter{{u"phone", std::u16string(number.begin(), number.end())}};
        agent->SetCustomer(&customer.list);
        agent->SetCustomer(&counter.list);
        agent->SetDevice(&device.list, 0);
        // Generations restart at 1 in each child, so the round number keeps the IDs distinct:
        // KILL-0-1 and KILL-1-1 are two devices.
        const std::string id = "KILL-" + std::to_string(kill) + "-" + number;
        OwnedList added{{u"ID", std::u16string(id.begin(), id.end())}};
        if (agent->AddDevice(added.Value(0u), &added.list) != 0)
            agent->SetDevice(&added.list, agent->GetDeviceCount());
        if (agent->SaveDevices() == 0 || agent->SaveCustomer() == 0)
            _exit(4);
        // Comes after both saves have succeeded; an earlier report would promise data that a kill
        // could still prevent. So short a pipe write is atomic, so the parent reads whole numbers.
        if (write(reportFd, &generation, sizeof generation) != sizeof generation)
            _exit(5);
    }
}

struct StoredState {
    std::string integrity;
    long long phone = 0;
    std::string firstName;
    long long baseDevices = 0;
    long long killDevices = 0;
};

// If the database cannot be opened, integrity stays empty and fails the caller's comparison with
// ok. Reading through a new connection lets SQLite first roll back a transaction the kill
// interrupted.
StoredState Inspect(const std::string& path)
{
    StoredState state;
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        return state;
    // Gives the first column of the first row, or an empty text on an error, a missing row or
    // NULL; atoll then turns that into 0.
    auto text = [db](const char* sql) {
        std::string result;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW &&
            sqlite3_column_text(stmt, 0) != nullptr)
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        return result;
    };
    state.integrity = text("PRAGMA integrity_check;");
    state.phone = std::atoll(text("SELECT value FROM customer WHERE name = 'phone';").c_str());
    state.firstName = text("SELECT value FROM customer WHERE name = 'firstName';");
    state.baseDevices = std::atoll(text("SELECT count(*) FROM device WHERE ID = 'BASE-1';").c_str());
    state.killDevices = std::atoll(text("SELECT count(*) FROM device WHERE ID LIKE 'KILL-%';").c_str());
    sqlite3_close(db);
    return state;
}

using KillDuringSave = AgentTest;

TEST_F(KillDuringSave, CommittedDataSurviveAndTheDatabaseStaysWhole)
{
    {
        AgentPtr agent = CreateAgent();
        ASSERT_EQ(Command(*agent, u"device", {u"ID=BASE-1", u"make=Unit"}), 0);
        ASSERT_EQ(Command(*agent, u"customer", {u"firstName=Base", u"phone=0"}), 0);
    }
    // The fixed seed repeats the same choices in each run, though the exact moment of a kill still
    // depends on scheduling.
    std::mt19937 random(20261216);
    long long committed = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const PipedChild child = ForkWithPipe([kill](int reportFd) { SaveForever(kill, reportFd); });
        ASSERT_GE(child.pid, 0);
        // Let it commit a few generations, then kill it at a varying point of
        // the next Save: a random stretch of busy work, no sleeping.
        const int reports = 1 + static_cast<int>(random() % 3);
        std::uint32_t generation = 0;
        for (int i = 0; i < reports; ++i)
            ASSERT_EQ(read(child.readEnd, &generation, sizeof generation), static_cast<ssize_t>(sizeof generation));
        // Being volatile, it keeps the compiler from removing the delay loop.
        volatile std::uint64_t spin = 0;
        for (std::uint64_t i = random() % 2000000; i > 0; --i)
            spin = spin + i;
        // The :: is needed because the loop variable kill hides the function.
        ASSERT_EQ(::kill(child.pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended by itself, status " << status;
        // Reports sent before the kill but not read yet are later commits.
        std::uint32_t later = 0;
        // The child is dead by now, so read returns 0 once the remaining reports are used up.
        while (read(child.readEnd, &later, sizeof later) == sizeof later)
            generation = later;
        close(child.readEnd);

        const StoredState state = Inspect(m_database);
        SCOPED_TRACE("kill " + std::to_string(kill) + " after generation " + std::to_string(generation));
        ASSERT_EQ(state.integrity, "ok");
        // Generations count from 1 in every child: the stored one is this
        // child's last report, or the one in flight if its commit completed.
        EXPECT_GE(state.phone, generation);
        EXPECT_LE(state.phone, generation + 1);
        EXPECT_EQ(state.firstName, "Base");
        EXPECT_EQ(state.baseDevices, 1);
        // With 7 devices from earlier rounds and a last report of 4, 11 or 12 must be stored.
        EXPECT_GE(state.killDevices, committed + generation);
        EXPECT_LE(state.killDevices, committed + generation + 1);
        // Takes the stored count rather than adding generation, because the unreported save may
        // have been committed too.
        committed = state.killDevices;
    }
}

}  // namespace
