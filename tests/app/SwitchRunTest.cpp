// The built kestrinreg run as an installer runs it: switches, no desktop.

#include "tests/support/ProgramRun.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Unprivileged.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The class key of the agent. One test deletes it through the hive so that the agent cannot be
// created.
constexpr char kAgentClassKey[] = "HKEY_CLASSES_ROOT\\CLSID\\{A4D7C291-5E08-4B3F-8C6A-2F19E07D3B85}";

// Runs the real program as the unprivileged user with a small environment of its own and a
// database inside the test's folder. The data folder is not created here, so tests can tell
// whether a run made it.
class SwitchRun : public testing::Test {
protected:
    void SetUp() override
    {
        // Has to be set before WriteHive, which writes this path into the hive.
        m_database = m_dir / "data/registration.db";
        WriteHive("");
        // One user's switches: as root they would record for the whole machine.
        HandToUnprivilegedUser(m_dir.path());
    }

    // The database in the test's folder; `more` is added to the hive.
    void WriteHive(const std::string& more)
    {
        // Opening the file empties it, so a later call replaces the whole hive. The extra text
        // comes last and may start a section of its own.
        std::ofstream(m_dir / "test.reg") << "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrin\\Registration]\n"
                                          << "\"Server\"=\"127.0.0.1:1\"\n\"Database\"=\"" << m_database << "\"\n"
                                          << more;
    }

    // An installer's environment: no display, no session folder, so that the
    // program's only way to succeed is to start no window system at all.
    std::vector<std::string> Environment(const std::vector<std::string>& more = {}) const
    {
        std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "HOME=" + m_dir.path(),
                                                "KESTRIN_REGISTRY=" + m_dir / "test.reg"};
        environment.insert(environment.end(), more.begin(), more.end());
        return environment;
    }

    // Returns the complete command line, including the change of user, so it can be run at once or
    // started in the background.
    std::vector<std::string> Command(const std::vector<std::string>& switches) const
    {
        std::vector<std::string> argv = {KESTRINREG};
        argv.insert(argv.end(), switches.begin(), switches.end());
        return AsUnprivilegedUser(argv);
    }

    ProgramResult Run(const std::vector<std::string>& switches, const std::vector<std::string>& environment = {})
    {
        return RunCleanProgram(Command(switches), Environment(environment));
    }

    // Goes through the program itself, so what the tests compare is what a user would see. A
    // failed run is noted but its output is still returned.
    std::string List()
    {
        const ProgramResult list = Run({"/list"});
        EXPECT_EQ(list.exitCode, 0) << list.err;
        return list.out;
    }

    const CTempFolder m_dir{"kestrin-switches"};
    std::string m_database;
};

// Counts newlines, so a last line without one is not included.
std::size_t Lines(const std::string& text)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST_F(SwitchRun, ExitStatusTellsWhetherEverySwitchWasStored)
{
    const struct {
        std::vector<std::string> switches;
        // In this table 0 means that all was stored, 1 that a switch was refused, and 2 that a
        // value came before any switch. In the last case the switches after it are not stored
        // either, as SN5 shows.
        int exitCode;
        const char* says;  // the one line on stderr, or nothing
    } cases[] = {
        {{"/device", "ID=SN1", "make=Unit", "/customer", "company=Acme"}, 0, nullptr},
        {{"-application", "ID=Monitor"}, 0, nullptr},
        {{"/bogus", "x"},
         1,
         "unknown switch \"/bogus\" (known: /application, /device, /customer, /remove, /list, /activate"},
        {{"/device", "ID=SN2", "/device", "ID=SN3", "purchaseDate=13/45/2026"}, 1, "purchaseDate=13/45/2026"},
        {{"/device", "ID=SN4", "colour=red"}, 1, "unknown property"},
        {{"stray", "/device", "ID=SN5"}, 2, "\"stray\" follows no switch"},
        // The toolkit's own options are the program's switches like any other.
        {{"-reverse"}, 1, "unknown switch \"/reverse\""},
        {{"-stylesheet", "x.qss"}, 1, "unknown switch \"/stylesheet\""},
        {{"-platform", "nowhere"}, 1, "unknown switch \"/platform\""},
        {{"-display", ":0"}, 1, "unknown switch \"/display\""},
    };
    // The rows share one database, so the listing after the loop shows what all of them together
    // left behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.switches.front());
        // A display is named on purpose: even then a run with switches must not try to use it.
        const ProgramResult run = Run(c.switches, {"DISPLAY=:97"});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(run.out, "");
        if (c.says == nullptr) {
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
            EXPECT_EQ(Lines(run.err), 1u) << run.err;
        }
    }
    const std::string listing = List();
    EXPECT_NE(listing.find("ID=SN1"), std::string::npos) << listing;
    EXPECT_NE(listing.find("ID=Monitor"), std::string::npos) << listing;
    EXPECT_NE(listing.find("ID=SN2"), std::string::npos) << "switches before the refused one are stored";
    // A switch is refused as a whole. SN3 has a valid ID and make is not required, yet the bad
    // date keeps the device from being stored, as the unknown property does for SN4.
    for (const char* refused : {"ID=SN3", "ID=SN4", "ID=SN5"})
        EXPECT_EQ(listing.find(refused), std::string::npos) << listing;
}

TEST_F(SwitchRun, AnAgentThatCannotBeCreatedHasItsOwnStatus)
{
    // A minus sign after the bracket deletes a key in a registration file, so the agent's class is
    // no longer registered.
    WriteHive(std::string("[-") + kAgentClassKey + "]\n");
    const ProgramResult run = Run({"/device", "ID=SN1"});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("registration agent cannot be created"), std::string::npos) << run.err;
    EXPECT_EQ(Lines(run.err), 1u) << run.err;
}

TEST_F(SwitchRun, EveryHelpSpellingPrintsTheSwitchesAndStoresNothing)
{
    // The last request adds a device after the help switch. Help has to win, and the missing
    // database afterwards shows that the device was not stored.
    for (const std::vector<std::string>& request :
         std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"/?"}, {"help"}, {"--help", "/device", "ID=SN1"}}) {
        SCOPED_TRACE(request.front());
        const ProgramResult run = Run(request);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // The spaces around the 4 keep it from matching a digit elsewhere in the text.
        for (const char* told : {"/application", "/device", "/customer", "/remove", "/list", "/activate", "Exit status",
                                 "  4  ", "registration.db"})
            EXPECT_NE(run.out.find(told), std::string::npos) << told << " is not in:\n" << run.out;
    }
    EXPECT_FALSE(std::filesystem::exists(m_database)) << "a help run stores nothing";
}

TEST_F(SwitchRun, TheWizardWithoutADisplaySaysSoAndFails)
{
    // No switches means the wizard, and the fixture's environment names no display.
    const ProgramResult run = Run({});
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
    EXPECT_EQ(Lines(run.err), 1u) << run.err;
}

TEST_F(SwitchRun, ListPrintsOnlyWhatIsStored)
{
    ASSERT_EQ(Run({"/device", "ID=SN1"}).exitCode, 0);
    // Without a session folder, on a desktop that is not there.
    const ProgramResult list = Run({"/list"}, {"DISPLAY=:97", "WAYLAND_DISPLAY=wayland-97"});
    EXPECT_EQ(list.exitCode, 0);
    EXPECT_EQ(list.err, "");
    // No customer was stored, yet the listing still begins with that heading.
    EXPECT_TRUE(list.out.starts_with("customer\n")) << list.out;
    EXPECT_NE(list.out.find("device 1\n  ID=SN1\n"), std::string::npos) << list.out;
}

TEST_F(SwitchRun, ReadingCreatesNothing)
{
    List();
    // The packet tool reads the same missing database and must produce its output without creating
    // one.
    const ProgramResult build = RunCleanProgram(AsUnprivilegedUser({KESTRIN_PACKET_TOOL, "build"}), Environment());
    EXPECT_EQ(build.exitCode, 0) << build.err;
    EXPECT_NE(build.out.find("<registration"), std::string::npos) << build.out;
    // Checks the folder and not just the file, since a reader could leave an empty folder behind.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "data")) << "the data folder appeared";
    // A write through the same setup does create the file, so its absence before was not due to a
    // wrong path.
    ASSERT_EQ(Run({"/device", "ID=SN1"}).exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(m_database)) << "the first write creates it";
}

// Eight programs start before any data folder exists, so they compete to create it as well as to
// write. All 400 devices must be there at the end, and no program may fail or print an error.
TEST_F(SwitchRun, RacingInstallersOnAFreshFolderLoseNothing)
{
    constexpr int kInstallers = 8;
    constexpr int kSwitches = 50;
    std::vector<std::unique_ptr<ProgramRun>> installers;
    for (int i = 0; i < kInstallers; ++i) {
        std::vector<std::string> switches;
        for (int k = 0; k < kSwitches; ++k)
            switches.insert(switches.end(),
                            {"/device", "ID=P" + std::to_string(i) + "-" + std::to_string(k), "make=Unit"});
        // Starts the program and keeps the handle without waiting. The waiting is left to the next
        // loop, as waiting here would run the installers one after another.
        installers.push_back(std::make_unique<ProgramRun>(Command(switches), Environment()));
    }
    for (auto& installer : installers) {
        const ProgramResult result = installer->Wait();
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");
    }
    const std::string listing = List();
    // Devices are numbered from 1, so a heading for device 400 shows that at least 8 * 50 are
    // listed. The loops below then look for each ID.
    EXPECT_NE(listing.find("device " + std::to_string(kInstallers * kSwitches) + "\n"), std::string::npos);
    for (int i = 0; i < kInstallers; ++i)
        for (int k = 0; k < kSwitches; ++k)
            EXPECT_NE(listing.find("  ID=P" + std::to_string(i) + "-" + std::to_string(k) + "\n"), std::string::npos)
                << i << "-" << k;
}

TEST_F(SwitchRun, ADatabaseLockedPastTheWaitFailsLoudly)
{
    // Creates the database first, so that the lock below is taken on a file the program already
    // uses.
    ASSERT_EQ(Run({"/device", "ID=SN1"}).exitCode, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_database.c_str(), &db), SQLITE_OK);
    // Holds the lock from the test's own process for the whole of the next run, so waiting cannot
    // help the program.
    ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
    const ProgramResult run = Run({"/device", "ID=SN2"});
    // The lock must be gone before List reads the database again.
    sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("database is locked"), std::string::npos) << run.err;
    EXPECT_EQ(Lines(run.err), 1u) << run.err;
    // The refused device must not turn up once the lock is released.
    EXPECT_EQ(List().find("ID=SN2"), std::string::npos);
}

}  // namespace
