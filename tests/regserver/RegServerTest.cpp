/*
 * Tests the registration server from outside: packets go in over HTTP, and the results are read
 * from the response, from the SQLite file and from the list command's output. The fixture gives a
 * test a fresh folder, a running server and a client, and its TearDown also checks that the server
 * stops cleanly. Tests open the same database file beside the server, to look at rows or to plant
 * triggers that make a store fail. The tests outside the fixture need a database in a certain
 * state, or none, before the program starts.
 */
#include "packet/PacketEncoder.h"
#include "tests/regserver/ServerProcess.h"
#include "tests/regserver/WizardPackets.h"
#include "tests/support/TestFiles.h"

#include <httplib.h>
#include <sqlite3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include <csignal>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr const char* kPath = "/prodreg/kestrinregresp.cfm";

using Rows = std::vector<std::vector<std::string>>;

// SetUp must have succeeded before a test uses Execute: the triggers planted by some tests need
// the server's tables, which therefore have to exist by the time port() is known.
class RegServerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A request the server refuses half-way must fail the write, not end the test run.
        signal(SIGPIPE, SIG_IGN);
        m_server = std::make_unique<CServerProcess>(Database());
        ASSERT_NE(m_server->port(), 0) << "the server did not start";
        m_client = std::make_unique<httplib::Client>("127.0.0.1", m_server->port());
    }

    // The client goes first, so that no connection of its own is open when the server is asked to
    // stop. The pointer is tested because TearDown also runs after a SetUp that failed.
    void TearDown() override
    {
        m_client.reset();
        if (m_server) {
            ExpectStoppedCleanly(*m_server);
            EXPECT_NE(m_server->output().find("stopped"), std::string::npos) << m_server->output();
        }
    }

    std::string Database() const { return m_dir / "registrations.db"; }

    // Writes over a connection of its own while the server runs. The result of the statement is
    // checked with EXPECT, so the connection is closed after a failure too.
    void Execute(const std::string& sql) const
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Database().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    // Opened read-only, so a query cannot create or change the file. Failures are reported with
    // EXPECT, as ASSERT does not work in a function that returns a value; after a failed prepare
    // the statement is null, stepping it yields no row, and the caller gets an empty result.
    Rows Query(const std::string& sql) const
    {
        Rows rows;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(Database().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                // Reading as a blob keeps the bytes as stored, zero bytes included, and turns a
                // number such as a count into its decimal text. SQLite gives a null pointer for
                // NULL and for an empty blob; both become an empty string of length 0.
                const auto* data = static_cast<const char*>(sqlite3_column_blob(statement, column));
                row.emplace_back(data ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return rows;
    }

    // One string in the order registrations/customer fields/items/item fields. The filled packet
    // alone gives 1/6/2/7: one registration, six customer fields, one application and one device,
    // and their 4 + 3 fields.
    std::string StoredCounts() const
    {
        return Query(
                   "SELECT (SELECT count(*) FROM registrations) || '/' || (SELECT count(*) FROM customer_fields)"
                   " || '/' || (SELECT count(*) FROM items) || '/' || (SELECT count(*) FROM item_fields)")
            .at(0)
            .at(0);
    }

    // What the wizard's packet of FillAgent must leave in the database, for registration id.
    void ExpectStored(long long id, const WizardPacket& sent) const
    {
        // Can be put in front of the joins below without a table name, because item_fields has no
        // registration_id column of its own.
        const std::string where = " WHERE registration_id = " + std::to_string(id);
        EXPECT_EQ(Query("SELECT document FROM registrations WHERE id = " + std::to_string(id)), Rows{{sent.document}});
        EXPECT_EQ(Query("SELECT name, value FROM customer_fields" + where + " ORDER BY position"),
                  FilledCustomerFields());
        // Positions count separately for each kind, so both the first application and the first
        // device have position 0. Looking at these alone lets the same check serve a packet with
        // 200 devices.
        EXPECT_EQ(Query("SELECT kind, id FROM items" + where + " AND position = 0 ORDER BY kind"),
                  (Rows{{"application", "Monitor"}, {"device", "SN0-x"}}));
        // Has no condition on the position, unlike the device query: it expects a single
        // application in the packet.
        EXPECT_EQ(Query("SELECT f.name, f.value FROM item_fields f JOIN items i ON f.item_row = i.row" + where +
                        " AND i.kind = 'application' ORDER BY f.position"),
                  (Rows{{"majorRev", "5"}, {"minorRev", "1"}, {"os", "Linux"}, {"installDate", "12/16/2026"}}));
        EXPECT_EQ(Query("SELECT f.name, f.value FROM item_fields f JOIN items i ON f.item_row = i.row" + where +
                        " AND i.kind = 'device' AND i.position = 0 ORDER BY f.position"),
                  (Rows{{"make", "Kestrin"}, {"model", "K-100"}, {"purchaseDate", "12/01/2026"}}));
    }

    // Declared first and so destroyed last: the folder with the database outlives the client and
    // the server.
    const CTempFolder m_dir{"regserver-test"};
    std::unique_ptr<CServerProcess> m_server;
    std::unique_ptr<httplib::Client> m_client;
};

TEST_F(RegServerTest, GetOfTheWizardsPacketStoresTheDocumentsValues)
{
    const WizardPacket sent = BuildFilledPacket();
    // Guards the test's own input: without this character in the packet, the request would say
    // nothing about how the server decodes value 62.
    ASSERT_NE(sent.packet.find(']'), std::string::npos) << "the packet should exercise value 62";

    const auto response = m_client->Get(std::string(kPath) + "?PACKET=" + sent.packet);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200) << response->body;
    EXPECT_EQ(response->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(response->body.find("Thank you, Zo\xC3\xAB Sample."), std::string::npos) << response->body;
    // The T between date and time is enough to tell a timestamp in ISO form; the time itself
    // differs from run to run.
    EXPECT_NE(Query("SELECT received FROM registrations").at(0).at(0).find('T'), std::string::npos);
    EXPECT_EQ(StoredCounts(), "1/6/2/7");
    ExpectStored(1, sent);
}

TEST_F(RegServerTest, PostStoresTheSameWhateverTheBodysForm)
{
    const WizardPacket sent = BuildFilledPacket();
    const WizardPacket large = BuildFilledPacket(200);
    // Makes sure that the last case below really is a large one, should the packet builder change.
    ASSERT_GT(large.packet.size(), 20000u);

    // Each form decodes to the same document, which is therefore stored once, under one number.
    struct Body {
        const char* what;
        std::string body;
        const char* contentType;
        // The number expected in the answer. It depends on the order of the cases: the first one
        // stores registration 1, the next two repeat its document, and the large one becomes 2.
        long long number;
    };
    // The second case also carries a submit field, which the server has to pass over.
    const std::vector<Body> bodies = {
        {"raw, as browser automation posts it", "PACKET=" + sent.packet, "application/x-www-form-urlencoded", 1},
        {"percent-encoded, as an HTML form posts it", "PACKET=" + PercentEncode(sent.packet) + "&submit=Send",
         "application/x-www-form-urlencoded", 1},
        {"without a form content type", "PACKET=" + sent.packet, "text/plain", 1},
        {"larger than a form the HTTP library would parse itself", "PACKET=" + large.packet,
         "application/x-www-form-urlencoded", 2},
    };
    for (const Body& body : bodies) {
        SCOPED_TRACE(body.what);
        const auto response = m_client->Post(kPath, body.body, body.contentType);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, 200) << response->body;
        EXPECT_EQ(NumberOf(response->body), body.number);
    }
    EXPECT_EQ(Query("SELECT count(*) FROM registrations"), Rows{{"2"}});
    ExpectStored(1, sent);
    ExpectStored(2, large);
    // ExpectStored looks at the first device only, so the other 199 are accounted for here.
    EXPECT_EQ(Query("SELECT count(*) FROM items WHERE registration_id = 2 AND kind = 'device'"), Rows{{"200"}});
}

// One request and the refusal it must get. The body is used for POST alone, and message has to
// occur somewhere in the response, not equal it.
struct BadRequest {
    const char* what;
    const char* method;
    std::string target;  // path and query
    std::string body;
    int status;
    const char* message;
};

// Leaves the packet without percent escapes. The document need not be valid, which is how the
// malformed ones reach the server's XML checks.
std::string PacketOf(const std::string& document)
{
    return "PACKET=" + EncodePacketBytes(document);
}

// Leaves the registration element open: the caller adds the sections and the closing tag.
const std::string kRoot = "<?xml version=\"1.0\"?><registration type=\"agent\" version=\"1.0\">";
// Three empty sections are enough for a registration to be accepted, so a case built on them fails
// for the one thing it changes.
const std::string kSections = "<customer></customer><applicationList></applicationList><deviceList></deviceList>";
const std::string kQuery = std::string(kPath) + "?";

// A case is meant to pass the checks that come before the one it names. Pj4+ has four characters,
// so its length is right and the + alone is wrong; YQ==YWJj has eight, so just the place of the
// padding is at fault. The lower-case packet field shows that the name is matched with its case.
std::vector<BadRequest> BadRequests()
{
    // The two size cases lie on either side of the limit. PACKET= takes 7 bytes, so 1048576 - 6
    // letters make a body of 1048577 bytes, one too many, and 1048576 - 7 make exactly 1 MiB. That
    // one is read, and its value of 1048569 characters leaves 1 when divided by 4, hence the 400.
    return {
        {"character outside the alphabet", "GET", kQuery + "PACKET=Pj4+", "", 400, "not in the packet alphabet"},
        {"length not a multiple of 4", "GET", kQuery + "PACKET=Pj4", "", 400, "not a multiple of 4"},
        {"padding in the middle", "POST", kPath, "PACKET=YQ==YWJj", 400, "padding"},
        {"malformed percent escape", "GET", kQuery + "PACKET=YQ%3", "", 400, "malformed percent escape"},
        {"malformed XML", "POST", kPath, PacketOf(kRoot + "<customer></registration>"), 400,
         "Bad registration document: mismatched tag"},
        {"wrong root", "GET",
         kQuery + PacketOf("<?xml version=\"1.0\"?><order type=\"agent\" version=\"1.0\">" + kSections + "</order>"),
         "", 400, "the root element is <order>"},
        {"wrong type", "GET",
         kQuery + PacketOf("<registration type=\"user\" version=\"1.0\">" + kSections + "</registration>"), "", 400,
         "not \"agent\""},
        {"missing section", "POST", kPath, PacketOf(kRoot + "<customer></customer></registration>"), 400,
         "has no <applicationList>"},
        {"no packet field", "GET", kQuery + "packet=YWJj", "", 400, "no PACKET field"},
        {"two packet fields", "POST", kPath, PacketOf(kRoot + kSections + "</registration>") + "&PACKET=YWJj", 400,
         "more than one PACKET field"},
        {"body over 1 MiB", "POST", kPath, "PACKET=" + std::string(1024 * 1024 - 6, 'A'), 413, "limit is 1 MiB"},
        {"body of 1 MiB is read, and refused for its content", "POST", kPath,
         "PACKET=" + std::string(1024 * 1024 - 7, 'A'), 400, "not a multiple of 4"},
        {"another path", "GET", "/prodreg/other.cfm?PACKET=YWJj", "", 404, "Not found"},
        {"the dot of the path is literal", "GET", "/prodreg/kestrinregrespXcfm?PACKET=YWJj", "", 404, "Not found"},
        {"no files are served", "GET", "/etc/passwd", "", 404, "Not found"},
    };
}

TEST_F(RegServerTest, BadRequestsGetTheirStatusAndStoreNothing)
{
    for (const BadRequest& request : BadRequests()) {
        SCOPED_TRACE(request.what);
        // A client per case, so that a connection closed after one refusal, such as that of the
        // oversized body, has no effect on the next case.
        httplib::Client client("127.0.0.1", m_server->port());
        const auto response = std::string(request.method) == "GET"
                                  ? client.Get(request.target)
                                  : client.Post(request.target, request.body, "application/x-www-form-urlencoded");
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, request.status);
        EXPECT_EQ(response->get_header_value("Content-Type"), "text/plain; charset=utf-8");
        EXPECT_NE(response->body.find(request.message), std::string::npos) << response->body;
    }
    // Checked once for the whole table: a row left by any of the cases would show here.
    EXPECT_EQ(StoredCounts(), "0/0/0/0");
}

// A chunked body announces no length, so the server can notice the excess only while reading. The
// body has no PACKET field either; 413 instead of 400 shows that the size is judged first.
TEST_F(RegServerTest, ChunkedBodyOverTheLimitIsRefused)
{
    const std::string chunk(64 * 1024, 'A');
    std::size_t sent = 0;
    const auto response = m_client->Post(
        kPath,
        [&](std::size_t, httplib::DataSink& sink) {
            // The test comes before the addition, so 17 chunks are offered: the last is written
            // when sent is exactly 1048576, which makes 1114112 bytes in all. The call after that
            // ends the body.
            if (sent > 1024 * 1024)
                sink.done();
            else
                sink.write(chunk.data(), chunk.size());
            sent += chunk.size();
            return true;
        },
        "application/x-www-form-urlencoded");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 413);
    EXPECT_EQ(StoredCounts(), "0/0/0/0");
}

TEST_F(RegServerTest, AFailedStoreLeavesNoPartOfTheRegistration)
{
    // The device fields go in last, after the registration, customer and item rows.
    Execute(
        "CREATE TRIGGER full BEFORE INSERT ON item_fields WHEN NEW.name = 'purchaseDate' "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END");

    const auto response =
        m_client->Post(kPath, "PACKET=" + BuildFilledPacket().packet, "application/x-www-form-urlencoded");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 500);
    EXPECT_NE(response->body.find("could not be stored"), std::string::npos) << response->body;
    // When the trigger aborts, rows have already gone into all four tables. Zeros everywhere show
    // that they were rolled back together.
    EXPECT_EQ(StoredCounts(), "0/0/0/0");

    // The failure is over with its request.
    const auto next =
        m_client->Post(kPath, PacketOf(kRoot + kSections + "</registration>"), "application/x-www-form-urlencoded");
    ASSERT_TRUE(next);
    EXPECT_EQ(next->status, 200) << next->body;
    // The trigger is still there, but a document with empty sections has no item fields to set it
    // off. It leaves one row in registrations and none elsewhere.
    EXPECT_EQ(StoredCounts(), "1/0/0/0");
}

TEST_F(RegServerTest, ThankYouPageEscapesHostileValues)
{
    // Reaches the server unescaped inside CDATA, while the device ID below uses entities. Both
    // ways give the server the same kind of raw markup once the XML is parsed.
    const std::string hostile = "<script>alert(\"x\")</script>";
    const std::string document = kRoot + "<customer><firstName><![CDATA[" + hostile +
                                 "]]></firstName></customer><applicationList></applicationList><deviceList>"
                                 "<device ID=\"&lt;img src=x onerror=alert(1)&gt;\"><model>'&amp;'</model></device>"
                                 "</deviceList></registration>";
    const auto response = m_client->Post(kPath, PacketOf(document), "application/x-www-form-urlencoded");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 200) << response->body;
    // Two kinds of check belong together: the raw tags must be absent, and the escaped text must
    // be present, or a page that simply dropped the values would pass.
    EXPECT_EQ(response->body.find("<script>"), std::string::npos) << response->body;
    EXPECT_EQ(response->body.find("<img"), std::string::npos) << response->body;
    EXPECT_NE(response->body.find("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(response->body.find("&lt;img src=x onerror=alert(1)&gt;; model: &#39;&amp;&#39;"), std::string::npos);
    // Stored as sent: escaping belongs to the page, not to the data.
    EXPECT_EQ(Query("SELECT value FROM customer_fields"), Rows{{hostile}});
    EXPECT_EQ(Query("SELECT id FROM items"), Rows{{"<img src=x onerror=alert(1)>"}});
}

TEST_F(RegServerTest, ListPrintsTheStoredRegistrations)
{
    const auto response = m_client->Get(std::string(kPath) + "?PACKET=" + BuildFilledPacket().packet);
    ASSERT_TRUE(response);
    ASSERT_EQ(response->status, 200);

    // Reads the database while the server still has it open, so list has to work beside a running
    // server.
    const ToolRun run = RunRegServer({"list", "--db", Database()});
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(run.output.rfind("registration 1, received ", 0), 0u) << run.output;
    // The comment line expects a backslash and an n, not a line break: a value with several lines
    // is printed on one.
    for (const char* line : {"\n  customer\n    firstName: Zo\xC3\xAB\n", "    comment: line one;\\nline two\n",
                             "\n  application Monitor\n    majorRev: 5\n", "\n  device SN0-x\n    make: Kestrin\n"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line << " in\n" << run.output;
}

TEST_F(RegServerTest, TheSameDocumentWithinADayIsAnsweredWithTheFirstNumberAndStoredOnce)
{
    const WizardPacket sent = BuildFilledPacket();
    CRecordingAgent otherCustomer;
    FillAgent(otherCustomer);
    // One customer field differs and the rest of the document stays equal, so the second number
    // can come from the customer alone.
    otherCustomer.customer[1].second = u"Other";
    const WizardPacket other = BuildWizardPacket(otherCustomer);

    // Gives 0 when no answer came, which matches none of the numbers expected below.
    const auto send = [this](const WizardPacket& packet) {
        const auto response = m_client->Post(kPath, "PACKET=" + packet.packet, "application/x-www-form-urlencoded");
        EXPECT_TRUE(response && response->status == 200);
        return response ? NumberOf(response->body) : 0;
    };
    // The first copy goes by GET and the later ones by POST: the request method plays no part in
    // recognising a document.
    const auto reloaded = m_client->Get(std::string(kPath) + "?PACKET=" + sent.packet);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(NumberOf(reloaded->body), 1);
    EXPECT_EQ(send(sent), 1) << "a reload";
    EXPECT_EQ(send(other), 2) << "equal devices and applications, another customer";
    // Another registration has come in between, so the server must look further back than the
    // latest one.
    EXPECT_EQ(send(sent), 1);
    EXPECT_EQ(Query("SELECT count(*) FROM registrations"), Rows{{"2"}});

    // A day later the same document is a registration of its own again.
    Execute("UPDATE registrations SET received = strftime('%Y-%m-%dT%H:%M:%SZ', 'now', '-1 day', '-1 minute')");
    // The update moved all rows to one minute more than a day ago, just outside the period. The
    // document therefore gets number 3, and the repetition after it must find 3 and not the old 1.
    EXPECT_EQ(send(sent), 3);
    EXPECT_EQ(send(sent), 3);
    // Three times the 1/6/2/7 of one filled packet; the repeated posts added nothing.
    EXPECT_EQ(StoredCounts(), "3/18/6/21");
}

TEST_F(RegServerTest, ConcurrentRequestsAreAnsweredOnlyOnceTheirTransactionIsCommitted)
{
    // Every registration whose customer's name ends in 3 fails its whole transaction.
    Execute(
        "CREATE TRIGGER poison BEFORE INSERT ON customer_fields WHEN NEW.value LIKE 'load-%3' "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    // The 16 threads send 25 documents each, thread c taking c, c + 16, c + 32 and so on, so that
    // no document is sent twice. The trigger matches the 40 numbers from 3 to 393 that end in 3.
    constexpr int kDocuments = 400;
    constexpr int kConnections = 16;
    // Guards stored and refused. It is taken after the answer has arrived, so the requests
    // themselves still overlap.
    std::mutex mutex;
    std::map<int, long long> stored;
    std::vector<int> refused;
    std::vector<std::thread> threads;
    for (int c = 0; c < kConnections; ++c) {
        // c is captured by value because the loop changes it while the threads run.
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", m_server->port());
            // The lookups need a connection separate from the server's, as a connection sees its
            // own uncommitted rows.
            sqlite3* reader = nullptr;
            sqlite3_open_v2(Database().c_str(), &reader, SQLITE_OPEN_READONLY, nullptr);
            sqlite3_stmt* lookup = nullptr;
            sqlite3_prepare_v2(reader,
                               "SELECT value FROM customer_fields WHERE registration_id = ?1 AND name = 'lastName'", -1,
                               &lookup, nullptr);
            for (int d = c; d < kDocuments; d += kConnections) {
                const auto response = client.Post(kPath, "PACKET=" + EncodePacketBytes(LoadDocument(d)),
                                                  "application/x-www-form-urlencoded");
                // Ends this thread alone; the others go on, and the count at the end of the test
                // then falls short.
                ASSERT_TRUE(response);
                std::lock_guard lock(mutex);
                if (response->status != 200) {
                    EXPECT_EQ(response->status, 500);
                    // May also receive documents whose names do not end in 3, if they shared a
                    // transaction with one that does. The checks after the join allow for that.
                    refused.push_back(d);
                    continue;
                }
                // Committed before the answer: another connection sees it at once.
                const long long number = NumberOf(response->body);
                sqlite3_bind_int64(lookup, 1, number);
                const bool found = sqlite3_step(lookup) == SQLITE_ROW;
                EXPECT_TRUE(found) << "answered 200 under " << number << " but not visible";
                if (found) {
                    EXPECT_EQ(reinterpret_cast<const char*>(sqlite3_column_text(lookup, 0)),
                              "load-" + std::to_string(d));
                }
                // Ends the read, so that the next lookup sees what has been committed since, and
                // lets a new number be bound.
                sqlite3_reset(lookup);
                stored[d] = number;
            }
            sqlite3_finalize(lookup);
            sqlite3_close(reader);
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    // Asks only that the documents ending in 3 are among the refused, not that they are the only
    // ones.
    for (int d = 3; d < kDocuments; d += 10)
        EXPECT_NE(std::find(refused.begin(), refused.end(), d), refused.end()) << d << " was stored";
    // A failed transaction stored none of its registrations, answered or not.
    EXPECT_EQ(Query("SELECT count(*) FROM registrations"), Rows{{std::to_string(stored.size())}});
    // Together with the row count above: each document was either answered with a number and is
    // stored, or refused and is not.
    EXPECT_EQ(stored.size() + refused.size(), static_cast<std::size_t>(kDocuments));
}

TEST(RegServerTool, ADatabaseOfAnEarlierServerIsTakenOn)
{
    // Does without the fixture because the old database has to be in place before the server first
    // opens it.
    const CTempFolder folder("regserver-test");
    const std::string database = folder / "registrations.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(database.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, R"sql(
        CREATE TABLE registrations (id INTEGER PRIMARY KEY, received TEXT NOT NULL, document BLOB NOT NULL);
        CREATE TABLE customer_fields (registration_id INTEGER NOT NULL REFERENCES registrations(id),
            position INTEGER NOT NULL, name TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY (registration_id, position));
        CREATE TABLE items (row INTEGER PRIMARY KEY, registration_id INTEGER NOT NULL REFERENCES registrations(id),
            kind TEXT NOT NULL CHECK (kind IN ('application', 'device')), position INTEGER NOT NULL, id TEXT NOT NULL);
        CREATE TABLE item_fields (item_row INTEGER NOT NULL REFERENCES items(row), position INTEGER NOT NULL,
            name TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY (item_row, position));
        CREATE INDEX items_by_registration ON items(registration_id);
        INSERT INTO registrations VALUES (1, '2026-12-01T10:00:00Z', 'old');
        INSERT INTO customer_fields VALUES (1, 0, 'lastName', 'Earlier');
        )sql",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);

    {
        // The block ends the life of client and server before the list command opens the database.
        CServerProcess server(database);
        ASSERT_NE(server.port(), 0);
        httplib::Client client("127.0.0.1", server.port());
        // The first round stores the document as 2, after the existing registration 1. The second
        // must be answered with 2 again, so recognising repeated documents has to work on the
        // older tables too.
        for (int time = 0; time < 2; ++time) {
            const auto response =
                client.Post(kPath, "PACKET=" + EncodePacketBytes(LoadDocument(7)), "application/x-www-form-urlencoded");
            ASSERT_TRUE(response);
            EXPECT_EQ(NumberOf(response->body), 2) << response->body;
        }
    }
    const ToolRun run = RunRegServer({"list", "--db", database});
    // The stored document is just the word old, so the name in this output can come only from the
    // customer_fields row.
    EXPECT_NE(run.output.find("registration 1, received 2026-12-01T10:00:00Z\n  customer\n    lastName: Earlier\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("registration 2, received "), std::string::npos) << run.output;
}

TEST_F(RegServerTest, ASecondServerCannotShareThePort)
{
    // The second server gets a database of its own, which leaves the port as the one thing the two
    // compete for.
    const ToolRun second =
        RunRegServer({"--listen", "127.0.0.1:" + std::to_string(m_server->port()), "--db", m_dir / "second.db"}, true);
    EXPECT_TRUE(WIFEXITED(second.status) && WEXITSTATUS(second.status) == 1) << second.output;
    EXPECT_NE(second.output.find("cannot listen on 127.0.0.1:" + std::to_string(m_server->port()) +
                                 ": Address already in use"),
              std::string::npos)
        << second.output;
}

TEST(RegServerTool, ListOfAMissingDatabaseFailsAndCreatesNothing)
{
    const CTempFolder folder("regserver-test");
    const std::string missing = folder / "missing.db";
    const ToolRun run = RunRegServer({"list", "--db", missing});
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1);
    // SQLite creates a missing file when it is opened in the default way, so a mistyped path could
    // leave an empty database behind and look like an empty list.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
