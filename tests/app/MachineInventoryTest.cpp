// Packages' maintainer scripts run kestrinreg as root: what they record is the
// machine's, read by every user and registered by each user for themselves.
// The real programs, as root and as unprivileged users, with the machine's
// inventory in the test's folder.

#include "tests/support/ProgramRun.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Unprivileged.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Counts newlines, so a last line without one is not included.
std::size_t Lines(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Runs programs under two identities, root through AsRoot and the unprivileged user through
// AsUser. Both read the same test.reg, so they share one inventory while each name has its own
// data folder.
class MachineInventory : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test's body from running, so the tests can rely on being
        // root.
        if (geteuid() != 0)
            GTEST_SKIP() << "recording for the whole machine needs root";
        // Others get execute permission only: the unprivileged programs can reach paths they know
        // inside the folder but cannot list it.
        std::filesystem::permissions(m_dir.path(), std::filesystem::perms::owner_all |
                                                       std::filesystem::perms::group_exec |
                                                       std::filesystem::perms::others_exec);
        std::ofstream(m_dir / "test.reg") << "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrin\\Registration]\n"
                                          << "\"Server\"=\"127.0.0.1:1\"\n\"Inventory\"=\"" << m_inventory << "\"\n";
        // The unprivileged programs must read this hive to find the inventory, so read access for
        // others is set rather than left to the umask.
        std::filesystem::permissions(m_dir / "test.reg", std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_write |
                                                             std::filesystem::perms::others_read);
        // There is no folder for "root" here. Tests check that it is still missing after root's
        // runs, which would show data written to the wrong place.
        for (const char* user : {"ann", "bob"}) {
            std::filesystem::create_directory(m_dir / user);
            HandToUnprivilegedUser(m_dir / user);
        }
    }

    // Each user is the same unprivileged id with a data folder of their own.
    std::vector<std::string> Environment(const std::string& user) const
    {
        // The / binds tighter than +, so each path is joined before its prefix is added.
        return {"PATH=/usr/bin:/bin", "HOME=" + m_dir / user, "XDG_DATA_HOME=" + m_dir / user,
                "KESTRIN_REGISTRY=" + std::string(KESTRIN_AGENT_HIVE) + ":" + m_dir / "test.reg"};
    }

    // Only puts the program in front of the switches. It changes no user, so running the result
    // directly means running as root.
    static std::vector<std::string> Kestrinreg(const std::vector<std::string>& switches)
    {
        std::vector<std::string> argv = {KESTRINREG};
        argv.insert(argv.end(), switches.begin(), switches.end());
        return argv;
    }

    ProgramResult AsRoot(const std::vector<std::string>& switches) const
    {
        return RunCleanProgram(Kestrinreg(switches), Environment("root"));
    }

    // Takes a whole command line and not just switches, so that programs other than kestrinreg can
    // run as the user too.
    ProgramResult AsUser(const std::string& user, const std::vector<std::string>& argv) const
    {
        return RunCleanProgram(AsUnprivilegedUser(argv), Environment(user));
    }

    // Uses EXPECT because ASSERT cannot return from a function with a result. After a failure the
    // caller still gets whatever was printed.
    std::string List(const std::string& user) const
    {
        const ProgramResult list = AsUser(user, Kestrinreg({"/list"}));
        EXPECT_EQ(list.exitCode, 0) << list.err;
        EXPECT_EQ(list.err, "");
        return list.out;
    }

    // Must stay ahead of m_inventory, which is initialised from it: members are initialised in the
    // order of their declaration.
    const CTempFolder m_dir{"kestrin-machine"};
    const std::string m_inventory = m_dir / "lib/kestrin/inventory.db";
};

// Follows the items through their life: root records them, ann adds a device and registers two of
// the machine's, bob's view stays unregistered, and only root can remove them. The steps build on
// each other, so their order matters.
TEST_F(MachineInventory, RootRecordsForEveryUserAndEachUserRegistersForThemselves)
{
    const ProgramResult recorded =
        AsRoot({"/application", "ID=Monitor", "majorRev=5", "minorRev=1", "os=Linux", "installDate=12/16/2026",
                "/device", "ID=QS123", "make=Unit", "model=1000", "/device", "ID=NC-7", "registered=Yes"});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    // Everyone may read the inventory and enter its folder, but only the owner may write.
    EXPECT_EQ(ModeOf(m_inventory), 0644u);
    EXPECT_EQ(ModeOf(m_dir / "lib/kestrin"), 0755u);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "root")) << "root's switches wrote into root's own data";

    const ProgramResult own = AsUser("ann", Kestrinreg({"/device", "ID=ANN-1", "make=Own"}));
    ASSERT_EQ(own.exitCode, 0) << own.err;
    // The machine's items are listed first and marked. With two machine devices, ann's own becomes
    // device 3 and carries no mark.
    const std::string listing = List("ann");
    for (const char* shown : {"application 1 (machine)\n  ID=Monitor\n", "device 1 (machine)\n  ID=QS123\n",
                              "device 2 (machine)\n  ID=NC-7\n", "device 3\n  ID=ANN-1\n"})
        EXPECT_NE(listing.find(shown), std::string::npos) << shown << " in\n" << listing;
    // NC-7 was recorded without make, model or purchaseDate, so these appear empty, while the
    // registered value root gave shows for ann.
    EXPECT_NE(listing.find("  ID=NC-7\n  make=\n  model=\n  purchaseDate=\n  registered=Yes\n"), std::string::npos)
        << "root's registered value is the machine's";

    const std::string machineBefore = ReadFileBytes(m_inventory);
    // The child exits with 0 only if both IDs were found and saved. With the inventory's bytes
    // unchanged, ann's registration must have been stored elsewhere.
    const ProgramResult registered = AsUser("ann", {KESTRIN_REGISTER_CHILD, "Monitor", "QS123"});
    ASSERT_EQ(registered.exitCode, 0) << registered.err;
    EXPECT_EQ(ReadFileBytes(m_inventory), machineBefore) << "a user never writes the machine's inventory";
    const std::string afterAnn = List("ann");
    EXPECT_NE(afterAnn.find("  ID=Monitor\n  majorRev=5\n  minorRev=1\n  os=Linux\n  installDate=12/16/2026\n"
                            "  registered=Yes\n"),
              std::string::npos)
        << afterAnn;
    EXPECT_NE(afterAnn.find("  ID=QS123\n  make=Unit\n  model=1000\n  purchaseDate=\n  registered=Yes\n"),
              std::string::npos)
        << afterAnn;
    // Bob sees the same Monitor with registered=No, so ann's registration counts for her alone,
    // and her own device does not appear.
    const std::string bobs = List("bob");
    EXPECT_NE(bobs.find("  ID=Monitor\n  majorRev=5\n  minorRev=1\n  os=Linux\n  installDate=12/16/2026\n"
                        "  registered=No\n"),
              std::string::npos)
        << bobs;
    EXPECT_EQ(bobs.find("ANN-1"), std::string::npos) << bobs;

    // The package removes what it recorded; a user cannot.
    const ProgramResult userRemove = AsUser("ann", Kestrinreg({"/remove", "device", "ID=qs123"}));
    // The ID was recorded as QS123 and is given here as qs123. The user still has to get the
    // refusal meant for a recorded item.
    EXPECT_EQ(userRemove.exitCode, 1);
    EXPECT_NE(userRemove.err.find("the package that recorded it removes it"), std::string::npos) << userRemove.err;
    EXPECT_EQ(Lines(userRemove.err), 1u) << userRemove.err;
    EXPECT_EQ(ReadFileBytes(m_inventory), machineBefore);
    const ProgramResult packageRemove = AsRoot({"/remove", "device", "ID=QS123"});
    EXPECT_EQ(packageRemove.exitCode, 0) << packageRemove.err;
    EXPECT_EQ(List("bob").find("ID=QS123"), std::string::npos);
}

// Covers both storing and removing. Each is refused with one line, and neither run may create the
// inventory or a data folder for root.
TEST_F(MachineInventory, CustomerDetailsAreNeverTheMachines)
{
    for (const std::vector<std::string>& switches :
         {std::vector<std::string>{"/customer", "company=Acme"}, {"/remove", "customer"}}) {
        SCOPED_TRACE(switches.front());
        const ProgramResult run = AsRoot(switches);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("customer details are personal"), std::string::npos) << run.err;
        EXPECT_EQ(Lines(run.err), 1u) << run.err;
    }
    EXPECT_FALSE(std::filesystem::exists(m_inventory));
    EXPECT_FALSE(std::filesystem::exists(m_dir / "root"));
}

TEST_F(MachineInventory, ADamagedInventoryIsReportedOnceAndTheUsersOwnItemsStillWork)
{
    // No root run comes before this to create the folder, so the test makes it.
    std::filesystem::create_directories(std::filesystem::path(m_inventory).parent_path());
    std::ofstream(m_inventory) << "Not a database, though long enough to be looked at as one.\n";
    // Others can read the file, so the failure comes from its contents and not from its
    // permissions.
    std::filesystem::permissions(m_inventory, std::filesystem::perms::owner_read | std::filesystem::perms::others_read);
    // One run stores ann's device and lists it. The unreadable inventory costs one line on stderr
    // but not the exit status, and her device is number 1 because no machine items come before it.
    const ProgramResult own = AsUser("ann", Kestrinreg({"/device", "ID=ANN-1", "/list"}));
    EXPECT_EQ(own.exitCode, 0) << own.err;
    EXPECT_NE(own.out.find("device 1\n  ID=ANN-1\n"), std::string::npos) << own.out;
    EXPECT_NE(own.err.find(m_inventory), std::string::npos) << own.err;
    EXPECT_EQ(Lines(own.err), 1u) << own.err;
}

// Whatever an installer writes while a user reads, the reader neither fails nor
// waits past a moment nor sees a switch half done: every device it lists is
// complete.
TEST_F(MachineInventory, AReaderWithoutWriteAccessNeverFailsWhileRootWrites)
{
    // This device is never removed below, so every listing has to contain it.
    ASSERT_EQ(AsRoot({"/device", "ID=FIRST", "make=Unit", "model=1"}).exitCode, 0);
    constexpr std::size_t kRuns = 15;
    std::vector<std::string> switches;
    for (int k = 0; k < 40; ++k)
        switches.insert(switches.end(), {"/device", "ID=D" + std::to_string(k), "make=Unit", "model=1"});
    // Only the last writer can still be running, because a new one starts after the one before it
    // has ended.
    std::vector<std::unique_ptr<ProgramRun>> writers;
    std::size_t reads = 0;
    bool writing = true;
    while (writing) {
        if (writers.size() < kRuns && (writers.empty() || !writers.back()->Running())) {
            std::vector<std::string> mine = switches;
            // The size before the push is this run's index: the fourth run removes D3 after
            // recording it, and the fifth records it again. So the runs both add and remove while
            // the reader looks.
            mine.insert(mine.end(), {"/remove", "device", "ID=D" + std::to_string(writers.size())});
            writers.push_back(std::make_unique<ProgramRun>(Kestrinreg(mine), Environment("root")));
        }
        const std::string listing = List("bob");
        ++reads;
        EXPECT_NE(listing.find("  ID=FIRST\n  make=Unit\n  model=1\n"), std::string::npos) << listing;
        // Each device is recorded with a make, so an empty one would be a device caught between
        // its creation and its properties.
        EXPECT_EQ(listing.find("  make=\n"), std::string::npos) << "a device seen half written:\n" << listing;
        // Reading goes on until all 15 runs have been started and the last has ended.
        writing = writers.size() < kRuns || writers.back()->Running();
        // Stops at the first failure instead of repeating it on each pass. The writers already
        // started are still waited for below.
        if (HasFailure())
            break;
    }
    for (auto& writer : writers) {
        const ProgramResult result = writer->Wait();
        EXPECT_EQ(result.exitCode, 0) << result.err;
    }
    // A pass starts at most one writer, so 15 reads would happen even if each writer had ended
    // before the next look. One more read shows that some pass found a writer still running.
    EXPECT_GT(reads, kRuns);
}

}  // namespace
