// The built kestrin-packet with the bundled agent whose database cannot be read.

#include "tests/support/ProgramRun.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

// Each test runs the built tool against a temporary folder of its own, which holds the registry
// file and the database path that the file names. KESTRIN_REGISTRY is what points the tool at that
// folder.
class BuildWithUnreadableData : public testing::Test {
protected:
    void SetUp() override
    {
        // Only the path is settled here. No database is created, so a test that adds nothing
        // starts with the file missing.
        m_database = m_dir / "registration.db";
        std::ofstream(m_dir / "test.reg") << "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrin\\Registration]\n"
                                          << "\"Database\"=\"" << m_database << "\"\n";
    }

    ProgramResult Build()
    {
        return RunCleanProgram({KESTRIN_PACKET_TOOL, "build"}, {"PATH=/usr/bin:/bin", "HOME=" + m_dir.path(),
                                                                "KESTRIN_REGISTRY=" + m_dir / "test.reg"});
    }

    const CTempFolder m_dir{"kestrin-packet-agent"};
    std::string m_database;
};

TEST_F(BuildWithUnreadableData, ExitsWithTheAgentsReasonAndPrintsNoDocument)
{
    // Stays null in the cases that open no connection, and sqlite3_close_v2 does nothing with a
    // null pointer.
    sqlite3* locker = nullptr;
    const struct {
        const char* what;
        std::function<void()> make;
        const char* says;
    } cases[] = {
        {"damaged", [&] { std::ofstream(m_database) << "Not a database at all, but long enough to look at.\n"; },
         "file is not a database"},
        {"a folder", [&] { std::filesystem::create_directory(m_database); }, "Is a directory"},
        {"locked past the wait",
         [&] {
             // The exclusive transaction is left open so that the lock holds for the whole run of
             // the tool. A failed ASSERT here leaves the lambda, not the test.
             ASSERT_EQ(sqlite3_open(m_database.c_str(), &locker), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(locker, "CREATE TABLE t (x); BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
                       SQLITE_OK);
         },
         "database is locked"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A case can leave a file or a folder under this name, and remove_all clears either.
        std::filesystem::remove_all(m_database);
        c.make();
        const ProgramResult run = Build();
        // Closing drops the open transaction and its lock before the next case removes the file.
        sqlite3_close_v2(locker);
        locker = nullptr;
        EXPECT_EQ(run.exitCode, 4) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("RavIrezo: registration database " + m_database), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
}

TEST_F(BuildWithUnreadableData, AFreshDatabaseGivesTheEmptyDocument)
{
    const ProgramResult run = Build();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("</registration>"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "");
}

}  // namespace
