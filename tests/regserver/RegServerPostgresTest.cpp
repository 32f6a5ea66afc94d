/*
 * Runs the real server program against a PostgreSQL server created for each test, and checks the
 * stored rows with SQL instead of trusting the HTTP answers alone. Load documents carry their
 * index in the last name, which lets a test tie the number in an answer to the row stored under
 * it. On that basis the tests cover two servers sharing a database, a server killed under load,
 * and a database that is stopped or frozen. In most of them the server is stopped before the
 * tables are read.
 */
#include "packet/PacketEncoder.h"
#include "tests/regserver/PostgresServer.h"
#include "tests/regserver/ServerProcess.h"
#include "tests/regserver/WizardPackets.h"
#include "tests/support/TestFiles.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace {

constexpr const char* kPath = "/prodreg/kestrinregresp.cfm";
using Rows = CPostgresServer::Rows;

// Lower-case digits, to match what PostgreSQL's encode(..., 'hex') returns.
std::string Hex(const std::string& bytes)
{
    std::string out;
    for (char ch : bytes) {
        char pair[3];
        // Without the cast a signed char such as 0xEB would be widened to ffffffeb and cut to "ff"
        // by the buffer of three.
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char>(ch));
        out += pair;
    }
    return out;
}

// Members are destroyed in reverse order, so the database object goes before the folder it lives
// in; keep m_dir declared first.
class RegServerPostgresTest : public testing::Test {
protected:
    void SetUp() override
    {
        signal(SIGPIPE, SIG_IGN);
        m_postgres = std::make_unique<CPostgresServer>(m_dir / "postgres");
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so the tests need not check
        // the database again.
        ASSERT_TRUE(m_postgres->Create(error)) << error;
    }

    std::unique_ptr<CServerProcess> StartServer() const
    {
        auto server = std::make_unique<CServerProcess>(m_postgres->Uri());
        // An ASSERT cannot be used in a function that returns a value, so the test goes on after a
        // failed start and its requests then fail.
        EXPECT_NE(server->port(), 0) << "the server did not start";
        return server;
    }

    // Sends documents in parallel over connections that each keep one server: the
    // numbers answered 200, by document index.
    static std::map<int, long long> SendConcurrently(const std::vector<int>& ports, int documents, int connections,
                                                     std::atomic<int>* answered = nullptr,
                                                     const std::atomic<bool>* stop = nullptr)
    {
        std::map<int, long long> numbers;
        std::mutex mutex;
        std::vector<std::thread> threads;
        for (int c = 0; c < connections; ++c) {
            // The index is captured by value because the loop changes it; everything else is
            // captured by reference and outlives the threads, which are joined below.
            threads.emplace_back([&, c] {
                httplib::Client client("127.0.0.1", ports[static_cast<std::size_t>(c) % ports.size()]);
                client.set_keep_alive(true);
                // Connection c sends documents c, c + connections and so on. The stop flag is read
                // only between requests, so one already under way is still finished or lost.
                for (int d = c; d < documents && !(stop && *stop); d += connections) {
                    const std::string packet = "PACKET=" + EncodePacketBytes(LoadDocument(d));
                    const auto response = d % 2 == 0 ? client.Get(std::string(kPath) + "?" + packet)
                                                     : client.Post(kPath, packet, "application/x-www-form-urlencoded");
                    // Refused and lost requests are simply left out of the map, so a caller that
                    // expects all of them must compare its size.
                    if (response && response->status == 200) {
                        std::lock_guard lock(mutex);
                        numbers[d] = NumberOf(response->body);
                        // Raised after the number is in the map, so whoever sees 200 here knows
                        // that at least 200 entries were recorded.
                        if (answered)
                            ++*answered;
                    }
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        return numbers;
    }

    // Every answered registration is in the database under its number, whole.
    void ExpectStoredUnderTheirNumbers(const std::map<int, long long>& numbers) const
    {
        // Maps each registration's number to its stored last name, so that a number answered for
        // the wrong document shows up too.
        std::map<long long, std::string> stored;
        for (const auto& row : m_postgres->Query("SELECT r.id, c.value FROM registrations r JOIN customer_fields c "
                                                 "ON c.registration_id = r.id AND c.name = 'lastName'"))
            stored[std::stoll(row.at(0))] = row.at(1);
        // Goes from answers to rows and not back: a registration stored without its answer having
        // arrived is no error here.
        for (const auto& [document, number] : numbers) {
            const auto found = stored.find(number);
            ASSERT_NE(found, stored.end()) << "answered 200 under " << number << " but not stored";
            EXPECT_EQ(found->second, "load-" + std::to_string(document));
        }
        EXPECT_EQ(m_postgres->Query("SELECT count(*) FROM registrations r WHERE NOT EXISTS (SELECT FROM items i "
                                    "WHERE i.registration_id = r.id)"),
                  (Rows{{"0"}}))
            << "a registration stored without its device";
    }

    const CTempFolder m_dir{"regserver-pg"};
    std::unique_ptr<CPostgresServer> m_postgres;
};

TEST_F(RegServerPostgresTest, GetAndPostAreStoredAndListedWithTheirLatin1Values)
{
    const WizardPacket sent = BuildFilledPacket();
    const WizardPacket second = BuildFilledPacket(2);

    auto server = StartServer();
    httplib::Client client("127.0.0.1", server->port());
    // The GET carries the packet as it was built while the POST percent-encodes it once more, so
    // the server has to accept both spellings.
    const auto got = client.Get(std::string(kPath) + "?PACKET=" + sent.packet);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->status, 200) << got->body;
    // The two bytes are the UTF-8 form of a letter that is a single byte in Latin-1, so this also
    // checks the conversion in the reply.
    EXPECT_NE(got->body.find("Thank you, Zo\xC3\xAB Sample."), std::string::npos) << got->body;
    const auto posted =
        client.Post(kPath, "PACKET=" + PercentEncode(second.packet), "application/x-www-form-urlencoded");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 200) << posted->body;
    // The database is new, so numbering starts at 1, and the queries below rely on these two
    // numbers.
    EXPECT_EQ(NumberOf(got->body), 1);
    EXPECT_EQ(NumberOf(posted->body), 2);
    ExpectStoppedCleanly(*server);

    EXPECT_EQ(m_postgres->Query("SELECT version FROM kestrin_schema"), (Rows{{"1"}}));
    // Compared as hex, byte for byte: the document must be kept as sent, before any conversion of
    // its text.
    EXPECT_EQ(m_postgres->Query("SELECT encode(document, 'hex') FROM registrations ORDER BY id"),
              (Rows{{Hex(sent.document)}, {Hex(second.document)}}));
    EXPECT_EQ(m_postgres->Query("SELECT name, value FROM customer_fields WHERE registration_id = 1 ORDER BY position"),
              FilledCustomerFields());

    const ToolRun run = RunRegServer({"list", "--db", m_postgres->Uri()});
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    EXPECT_EQ(run.output.rfind("registration 1, received ", 0), 0u) << run.output;
    // Each part is one unbroken stretch, cut where the time of receipt varies. The first runs from
    // the customer over a single device straight into registration 2, so an extra device or field
    // would break it. A line break inside a comment is listed as a backslash and an n, which keeps
    // a field on one line.
    for (const char* part : {"\n  customer\n    firstName: Zo\xC3\xAB\n    lastName: Sample\n    company: A&B <Labs>\n"
                             "    city: Z\xC3\xBC"
                             "rich\n    comment: line one;\\nline two\n    mailList: Yes\n"
                             "  application Monitor\n    majorRev: 5\n    minorRev: 1\n    os: Linux\n"
                             "    installDate: 12/16/2026\n"
                             "  device SN0-x\n    make: Kestrin\n    model: K-100\n    purchaseDate: 12/01/2026\n"
                             "registration 2, received ",
                             "  device SN0-x\n    make: Kestrin\n    model: K-100\n    purchaseDate: 12/01/2026\n"
                             "  device SN1-x\n    make: Kestrin\n"})
        EXPECT_NE(run.output.find(part), std::string::npos) << part << " in\n" << run.output;
}

TEST_F(RegServerPostgresTest, APasswordInTheUriIsNeverShown)
{
    // One password stands in the user part and another in the query, and the database does not
    // exist, so both commands fail with a message that names the URI.
    const std::string uri =
        "postgresql://kestrin:s3cret-word@/missing?host=" + m_dir / "postgres" + "&password=other-s3cret";
    for (const std::vector<std::string>& args : {std::vector<std::string>{"list", "--db", uri},
                                                 std::vector<std::string>{"--listen", "127.0.0.1:0", "--db", uri}}) {
        const ToolRun run = RunRegServer(args, true);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.output;
        EXPECT_NE(run.output.find("postgresql://kestrin:****@/missing?host="), std::string::npos) << run.output;
        // This text is common to both passwords, so one search covers them.
        EXPECT_EQ(run.output.find("s3cret"), std::string::npos) << run.output;
    }
}

TEST_F(RegServerPostgresTest, TwoServersOnOneDatabaseStoreEachRegistrationOnceInSharedTransactions)
{
    auto first = StartServer();
    auto second = StartServer();
    // With 16 connections, even documents go to the first server by GET and odd ones to the second
    // by POST.
    const std::vector<int> ports = {first->port(), second->port()};
    constexpr int kDocuments = 400;
    const std::map<int, long long> numbers = SendConcurrently(ports, kDocuments, 16);
    // The same documents again, to both servers at once: each answered with its first number.
    const std::map<int, long long> again = SendConcurrently({second->port(), first->port()}, 40, 8);
    ExpectStoppedCleanly(*first);
    ExpectStoppedCleanly(*second);

    // Fatal, because numbers.at() below throws when a document is missing.
    ASSERT_EQ(numbers.size(), static_cast<std::size_t>(kDocuments));
    std::set<long long> distinct;
    for (const auto& [document, number] : numbers)
        distinct.insert(number);
    EXPECT_EQ(distinct.size(), numbers.size()) << "a number given to two registrations";
    ASSERT_EQ(again.size(), 40u);
    for (const auto& [document, number] : again)
        EXPECT_EQ(number, numbers.at(document)) << "document " << document << " sent again";
    // Both counts stay at 400, so the 40 repeated documents added no rows.
    EXPECT_EQ(m_postgres->Query("SELECT count(*), count(DISTINCT digest) FROM registrations"),
              (Rows{{std::to_string(kDocuments), std::to_string(kDocuments)}}));
    ExpectStoredUnderTheirNumbers(numbers);
    // Registrations that arrived together were committed together.
    const long long transactions =
        std::stoll(m_postgres->Query("SELECT count(DISTINCT xmin::text) FROM registrations").at(0).at(0));
    // xmin is the transaction that wrote a row. One transaction for each registration would give
    // 400, so any smaller number means that some were shared.
    EXPECT_LT(transactions, kDocuments);
}

TEST_F(RegServerPostgresTest, EveryRegistrationAnsweredBeforeTheServerIsKilledIsStored)
{
    auto server = StartServer();
    std::atomic<int> answered = 0;
    std::atomic<bool> killed = false;
    std::thread killer([&] {
        // Polls: the kill must come in the middle of the load, whenever that is.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The deadline keeps a server that never answers 200 from hanging the test; the kill then
        // comes anyway and the size check below fails.
        while (answered < 200 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        server->Kill();
        // Set only after the kill. The other way round, the senders could stop first and leave no
        // request in flight when the server dies.
        killed = true;
    });
    // The million is only an upper bound meant never to be reached; the flag ends the load.
    const std::map<int, long long> numbers = SendConcurrently({server->port()}, 1000000, 16, &answered, &killed);
    killer.join();
    EXPECT_GE(numbers.size(), 200u);
    ExpectStoredUnderTheirNumbers(numbers);
}

TEST_F(RegServerPostgresTest, WhileTheDatabaseRestartsRequestsAre503ThenStoredAgain)
{
    auto server = StartServer();
    httplib::Client client("127.0.0.1", server->port());
    const auto send = [&](int document) {
        return client.Post(kPath, "PACKET=" + EncodePacketBytes(LoadDocument(document)),
                           "application/x-www-form-urlencoded");
    };
    const auto before = send(1);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->status, 200);

    std::string error;
    ASSERT_TRUE(m_postgres->Stop(error)) << error;
    // Two requests, so that the 503 is seen not only when the lost connection is first noticed but
    // also on the next attempt.
    for (int document : {2, 3}) {
        const auto meanwhile = send(document);
        ASSERT_TRUE(meanwhile);
        EXPECT_EQ(meanwhile->status, 503) << meanwhile->body;
        EXPECT_EQ(meanwhile->get_header_value("Retry-After"), "30");
    }

    ASSERT_TRUE(m_postgres->Start(error)) << error;
    const auto after = send(4);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200) << after->body;
    ExpectStoppedCleanly(*server);
    // Documents 2 and 3 must be absent: a 503 means not stored, and the server must not keep them
    // to write later.
    EXPECT_EQ(m_postgres->Query("SELECT c.value FROM customer_fields c WHERE c.name = 'lastName' ORDER BY c.value"),
              (Rows{{"load-1"}, {"load-4"}}));
}

// Its processes stopped, the database neither answers nor fails: the request still gets 503 within
// the work deadline, and SIGTERM still ends the server within its grace.
TEST_F(RegServerPostgresTest, AHungDatabaseGets503InTimeAndDoesNotHoldUpSigterm)
{
    auto server = StartServer();
    httplib::Client client("127.0.0.1", server->port());
    // Longer than the server's own deadline, so that the test sees the 503 and not a timeout of
    // the client.
    client.set_read_timeout(std::chrono::seconds(60));
    const auto send = [&](int document) {
        return client.Post(kPath, "PACKET=" + EncodePacketBytes(LoadDocument(document)),
                           "application/x-www-form-urlencoded");
    };
    const auto before = send(1);
    ASSERT_TRUE(before);
    ASSERT_EQ(before->status, 200);

    // Frozen processes keep their sockets open, so the server gets no error from the connection
    // and only its own time limit can end the wait.
    ASSERT_TRUE(m_postgres->SignalAll(SIGSTOP));
    const auto hung = send(2);
    // The answer is put aside and checked later: a fatal assertion here would leave the test with
    // PostgreSQL still frozen.
    const bool answered = static_cast<bool>(hung);
    const int status = answered ? hung->status : 0;
    const std::string retryAfter = answered ? hung->get_header_value("Retry-After") : "";

    const auto start = std::chrono::steady_clock::now();
    // Stopped while the database is still frozen, as this is the case in which the shutdown could
    // hang.
    const int ended = server->Stop();
    const auto took = std::chrono::steady_clock::now() - start;
    m_postgres->SignalAll(SIGCONT);
    ASSERT_TRUE(answered) << httplib::to_string(hung.error());
    EXPECT_EQ(status, 503);
    EXPECT_EQ(retryAfter, "30");
    // Generous beside the promised 3 s: this bounds a hang, it does not time the server.
    EXPECT_LT(took, std::chrono::seconds(6));
    // The server must end by itself with status 1; being killed by a signal would fail here.
    EXPECT_TRUE(WIFEXITED(ended) && WEXITSTATUS(ended) == 1) << ended;
    // Read after the database has resumed: document 2 was answered 503, so its half-done work must
    // not have been committed on waking.
    EXPECT_EQ(m_postgres->Query("SELECT c.value FROM customer_fields c WHERE c.name = 'lastName' ORDER BY c.value"),
              (Rows{{"load-1"}}));
}

}  // namespace
