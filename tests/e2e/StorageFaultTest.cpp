/*
 * Breaks the wizard's database in several ways and checks that the user is told and that the typed
 * company name is not stored. Each test seeds the store, runs the wizard child as an unprivileged
 * user, compares its reported lines, and then reads the store back. The fault is either in place
 * before the child starts or injected by a shell command when the Customer page opens. Whatever
 * would hinder reading back, such as a lock or a full disk, is undone first.
 */
#include "tests/e2e/E2EFixture.h"

#include "res/Resource.h"
#include "tests/support/Unprivileged.h"

#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::string kStoreFailed = "message=What you entered could not be stored, so the registration was not sent.";
// Only the beginning of the message, so it is searched for without a closing newline, unlike
// kStoreFailed.
const std::string kReadFailed = "message=The stored registration data cannot be read, so the registration cannot";
const std::string kTypedCompany = "Kestrin E2E Laboratories";

// The wizard with its user's data in the test's folder, and what it did.
class StorageFault : public EndToEnd {
protected:
    void SetUp() override
    {
        EndToEnd::SetUp();
        WriteHive("127.0.0.1:1", "http://127.0.0.1:1/prodreg/kestrinregresp.cfm");
        HandToUnprivilegedUser(m_folder / "runtime");
    }

    void TearDown() override
    {
        // Unmounted before the base class tears down, so that no file system is still mounted
        // inside m_folder by then. MNT_DETACH takes it out of the tree even while something there
        // is in use.
        if (m_mounted)
            umount2(Store().c_str(), MNT_DETACH);
        EndToEnd::TearDown();
    }

    fs::path Store() const { return m_folder / "data" / "kestrin"; }
    fs::path Database() const { return Store() / "registration.db"; }

    // The wizard child as the user whose data these are; faultAt names the page
    // where the shell command fault runs.
    ChildRun RunUsersWizard(unsigned faultAt = 0, const std::string& fault = {}) const
    {
        // The locale is fixed because the tests compare message texts. print_suppressions=0 keeps
        // the leak checker's own list out of the output that is searched.
        std::vector<std::string> environment = BaseEnvironment();
        environment.insert(environment.end(),
                           {"KESTRIN_E2E_ROUTE=none", "LANGUAGE=", "LC_ALL=C.UTF-8",
                            "LSAN_OPTIONS=suppressions=" KESTRIN_E2E_LSAN_SUPPRESSIONS ":print_suppressions=0"});
        if (faultAt != 0)
            environment.insert(environment.end(),
                               {"KESTRIN_E2E_FAULT_AT=" + std::to_string(faultAt), "KESTRIN_E2E_FAULT=" + fault});
        return RunChild(AsUnprivilegedUser({KESTRIN_E2E_CHILD}), environment);
    }

    // Nothing went on from the Customer page, the user was told why, once, and the wizard ended normally.
    static void ExpectToldAndStayed(const ChildRun& wizard, const std::string& told)
    {
        EXPECT_TRUE(WIFEXITED(wizard.status) && WEXITSTATUS(wizard.status) == 0) << wizard.output;
        EXPECT_TRUE(Contains(wizard.output, told + "\n")) << wizard.output;
        EXPECT_TRUE(Contains(wizard.output, "page-stayed=" + std::to_string(IDD_CUSTOMER_INFO) + "\n"))
            << wizard.output;
        // The first and the last match are at the same place only if there is no second one; that
        // there is one at all was checked above.
        EXPECT_EQ(wizard.output.find("message="), wizard.output.rfind("message=")) << "told more than once\n"
                                                                                   << wizard.output;
        EXPECT_FALSE(Contains(wizard.output, "thanks=")) << wizard.output;
        EXPECT_FALSE(Contains(wizard.output, "unexpected-dialog=")) << wizard.output;
    }

    // Set only once the mount has succeeded, so TearDown does not try to unmount an ordinary
    // folder.
    bool m_mounted = false;
};

TEST_F(StorageFault, AReadOnlyFolderIsToldAndNothingGoesOn)
{
    SeedInventory();
    // Mode 0500 lets the owner read the folder but create nothing in it, and SQLite needs to
    // create its journal beside the database. Root would pass over these bits, which is why the
    // child runs unprivileged. Seeding has to come before this.
    ASSERT_EQ(chmod(Store().c_str(), 0500), 0);
    const ChildRun wizard = RunUsersWizard();
    chmod(Store().c_str(), 0700);
    ExpectToldAndStayed(wizard, kStoreFailed);
    EXPECT_NE(ReadAgent().customer.at("company"), kTypedCompany);
}

// The database goes away, or another file takes its place, while the Customer page is open.
TEST_F(StorageFault, ADatabaseRemovedOrReplacedUnderTheWizardIsToldAndNotWrittenTo)
{
    // In both replacements mv renames a finished file over the database, so a wizard that has the
    // old file open still holds the old one while the path leads to the new. The copy has the same
    // contents, so only the file's identity gives it away.
    const struct {
        const char* name;
        std::string command;
    } cases[] = {
        {"removed", "rm -f '" + Database().string() + "'"},
        {"replaced by a copy", "cp -p '" + Database().string() + "' '" + Database().string() + ".new' && mv '" +
                                   Database().string() + ".new' '" + Database().string() + "'"},
        {"replaced by another file", "echo 'not a database' > '" + Database().string() + ".new' && mv '" +
                                         Database().string() + ".new' '" + Database().string() + "'"},
    };
    for (const auto& fault : cases) {
        SCOPED_TRACE(fault.name);
        // The case before left the store damaged, so each one starts from a newly seeded folder.
        fs::remove_all(Store());
        SeedInventory();
        const ChildRun wizard = RunUsersWizard(IDD_CUSTOMER_INFO, fault.command);
        // The status of the shell command: without this check a fault that never happened could go
        // unnoticed.
        EXPECT_TRUE(Contains(wizard.output, "fault-status=0\n")) << wizard.output;
        ExpectToldAndStayed(wizard, kStoreFailed);
        // An SQLite file starts with a 100-byte header. The text file is only 15 bytes long, so it
        // is not read as a database, and the removed one does not exist; the copy is what gets
        // checked here.
        if (fs::exists(Database()) && fs::file_size(Database()) > 100) {
            EXPECT_NE(ReadAgent().customer.at("company"), kTypedCompany) << "written into the file that took its place";
        }
    }
}

// Another program holds the database's write lock for the whole run: the page
// says it cannot read the data, stores nothing over what it could not read, and
// the wizard goes no further.
TEST_F(StorageFault, ALockHeldByAnotherProgramIsToldAsUnreadable)
{
    SeedInventory();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(Database().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    const ChildRun wizard = RunUsersWizard();
    // The lock is held until the child has ended, then given up before ReadAgent opens the same
    // database. Nothing was changed in the transaction, so the rollback leaves the seeded data as
    // they were.
    sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_TRUE(WIFEXITED(wizard.status) && WEXITSTATUS(wizard.status) == 0) << wizard.output;
    EXPECT_TRUE(Contains(wizard.output, kReadFailed)) << wizard.output;
    EXPECT_TRUE(Contains(wizard.output, "page-stayed=" + std::to_string(IDD_CUSTOMER_INFO) + "\n")) << wizard.output;
    EXPECT_FALSE(Contains(wizard.output, "thanks=")) << wizard.output;
    const AgentContents agent = ReadAgent();
    // The child types only the company on this page, so this name comes from the seeded data and
    // shows that they were not overwritten with blanks.
    EXPECT_EQ(agent.customer.at("firstName"), "Ada");
    EXPECT_NE(agent.customer.at("company"), kTypedCompany);
}

TEST_F(StorageFault, AFullFileSystemIsToldAndNothingGoesOn)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "filling a file system of its own needs root (a tmpfs mount); not run";
    fs::create_directories(Store());
    // The child does not run as root, so the new file system has to belong to its user. The small
    // size lets the filler use it up quickly.
    const std::string options =
        "size=512k,mode=0700,uid=" + std::to_string(kUnprivilegedId) + ",gid=" + std::to_string(kUnprivilegedId);
    if (mount("tmpfs", Store().c_str(), "tmpfs", 0, options.c_str()) != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here (" << std::strerror(errno) << "); not run";
    m_mounted = true;
    // Seeded after mounting, since a mount hides whatever the folder held before.
    SeedInventory();
    // dd writes until no space is left and so ends with an error; the closing true makes the
    // command as a whole succeed.
    const ChildRun wizard = RunUsersWizard(
        IDD_CUSTOMER_INFO, "dd if=/dev/zero of='" + (Store() / "filler").string() + "' bs=4096 2>/dev/null; true");
    ExpectToldAndStayed(wizard, kStoreFailed);
    fs::remove(Store() / "filler");
    EXPECT_NE(ReadAgent().customer.at("company"), kTypedCompany);
}

}  // namespace
