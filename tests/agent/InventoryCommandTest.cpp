/*
 * Runs the agent's command-line switches, which store, update, remove and list items, and checks
 * their results, output and stored data. A command returns 0 on success and works on the database
 * at once, with no Save call. The listing goes to stdout and complaints go to stderr, so the tests
 * capture these streams and compare text; the headings, the two-space indent and the property
 * order of the listing are therefore fixed by them. Agents created after a change show that it
 * went through the database.
 */
#include "AgentFixture.h"
#include "data/CustomerFields.h"
#include "tests/support/FieldLists.h"

#include "data/LocalDate.h"
#include "platform/text/Text.h"

#include <sqlite3.h>

namespace {

using Inventory = AgentTest;

// Returns the listing as text. The result is checked after the capture has ended, because a
// failure message printed during it would land in the captured text. The upper-case name also
// shows that switches match in any case.
std::string ListStored(IRavIrezo& agent)
{
    ::testing::internal::CaptureStdout();
    const LONG result = Command(agent, u"LIST", {});
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, 0);
    return out;
}

// The listing uses the agent's own property order and spelling: company is given before FIRSTNAME,
// yet firstName=Ann comes straight after the heading.
TEST_F(Inventory, ApplicationsDevicesAndCustomerAreStoredAtOnce)
{
    {
        AgentPtr installer = CreateAgent();
        EXPECT_EQ(Command(*installer, u"application",
                          {u"ID=Monitor", u"majorRev=5", u"minorRev=1", u"os=Linux", u"installDate=12/16/2026"}),
                  0);
        EXPECT_EQ(
            Command(*installer, u"Device", {u"ID=QS123", u"make=Unit", u"model=1000", u"purchaseDate=01/02/2026"}), 0);
        EXPECT_EQ(Command(*installer, u"customer", {u"company=Acme Inc", u"FIRSTNAME=Ann"}), 0);
        // Same ID, any case: an update of the stored item; registered stays as it was.
        EXPECT_EQ(Command(*installer, u"device", {u"ID=qs123", u"registered=Yes"}), 0);
        // Changes majorRev to 6 and nothing else: the listing must still show the ID as Monitor
        // and minorRev as 1.
        EXPECT_EQ(Command(*installer, u"application", {u"id=MONITOR", u"majorRev=6"}), 0);
    }
    AgentPtr maintainer = CreateAgent();
    const std::string listing = ListStored(*maintainer);
    EXPECT_NE(listing.find("customer\n  firstName=Ann\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("  company=Acme Inc\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("application 1\n  ID=Monitor\n  majorRev=6\n  minorRev=1\n  os=Linux\n"
                           "  installDate=12/16/2026\n  registered=No\n"),
              std::string::npos)
        << listing;
    EXPECT_NE(listing.find("device 1\n  ID=QS123\n  make=Unit\n  model=1000\n  purchaseDate=01/02/2026\n"
                           "  registered=Yes\n"),
              std::string::npos)
        << listing;
    // A second heading would mean that an ID in other case had created a new item instead of
    // updating the stored one.
    EXPECT_EQ(listing.find("application 2"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("device 2"), std::string::npos) << listing;

    // Remove takes the kind first and then the ID, which matches in any case; the customer is a
    // single record and needs no ID.
    EXPECT_EQ(Command(*maintainer, u"remove", {u"device", u"ID=QS123"}), 0);
    EXPECT_EQ(Command(*maintainer, u"remove", {u"application", u"ID=monitor"}), 0);
    EXPECT_EQ(Command(*maintainer, u"remove", {u"customer"}), 0);
    // With everything removed, the customer section remains with its fields blank, and no
    // application or device heading is left.
    EXPECT_EQ(ListStored(*maintainer), "customer\n" + EachName(kCustomerRecordOrder, "  ", "=\n"));
}

// The first count makes the agent read its still empty data. Without it, the test would not show
// that a command also updates an agent that has already loaded.
TEST_F(Inventory, CommandReachesAnAgentThatAlreadyLoaded)
{
    AgentPtr agent = CreateAgent();
    ASSERT_EQ(agent->GetApplicationCount(), 0);
    ASSERT_EQ(Command(*agent, u"application", {u"ID=Monitor"}), 0);
    EXPECT_EQ(agent->GetApplicationCount(), 1);
}

// A rejected command returns nonzero, writes one line to stderr that names the switch and the
// faulty value, and stores nothing, not even its valid parts: firstName=Ann is dropped because
// serial=1 follows it.
TEST_F(Inventory, BadCommandsSayWhichValueAndStoreNothing)
{
    AgentPtr agent = CreateAgent();
    ASSERT_EQ(Command(*agent, u"device", {u"ID=KEEP"}), 0);
    // Taken with one device stored, so the comparison at the end detects lost or altered data as
    // well as additions.
    const std::string before = ListStored(*agent);
    struct Case {
        std::u16string name;
        std::vector<std::u16string> values;
        const char* mentions;
    };
    const Case cases[] = {
        {u"frobnicate", {u"x=1"}, "\"/frobnicate\""},
        {u"application", {u"majorRev=5"}, "no ID"},
        {u"application", {u"ID=Monitor", u"majorRev"}, "\"majorRev\""},
        {u"application", {u"ID=Monitor", u"=5"}, "\"=5\""},
        {u"application", {u"ID=Monitor", u"colour=red"}, "unknown property \"colour=red\""},
        {u"device", {u"ID=  "}, "\"ID=  \""},
        {u"device", {u"ID=N1", u"registered=maybe"}, "\"registered=maybe\""},
        {u"device", {u"ID=N1", u"make=a\nb"}, "control characters"},
        {u"device", {u"ID=N1", u"make=a", u"MAKE=b"}, "given twice \"MAKE=b\""},
        {u"customer", {}, "nothing"},
        {u"customer", {u"firstName=Ann", u"serial=1"}, "\"serial=1\""},
        {u"remove", {u"device", u"ID=NOPE"}, "\"ID=NOPE\""},
        {u"remove", {u"gadget", u"ID=KEEP"}, "\"gadget ID=KEEP\""},
        {u"remove", {}, "expected application"},
        {u"list", {u"all"}, "\"all\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mentions);
        ::testing::internal::CaptureStderr();
        EXPECT_NE(Command(*agent, c.name, c.values), 0);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.mentions), std::string::npos) << err;
        // Known switches must appear with their slash, such as /device. For the unknown one, the
        // quoted form with the slash is already required by its mentions text.
        EXPECT_NE(err.find(c.name == u"frobnicate" ? "frobnicate" : "/" + std::string(c.name.begin(), c.name.end())),
                  std::string::npos)
            << err;
        // The first newline must also be the last character. An empty text would pass, as npos
        // equals 0 - 1, but the search for mentions has failed by then.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    }
    EXPECT_EQ(ListStored(*agent), before);
}

// Dates need the exact form MM/DD/YYYY and must exist in the calendar: 02/29/2024 passes,
// 02/29/2023 does not. A future date is refused for a purchase but accepted for an installation.
TEST_F(Inventory, DatesMustBeRealAndAPurchaseNotLaterThanToday)
{
    const LocalDate today = Today();
    const std::u16string todayText =
        FormatDecimal(today.month, 2) + u"/" + FormatDecimal(today.day, 2) + u"/" + FormatDecimal(today.year, 4);
    // Picks a date after today that surely exists: 10/31 leads to 11/01, and in December it is
    // January 15 of the next year. Merely raising the month could give a day such as 11/31.
    const LocalDate next =
        today.month == 12 ? LocalDate{today.year + 1, 1, 15} : LocalDate{today.year, today.month + 1, 1};
    const std::u16string nextMonth =
        FormatDecimal(next.month, 2) + u"/" + FormatDecimal(next.day, 2) + u"/" + FormatDecimal(next.year, 4);
    struct Case {
        std::u16string value;
        bool purchaseAccepted;
        bool installAccepted;
    };
    const Case cases[] = {
        {u"02/29/2024", true, true},    {todayText, true, true},       {u"12/31/1999", true, true},
        {nextMonth, false, true},       {u"02/29/2023", false, false}, {u"02/30/2026", false, false},
        {u"04/31/2026", false, false},  {u"13/45/2026", false, false}, {u"00/10/2026", false, false},
        {u"01/00/2026", false, false},  {u"01/02/0000", false, false}, {u"1/2/2026", false, false},
        {u"01/02/26", false, false},    {u"01-02-2026", false, false}, {u" 01/02/2026", false, false},
        {u"01/02/2026x", false, false}, {u"", false, false},
    };
    AgentPtr agent = CreateAgent();
    for (const Case& c : cases) {
        SCOPED_TRACE(ToUtf8(c.value));
        ::testing::internal::CaptureStderr();
        // The date is part of the ID, so each case creates items of its own rather than updating
        // those of an earlier case.
        const LONG purchase = Command(*agent, u"device", {u"ID=D" + c.value, u"purchaseDate=" + c.value});
        const LONG install = Command(*agent, u"application", {u"ID=A" + c.value, u"installDate=" + c.value});
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(purchase == 0, c.purchaseAccepted) << err;
        EXPECT_EQ(install == 0, c.installAccepted) << err;
        if (!c.purchaseAccepted) {
            EXPECT_NE(err.find("purchaseDate must be a real date MM/DD/YYYY, not after today"), std::string::npos)
                << err;
        }
    }
    const std::string listing = ListStored(*agent);
    EXPECT_NE(listing.find("purchaseDate=02/29/2024\n"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("purchaseDate=02/30/2026"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("installDate=13/45/2026"), std::string::npos) << listing;
}

// Commands refuse control characters, so the device is first stored normally and its make is then
// overwritten through SQLite directly. The listing must show such characters as visible escapes,
// since raw ones could change how a terminal displays the text.
TEST_F(Inventory, ListShowsControlCharactersEscaped)
{
    // Another program may have written anything into the database.
    {
        AgentPtr agent = CreateAgent();
        ASSERT_EQ(Command(*agent, u"device", {u"ID=SN1"}), 0);
    }
    constexpr char16_t kHostile[] = u"a\x1B[2Jb\u009B31mc\u202Ed\u2066e\u2028f\0g\x7Fh";
    // The text holds a NUL in the middle, so the length is passed explicitly; the - 1 drops just
    // the terminator. A constructor given the pointer alone would stop at the NUL.
    const std::u16string hostile(kHostile, std::size(kHostile) - 1);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(m_database.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* update = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE device SET make = ?1;", -1, &update, nullptr), SQLITE_OK);
    // SQLite takes the length in bytes here, hence two per char16_t.
    sqlite3_bind_text16(update, 1, hostile.data(), static_cast<int>(hostile.size() * 2), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
    sqlite3_finalize(update);
    sqlite3_close(db);

    AgentPtr agent = CreateAgent();
    const std::string listing = ListStored(*agent);
    EXPECT_NE(listing.find("  make=a\\x1B[2Jb\\x9B31mc\\u{202E}d\\u{2066}e\\u{2028}f\\x00g\\x7Fh\n"), std::string::npos)
        << listing;
    // These are the UTF-8 bytes of the same characters; U+009B, for example, is C2 9B. NUL is
    // absent because as a C string it would be an empty search text, which is found everywhere.
    for (const char* raw : {"\x1B", "\xC2\x9B", "\xE2\x80\xAE", "\xE2\x81\xA6", "\xE2\x80\xA8", "\x7F"})
        EXPECT_EQ(listing.find(raw), std::string::npos) << listing;
}

// SQL fragments in an ID or a model must be stored as plain text. The second device and the count
// of 2 show that the table outlived the first command.
TEST_F(Inventory, ValuesAreDataNeverSql)
{
    AgentPtr agent = CreateAgent();
    const std::u16string hostile = u"x'); DROP TABLE device; --";
    ASSERT_EQ(Command(*agent, u"device", {u"ID=" + hostile, u"model=\"; DELETE FROM customer"}), 0);
    ASSERT_EQ(Command(*agent, u"device", {u"ID=second"}), 0);
    ASSERT_EQ(agent->GetDeviceCount(), 2);
    OwnedList device{{u"ID", u""}, {u"model", u""}};
    EXPECT_NE(agent->GetDevice(&device.list, 0), 0);
    EXPECT_EQ(device.Value(0u), hostile);
    EXPECT_EQ(device.Value(1u), u"\"; DELETE FROM customer");
}

}  // namespace
