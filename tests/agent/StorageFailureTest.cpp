/*
 * Drives the agent against storage it cannot use and checks that it reports the trouble on stderr
 * while the files keep their bytes. Most tests put something unusable at the database's path, make
 * agent calls, and compare the file with a copy taken beforehand. The last test instead gives a
 * "Database" setting that is no path, and there saving has to succeed at the default location.
 * Stderr is captured around the agent's calls, so a test can check both the wording and that a
 * single line was written.
 */
#include "AgentFixture.h"

#include <sqlite3.h>

#include <sys/stat.h>

namespace {

using StorageFailure = AgentTest;

// Builds a valid SQLite file with a table of its own, so opening it succeeds and only its contents
// show that it belongs to another program. A failed ASSERT here returns from this helper only, and
// the calling test carries on.
void MakeForeignDatabase(const std::string& path)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE photos (name TEXT); INSERT INTO photos VALUES ('cat');", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// Every call fails, one line on stderr says why, and the file stays as it was.
void ExpectEveryCallFails(IRavIrezo& agent)
{
    // The same list serves as input to the setters and as the target of the getters. Its values
    // start as "kept", so the last check shows that a failed getter wrote nothing over firstName.
    OwnedList list{{u"firstName", u"kept"}, {u"ID", u"kept"}, {u"registered", u"kept"}};
    EXPECT_EQ(agent.LoadCustomer(), 0);
    EXPECT_EQ(agent.GetCustomer(&list.list), 0);
    EXPECT_EQ(agent.SetCustomer(&list.list), 0);
    EXPECT_EQ(agent.SaveCustomer(), 0);
    EXPECT_EQ(agent.LoadApplications(), 0);
    EXPECT_EQ(agent.GetApplicationCount(), 0);
    EXPECT_EQ(agent.GetApplication(&list.list, 0), 0);
    EXPECT_EQ(agent.SaveApplications(), 0);
    EXPECT_EQ(agent.LoadDevices(), 0);
    EXPECT_EQ(agent.GetDeviceCount(), 0);
    EXPECT_EQ(agent.AddDevice(u"SN1", &list.list), 0);
    EXPECT_EQ(agent.SetDevice(&list.list, 0), 0);
    EXPECT_EQ(agent.SaveDevices(), 0);
    // Command reports success as 0, the reverse of the calls above, so failure here is any other
    // value.
    EXPECT_NE(Command(agent, u"device", {u"ID=SN1"}), 0);
    EXPECT_EQ(list.Value(0u), u"kept");
}

TEST_F(StorageFailure, UnusableDatabaseFailsEveryCallAndIsLeftAlone)
{
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        // A fragment that the one error line has to contain, next to the path of the database.
        const char* says;
    };
    const Case cases[] = {
        {"not a database",
         [](const std::string& p) {
             std::ofstream(p) << "These are my notes, not a database.\n"
                                 "Please keep them safe, sixteen bytes+.";
         },
         "not a database"},
        {"another program's database", MakeForeignDatabase, "not a registration database"},
        {"a folder in its place", [](const std::string& p) { std::filesystem::create_directory(p); }, "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case left a file or a folder at the database's path, so the data folder is
        // rebuilt empty for each case.
        std::filesystem::remove_all(m_dir / "data");
        std::filesystem::create_directory(m_dir / "data");
        c.make(m_database);
        // The folder case has no bytes to read. Its copy stays empty, which makes the comparison
        // further down skip it.
        const std::string before = std::filesystem::is_regular_file(m_database) ? ReadFileBytes(m_database) : "";

        AgentPtr agent = CreateAgent();
        ASSERT_TRUE(agent);
        ::testing::internal::CaptureStderr();
        ExpectEveryCallFails(*agent);
        // The second round repeats all fourteen calls on the same agent. The capture spans both
        // rounds, so the check for one line also shows that later calls do not report the failure
        // again.
        ExpectEveryCallFails(*agent);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(m_database), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        // The first newline has to be the last character, which means one complete line. Empty
        // output would pass as well, since find gives npos and 0 - 1 wraps to the same value, so
        // the two checks above are needed to rule it out.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one message: " << err;

        if (!before.empty()) {
            EXPECT_EQ(ReadFileBytes(m_database), before);
        }
        // SQLite keeps its rollback journal beside the database under this suffix. None may be
        // left next to a file that was not to be written.
        EXPECT_FALSE(std::filesystem::exists(m_database + "-journal"));
    }
}

TEST_F(StorageFailure, DamagedPageIsCaughtBeforeAnyWrite)
{
    {
        AgentPtr agent = CreateAgent();
        for (int i = 0; i < 40; ++i) {
            // Each ID is over 300 characters long, so 40 devices carry more than 12,000 characters
            // and their rows spread over several pages.
            const std::string id = "ID=SN" + std::to_string(i) + std::string(300, 'x');
            ASSERT_EQ(Command(*agent, u"device", {std::u16string(id.begin(), id.end())}), 0);
        }
    }
    // Scribble over a whole page of device rows; the header stays intact.
    constexpr std::size_t kPage = 4096;
    std::string bytes = ReadFileBytes(m_database);
    // The file must be longer than 28,672 bytes, so that the page overwritten next lies well
    // inside it.
    ASSERT_GT(bytes.size(), 7 * kPage);
    // Overwrites bytes 20,480 to 24,575, the sixth page of the file.
    for (std::size_t i = 5 * kPage; i < 6 * kPage; ++i)
        bytes[i] = static_cast<char>(0xA5);
    std::ofstream(m_database, std::ios::binary | std::ios::trunc) << bytes;

    AgentPtr agent = CreateAgent();
    ::testing::internal::CaptureStderr();
    ExpectEveryCallFails(*agent);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(m_database), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one message: " << err;
    // The comparison is with the damaged bytes, so an attempt at repair would fail the test too.
    EXPECT_EQ(ReadFileBytes(m_database), bytes);
}

TEST_F(StorageFailure, AFileThatIsNotOursKeepsItsMode)
{
    const std::string elsewhere = m_dir / "someone-elses-notes";
    for (const bool throughLink : {false, true}) {
        SCOPED_TRACE(throughLink ? "through a symbolic link" : "in the database's place");
        std::filesystem::remove_all(m_dir / "data");
        std::filesystem::create_directory(m_dir / "data");
        // In the first pass the notes lie at the database's path. In the second they lie outside
        // the data folder and only a link stands at that path, so the checks on mode and bytes
        // look at the link's target.
        const std::string file = throughLink ? elsewhere : m_database;
        std::ofstream(file) << "These are my notes, not a database. Sixteen bytes and more.\n";
        // Sets the mode explicitly, since the one a new file gets depends on the umask.
        ASSERT_EQ(chmod(file.c_str(), 0644), 0);
        if (throughLink)
            std::filesystem::create_symlink(elsewhere, m_database);
        const std::string before = ReadFileBytes(file);

        AgentPtr agent = CreateAgent();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(agent->LoadCustomer(), 0);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("left as it is"), std::string::npos) << err;

        struct stat info {};
        ASSERT_EQ(stat(file.c_str(), &info), 0);
        // The mask drops the file type bits that st_mode also holds and leaves the permission bits
        // to compare.
        EXPECT_EQ(info.st_mode & 07777, 0644u);
        EXPECT_EQ(ReadFileBytes(file), before);
    }
}

TEST_F(StorageFailure, ADatabaseSettingThatIsNoPathIsReportedAndTheDefaultUsed)
{
    // The path that the last case's text would give if it were cut at its NUL. Nothing may be
    // created there.
    const std::string cut = m_dir / "cut";
    const struct {
        const char* what;
        // A std::string, unlike its neighbours, because one value contains a NUL at which a C
        // string would end.
        std::string value;
        const char* says;
    } cases[] = {
        {"dword", "dword:00000001", "a dword"},
        {"binary", "hex:2f,00,74,00", "binary"},
        {"expandable", "hex(2):2f,00,74,00,00,00", "an expandable string"},
        {"NUL in the text", "\"" + cut + std::string(1, '\0') + "/elsewhere.db\"", "a text holding a NUL"},
    };
    const std::string defaultPath = m_dir / "xdg/kestrin/registration.db";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the default database of the previous case, so that its existence at the end is
        // this case's doing.
        std::filesystem::remove_all(m_dir / "xdg");
        const std::string hive = m_dir / "setting.reg";
        std::ofstream(hive, std::ios::binary) << "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrin\\Registration]\n"
                                              << "\"Database\"=" << c.value << "\n";
        // Joins the build's hive and this case's hive with a colon. It is set before the agent is
        // created, and the last argument replaces the value of the previous case.
        setenv("KESTRIN_REGISTRY", (std::string(KESTRIN_BUILD_HIVE) + ":" + hive).c_str(), 1);

        ::testing::internal::CaptureStderr();
        // Created after the capture starts, so the message is caught whether it comes at creation
        // or at a later call.
        AgentPtr agent = CreateAgent();
        ASSERT_TRUE(agent);
        OwnedList customer{{u"city", u"Springfield"}};
        // Here the calls must succeed: the bad setting costs one line on stderr and the data goes
        // to the default path.
        EXPECT_EQ(agent->SetCustomer(&customer.list), 1);
        EXPECT_EQ(agent->SaveCustomer(), 1);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("\"Database\" setting is "), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
        EXPECT_TRUE(std::filesystem::exists(defaultPath));
        EXPECT_FALSE(std::filesystem::exists(cut));
    }
}

}  // namespace
