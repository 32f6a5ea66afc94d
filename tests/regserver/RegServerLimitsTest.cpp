// The server against slow, hostile and unusual clients: limits, deadlines,
// caps, pipelining, methods, shutdown and HTTPS. Requests the HTTP library
// will not send go through raw connections.
#include "packet/PacketEncoder.h"
#include "tests/regserver/RawConnection.h"
#include "tests/regserver/ServerProcess.h"
#include "tests/regserver/TestCertificate.h"
#include "tests/support/TestFiles.h"

#include <httplib.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr const char* kPath = "/prodreg/kestrinregresp.cfm";
// Generous: these waits bound a hang, they do not time the server.
constexpr auto kAnswerWait = 10s;

std::string PacketFor(const std::string& lastName)
{
    return "PACKET=" + EncodePacketBytes(
                           "<?xml version=\"1.0\"?><registration type=\"agent\" version=\"1.0\"><customer>"
                           "<lastName>" +
                           lastName +
                           "</lastName></customer><applicationList>"
                           "</applicationList><deviceList></deviceList></registration>");
}

std::string GetRequest(const std::string& lastName, const std::string& method = "GET")
{
    return method + " " + kPath + "?" + PacketFor(lastName) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

std::string PostRequest(const std::string& lastName)
{
    const std::string body = PacketFor(lastName);
    return std::string("POST ") + kPath +
           " HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The start of a request that never ends.
const std::string kPartialHead = std::string("POST ") + kPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";

// The server's peak resident memory, from /proc.
long PeakKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

class RegServerLimits : public testing::Test {
protected:
    void SetUp() override { signal(SIGPIPE, SIG_IGN); }

    void TearDown() override
    {
        if (m_server)
            ExpectStoppedCleanly(*m_server);
    }

    void Start(const std::vector<std::string>& options = {})
    {
        m_server = std::make_unique<CServerProcess>(Database(), options);
        ASSERT_NE(m_server->port(), 0) << "the server did not start";
    }

    std::string Database() const { return m_dir / "registrations.db"; }

    long long Stored() const
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(Database().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* statement = nullptr;
        long long count = -1;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM registrations", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return count;
    }

    int Port() const { return m_server->port(); }

    const CTempFolder m_dir{"regserver-limits"};
    std::unique_ptr<CServerProcess> m_server;
};

TEST_F(RegServerLimits, TricklingClientsHoldUpNobodyAndMeetTheHeadDeadline)
{
    Start({"--max-client-connections", "1000"});
    std::vector<std::unique_ptr<CRawConnection>> slow;
    for (int i = 0; i < 500; ++i) {
        slow.push_back(std::make_unique<CRawConnection>(Port()));
        ASSERT_TRUE(slow.back()->connected());
        ASSERT_TRUE(slow.back()->Send(kPartialHead));
    }
    for (auto& connection : slow)
        ASSERT_TRUE(connection->Send("a"));

    httplib::Client client("127.0.0.1", Port());
    client.set_read_timeout(kAnswerWait);
    const auto answer = client.Post(kPath, PacketFor("Prompt"), "application/x-www-form-urlencoded");
    ASSERT_TRUE(answer) << httplib::to_string(answer.error());
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(Stored(), 1);

    // However slowly the bytes keep coming, a head that is not whole in time is refused.
    ASSERT_TRUE(slow.front()->Send("b"));
    const RawResponse late = slow.front()->ReadResponse(30s);
    EXPECT_EQ(late.status, 408);
    EXPECT_EQ(late.headers.count("connection") ? late.headers.at("connection") : "", "close");
    EXPECT_TRUE(slow.front()->WaitForClose(kAnswerWait));
}

// Connections that are busy with a request: never the ones to give way.
std::vector<std::unique_ptr<CRawConnection>> BusyConnections(int port, int count, const char* source)
{
    std::vector<std::unique_ptr<CRawConnection>> busy;
    for (int i = 0; i < count; ++i) {
        busy.push_back(std::make_unique<CRawConnection>(port, source));
        busy.back()->Send(kPartialHead);
    }
    return busy;
}

TEST_F(RegServerLimits, ConnectionsOverTheCapsAreAnswered503AndIdleOnesGiveWay)
{
    Start({"--max-connections", "80", "--max-client-connections", "64"});
    const auto heldFirst = BusyConnections(Port(), 64, "127.0.0.1");
    CRawConnection oneTooMany(Port(), "127.0.0.1");
    ASSERT_TRUE(oneTooMany.Send(GetRequest("Refused")));
    const RawResponse refused = oneTooMany.ReadResponse(kAnswerWait);
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.headers.count("retry-after") ? refused.headers.at("retry-after") : "", "1");
    EXPECT_TRUE(oneTooMany.WaitForClose(kAnswerWait));

    // Another client is still served, up to the server's own cap; its kept-alive connection then idles.
    const auto heldSecond = BusyConnections(Port(), 15, "127.0.0.2");
    CRawConnection idle(Port(), "127.0.0.2");
    ASSERT_TRUE(idle.Send(GetRequest("Idle")));
    EXPECT_EQ(idle.ReadResponse(kAnswerWait).status, 200);

    // The server is full: once it has idled a moment, the idle connection makes room for a newcomer.
    std::unique_ptr<CRawConnection> newcomer;
    RawResponse answer;
    for (const auto end = std::chrono::steady_clock::now() + kAnswerWait;
         answer.status != 200 && std::chrono::steady_clock::now() < end;) {
        if (answer.status == 503)
            std::this_thread::sleep_for(100ms);
        newcomer = std::make_unique<CRawConnection>(Port(), "127.0.0.3");
        ASSERT_TRUE(newcomer->Send(GetRequest("Newcomer")));
        answer = newcomer->ReadResponse(kAnswerWait);
        ASSERT_TRUE(answer.status == 200 || answer.status == 503) << answer.status;
    }
    EXPECT_EQ(answer.status, 200);
    EXPECT_TRUE(idle.WaitForClose(kAnswerWait));

    // With every connection busy there is no room: 503.
    ASSERT_TRUE(newcomer->Send(kPartialHead));
    CRawConnection full(Port(), "127.0.0.4");
    ASSERT_TRUE(full.Send(GetRequest("Full")));
    EXPECT_EQ(full.ReadResponse(kAnswerWait).status, 503);
    EXPECT_EQ(Stored(), 2);
}

// A crowd that came at once fills the server with connections none of which has idled a moment yet:
// a newcomer still finds room, at the cost of the crowding client's oldest connection.
TEST_F(RegServerLimits, ANewcomerFindsRoomAmongACrowdJustArrived)
{
    Start({"--max-connections", "40", "--max-client-connections", "64"});
    std::vector<std::unique_ptr<CRawConnection>> crowd;
    for (int i = 0; i < 40; ++i) {
        crowd.push_back(std::make_unique<CRawConnection>(Port(), "127.0.0.2"));
        ASSERT_TRUE(crowd.back()->connected());
    }
    CRawConnection newcomer(Port(), "127.0.0.3");
    ASSERT_TRUE(newcomer.Send(GetRequest("Newcomer")));
    EXPECT_EQ(newcomer.ReadResponse(kAnswerWait).status, 200);
    // Closed before the answer went out; well before idle connections are closed (5 s).
    EXPECT_TRUE(crowd.front()->WaitForClose(2s));
    EXPECT_EQ(Stored(), 1);
}

TEST_F(RegServerLimits, EveryRefusedConnectionIsTold503)
{
    Start({"--max-connections", "1"});
    const auto held = BusyConnections(Port(), 1, "127.0.0.1");
    // More refusals at once than the server keeps open to answer properly.
    std::vector<std::unique_ptr<CRawConnection>> refused;
    for (int i = 0; i < 400; ++i) {
        refused.push_back(std::make_unique<CRawConnection>(Port(), "127.0.0.2"));
        ASSERT_TRUE(refused.back()->connected());
    }
    int answered = 0;
    for (auto& connection : refused)
        answered += connection->ReadResponse(kAnswerWait).status == 503 ? 1 : 0;
    EXPECT_EQ(answered, 400);
}

struct OversizedCase {
    const char* what;
    std::string request;
    int status;
};

TEST_F(RegServerLimits, OversizedHeadsAreRefusedAndMemoryStaysBounded)
{
    Start();
    std::string manyHeaders;
    for (int i = 0; i < 101; ++i)
        manyHeaders += "X-Many-" + std::to_string(i) + ": 1\r\n";
    const std::vector<OversizedCase> cases = {
        {"request line", "GET " + std::string(kPath) + "?" + std::string(9000, 'A') + " HTTP/1.1\r\n\r\n", 414},
        {"too many header fields", "GET / HTTP/1.1\r\n" + manyHeaders + "\r\n", 431},
        {"header fields too large", "GET / HTTP/1.1\r\nX-Big: " + std::string(40000, 'b') + "\r\n\r\n", 431},
    };
    for (const OversizedCase& c : cases) {
        SCOPED_TRACE(c.what);
        CRawConnection connection(Port());
        ASSERT_TRUE(connection.Send(c.request));
        const RawResponse response = connection.ReadResponse(kAnswerWait);
        EXPECT_EQ(response.status, c.status);
        EXPECT_NE(response.body.find("limit"), std::string::npos) << response.body;
        EXPECT_TRUE(connection.WaitForClose(kAnswerWait));
    }

    // Eight clients each sending 100 MB of 8 KB header lines, as fast as they can.
    const std::string line = "X-Flood: " + std::string(8192, 'f') + "\r\n";
    std::vector<std::future<int>> floods;
    for (int i = 0; i < 8; ++i) {
        floods.push_back(std::async(std::launch::async, [&] {
            CRawConnection connection(Port());
            std::atomic<bool> refused = false;
            std::thread sender([&] {
                connection.Send(kPartialHead + "\r\n");
                for (int sent = 0; sent < 12500 && !refused && connection.Send(line); ++sent) {
                }
            });
            const RawResponse response = connection.ReadResponse(30s);
            refused = true;
            sender.join();
            return response.status;
        }));
    }
    for (auto& flood : floods)
        EXPECT_EQ(flood.get(), 431);
    const long peak = PeakKilobytes(m_server->pid());
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 200 * 1024) << "kB at the peak";
    EXPECT_EQ(Stored(), 0);
}

TEST_F(RegServerLimits, PipelinedRequestsAreAnsweredInOrder)
{
    Start();
    std::string requests;
    std::vector<int> expected;
    for (int i = 0; i < 11; ++i) {
        const std::string name = "Pipelined" + std::to_string(i);
        requests += i == 5 ? std::string("GET ") + kPath + "?PACKET=Pj4+ HTTP/1.1\r\nHost: h\r\n\r\n"
                           : (i % 2 == 0 ? GetRequest(name) : PostRequest(name));
        expected.push_back(i == 5 ? 400 : 200);
    }
    CRawConnection connection(Port());
    ASSERT_TRUE(connection.Send(requests));
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        const RawResponse response = connection.ReadResponse(kAnswerWait);
        ASSERT_EQ(response.status, expected[static_cast<std::size_t>(i)]) << response.body;
        if (response.status == 200) {
            EXPECT_NE(response.body.find("Pipelined" + std::to_string(i) + "."), std::string::npos) << response.body;
        }
    }
    EXPECT_EQ(Stored(), 10);
}

struct FramingCase {
    const char* what;
    std::string request;  // "{P}" stands for a packet of the round's own, "{C}" for it chunked, "{L}" for its length
    int status;
    bool stored;
    int next;  // the status a request pipelined behind it gets; 0: the connection closes unanswered
};

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// Where framing is ambiguous the request is refused and the connection closed, so that
// nothing smuggled in its body or behind it is ever taken as a request.
TEST_F(RegServerLimits, FramingIsStrictAndARefusalEndsTheConnection)
{
    Start();
    const auto post = [](const std::string& framing, const std::string& body, const char* version = "HTTP/1.1") {
        return std::string("POST ") + kPath + " " + version + "\r\nHost: h\r\n" + framing + "\r\n" + body;
    };
    const std::string length = "Content-Length: {L}\r\n";
    const std::string chunked = "Transfer-Encoding: chunked\r\n";
    const std::string get = std::string("GET ") + kPath + "?{P}";
    const std::vector<FramingCase> cases = {
        {"plain length", post(length, "{P}"), 200, true, 200},
        {"chunked", post(chunked, "{C}"), 200, true, 200},
        {"chunked in capitals", post("Transfer-Encoding: Chunked\r\n", "{C}"), 200, true, 200},
        {"empty length, a request as body", post("Content-Length:\r\n", get + " HTTP/1.1\r\nHost: h\r\n\r\n"), 400,
         false, 0},
        {"empty length and chunked", post("Content-Length: \r\n" + chunked, "{C}"), 400, false, 0},
        {"length with a plus", post("Content-Length: +{L}\r\n", "{P}"), 400, false, 0},
        {"negative length", post("Content-Length: -1\r\n", "{P}"), 400, false, 0},
        {"listed lengths", post("Content-Length: {L}, {L}\r\n", "{P}"), 400, false, 0},
        {"equal lengths twice", post(length + length, "{P}"), 400, false, 0},
        {"differing lengths", post(length + "Content-Length: 0\r\n", "{P}"), 400, false, 0},
        {"spaces inside the length", post("Content-Length: 1 0\r\n", "{P}"), 400, false, 0},
        {"length and chunked", post(length + chunked, "{C}"), 400, false, 0},
        {"chunked twice", post(chunked + chunked, "{C}"), 400, false, 0},
        {"a coding before chunked", post("Transfer-Encoding: gzip, chunked\r\n", "{C}"), 501, false, 0},
        {"chunk size after a space", post(chunked, " {C}"), 400, false, 0},
        {"HTTP/1.0 with chunked", post(chunked, "{C}", "HTTP/1.0"), 400, false, 0},
        {"HTTP/1.0 with chunked kept alive", post("Connection: keep-alive\r\n" + chunked, "{C}", "HTTP/1.0"), 400,
         false, 0},
        {"HTTP/1.1 without Host", get + " HTTP/1.1\r\n\r\n", 400, false, 0},
        {"two Host headers", get + " HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n", 400, false, 0},
        {"a control character in a value", get + " HTTP/1.1\r\nHost: h\r\nX-Note: a\x01z\r\n\r\n", 400, false, 0},
        {"HTTP/1.0 without Host", get + " HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", 200, true, 200},
        {"absolute form", "GET http://127.0.0.1" + std::string(kPath) + "?{P} HTTP/1.1\r\nHost: h\r\n\r\n", 200, true,
         200},
        {"absolute form, another scheme",
         "GET ftp://127.0.0.1" + std::string(kPath) + "?{P} HTTP/1.1\r\nHost: h\r\n\r\n", 400, false, 0},
        {"HTTP/2 preface", "PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n", 505, false, 0},
    };
    long long stored = 0;
    int round = 0;
    for (const FramingCase& c : cases) {
        SCOPED_TRACE(c.what);
        ++round;
        // A customer of the round's own: a document sent again would be a replay, never stored twice.
        const std::string packet = PacketFor("Framed" + std::to_string(round));
        std::ostringstream hexSize;
        hexSize << std::hex << packet.size();
        std::string request = ReplaceAll(c.request, "{C}", hexSize.str() + "\r\n{P}\r\n0\r\n\r\n");
        request = ReplaceAll(ReplaceAll(request, "{L}", std::to_string(packet.size())), "{P}", packet);

        CRawConnection connection(Port());
        ASSERT_TRUE(connection.Send(request + GetRequest("Next" + std::to_string(round))));
        const RawResponse response = connection.ReadResponse(kAnswerWait);
        EXPECT_EQ(response.status, c.status) << response.body;
        if (c.status >= 400) {
            EXPECT_EQ(response.headers.count("connection") ? response.headers.at("connection") : "", "close");
        }
        EXPECT_EQ(connection.ReadResponse(kAnswerWait).status, c.next);
        stored += (c.stored ? 1 : 0) + (c.next == 200 ? 1 : 0);
        EXPECT_EQ(Stored(), stored);
    }
}

TEST_F(RegServerLimits, BodiesShareOneMemoryBudget)
{
    Start({"--max-body-memory", "1"});
    const std::string head = std::string("POST ") + kPath + " HTTP/1.1\r\nHost: h\r\nContent-Length: 700000\r\n";
    // "100 Continue" comes once the server has counted the body.
    CRawConnection holding(Port());
    ASSERT_TRUE(holding.Send(head + "Expect: 100-continue\r\n\r\n"));
    ASSERT_EQ(holding.ReadResponse(kAnswerWait).status, 100);

    CRawConnection refused(Port());
    ASSERT_TRUE(refused.Send(head + "Expect: 100-continue\r\n\r\n"));
    const RawResponse busy = refused.ReadResponse(kAnswerWait);
    EXPECT_EQ(busy.status, 503) << busy.body;
    EXPECT_EQ(busy.headers.count("retry-after") ? busy.headers.at("retry-after") : "", "1");
    EXPECT_TRUE(refused.WaitForClose(kAnswerWait));

    // A small registration still fits beside the held body.
    CRawConnection small(Port());
    ASSERT_TRUE(small.Send(PostRequest("Small")));
    EXPECT_EQ(small.ReadResponse(kAnswerWait).status, 200);

    // The held body ends and is answered (not a packet: 400); then its room is free again.
    ASSERT_TRUE(holding.Send(std::string(700000, 'A')));
    EXPECT_EQ(holding.ReadResponse(kAnswerWait).status, 400);
    CRawConnection later(Port());
    ASSERT_TRUE(later.Send(head + "\r\n" + std::string(700000, 'A')));
    EXPECT_EQ(later.ReadResponse(kAnswerWait).status, 400);
    EXPECT_EQ(Stored(), 1);
}

TEST_F(RegServerLimits, OnlyGetAndPostStore)
{
    Start();
    CRawConnection connection(Port());
    for (const char* method : {"HEAD", "PUT", "OPTIONS", "DELETE"}) {
        SCOPED_TRACE(method);
        ASSERT_TRUE(connection.Send(GetRequest("Method", method)));
        const bool head = std::string(method) == "HEAD";
        const RawResponse response = connection.ReadResponse(kAnswerWait, head);
        EXPECT_EQ(response.status, 405);
        EXPECT_EQ(response.headers.count("allow") ? response.headers.at("allow") : "", "GET, POST");
    }
    // A HEAD answer has no body: the next answer on the connection starts right after its head.
    ASSERT_TRUE(connection.Send(GetRequest("Method")));
    EXPECT_EQ(connection.ReadResponse(kAnswerWait).status, 200);
    EXPECT_EQ(Stored(), 1);
}

TEST_F(RegServerLimits, ABodyAnnouncedWithExpectIsInvitedThenRead)
{
    Start();
    const std::string body = PacketFor("Expecting");
    CRawConnection connection(Port());
    ASSERT_TRUE(connection.Send(
        std::string("POST ") + kPath +
        " HTTP/1.1\r\nHost: h\r\nExpect: 100-continue\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n"));
    EXPECT_EQ(connection.ReadResponse(kAnswerWait).status, 100);
    ASSERT_TRUE(connection.Send(body));
    EXPECT_EQ(connection.ReadResponse(kAnswerWait).status, 200);
    EXPECT_EQ(Stored(), 1);
}

TEST_F(RegServerLimits, Http10ClientsGetTheConnectionTheyAskFor)
{
    Start();
    // Two customers: the same document twice would be one registration.
    const auto request = [](const std::string& lastName) {
        return std::string("GET ") + kPath + "?" + PacketFor(lastName) + " HTTP/1.0\r\n";
    };
    CRawConnection kept(Port());
    ASSERT_TRUE(kept.Send(request("Old") + "Connection: keep-alive\r\n\r\n"));
    const RawResponse first = kept.ReadResponse(kAnswerWait);
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(first.headers.count("connection") ? first.headers.at("connection") : "", "keep-alive");
    ASSERT_TRUE(kept.Send(request("Older") + "\r\n"));
    const RawResponse second = kept.ReadResponse(kAnswerWait);
    EXPECT_EQ(second.status, 200);
    EXPECT_EQ(second.headers.count("connection") ? second.headers.at("connection") : "", "close");
    EXPECT_TRUE(kept.WaitForClose(kAnswerWait));
    EXPECT_EQ(Stored(), 2);
}

TEST_F(RegServerLimits, IdleKeepAliveConnectionsAreClosed)
{
    Start();
    CRawConnection connection(Port());
    ASSERT_TRUE(connection.Send(GetRequest("Idle")));
    const RawResponse response = connection.ReadResponse(kAnswerWait);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.headers.count("connection"), 0u) << "kept alive at first";
    std::string after;
    EXPECT_TRUE(connection.WaitForClose(30s, &after));
    EXPECT_EQ(after, "");
}

TEST_F(RegServerLimits, SigtermEndsTheServerWhileAClientDripsBytes)
{
    Start();
    CRawConnection dripping(Port());
    CRawConnection idle(Port());
    ASSERT_TRUE(dripping.Send(kPartialHead));
    std::atomic<bool> stop = false;
    std::thread drip([&] {
        while (!stop && dripping.Send("x"))
            std::this_thread::sleep_for(100ms);
    });
    auto stopped = std::async(std::launch::async, [&] { return m_server->Stop(); });
    const bool ended = stopped.wait_for(30s) == std::future_status::ready;
    if (!ended)
        kill(m_server->pid(), SIGKILL);
    stop = true;
    drip.join();
    ASSERT_TRUE(ended) << "the server did not end";
    const int status = stopped.get();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(m_server->output().find("stopped"), std::string::npos) << m_server->output();
    EXPECT_TRUE(dripping.WaitForClose(kAnswerWait));
    m_server.reset();
}

// Another process holds the database's write lock: the request waits for it, and SIGTERM
// still ends the server within its 3 s, answering that request 503.
TEST_F(RegServerLimits, SigtermEndsTheServerWhileTheDatabaseIsLocked)
{
    Start();
    CRawConnection first(Port());
    ASSERT_TRUE(first.Send(GetRequest("First")));
    ASSERT_EQ(first.ReadResponse(kAnswerWait).status, 200);

    sqlite3* locker = nullptr;
    ASSERT_EQ(sqlite3_open(Database().c_str(), &locker), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    CRawConnection waiting(Port());
    ASSERT_TRUE(waiting.Send(GetRequest("Waiting")));

    const auto start = std::chrono::steady_clock::now();
    auto stopped = std::async(std::launch::async, [&] { return m_server->Stop(); });
    const bool ended = stopped.wait_for(30s) == std::future_status::ready;
    if (!ended)
        kill(m_server->pid(), SIGKILL);
    const auto took = std::chrono::steady_clock::now() - start;
    sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(locker);
    ASSERT_TRUE(ended) << "the server did not end";
    // Generous beside the promised 3 s: this bounds a hang, it does not time the server.
    EXPECT_LT(took, 6s);
    const RawResponse answer = waiting.ReadResponse(kAnswerWait);
    // 0: the signal came before the request was read; it was then closed unanswered, as docs/regserver.md says.
    EXPECT_TRUE(answer.status == 503 || answer.status == 0) << answer.status;
    EXPECT_EQ(Stored(), 1) << "nothing answered 503 may be stored";
    m_server.reset();
}

// The database's folder removed while the server runs: what would be committed to the
// unreachable file is never answered as stored, and the log says so without flooding.
TEST_F(RegServerLimits, ADatabaseRemovedUnderTheServerIsNeverAcknowledged)
{
    const std::string folder = m_dir / "data";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    m_server = std::make_unique<CServerProcess>(folder + "/registrations.db");
    ASSERT_NE(Port(), 0) << "the server did not start";
    CRawConnection connection(Port());
    ASSERT_TRUE(connection.Send(GetRequest("Before")));
    ASSERT_EQ(connection.ReadResponse(kAnswerWait).status, 200);

    std::filesystem::remove_all(folder);
    constexpr int kAfter = 20;
    for (int i = 0; i < kAfter; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(connection.Send(GetRequest("After" + std::to_string(i))));
        const RawResponse response = connection.ReadResponse(kAnswerWait);
        ASSERT_EQ(response.status, 503) << response.body;
        EXPECT_EQ(response.headers.count("retry-after") ? response.headers.at("retry-after") : "", "30");
    }
    // The count of what was held back comes on its own within seconds, not only with the next failure or
    // at the end.
    EXPECT_TRUE(m_server->WaitForOutput(" more lines of \"503: ", 15s)) << m_server->output();
    m_server->Stop();
    // Each refusal is a line, or counted in a line of those held back.
    const std::string& output = m_server->output();
    int written = 0;
    for (std::size_t at = 0; (at = output.find("kestrin-regserver: 503 for ", at)) != std::string::npos; ++at)
        ++written;
    int held = 0;
    for (std::size_t at = 0; (at = output.find(" more lines of \"503: ", at)) != std::string::npos; ++at)
        held += std::stoi(output.substr(output.rfind('\n', at) + 1 + std::string("kestrin-regserver: ").size()));
    EXPECT_EQ(written + held, kAfter) << output;
    EXPECT_LT(written, kAfter) << output;
    m_server.reset();
}

// SQLite maps its -shm file (the log's shared index) into memory: cut short under the server, touching
// what was cut is a SIGBUS. The server lives on: the batch is answered 503, the connection is opened
// anew (which rebuilds the index), and the next registration is stored.
TEST_F(RegServerLimits, ASharedMemoryFileCutShortUnderTheServerIsSurvived)
{
    for (const off_t length : {0, 4096}) {
        SCOPED_TRACE(length);
        const std::string database = m_dir / ("cut" + std::to_string(length) + ".db");
        CServerProcess server(database);
        ASSERT_NE(server.port(), 0) << "the server did not start";
        CRawConnection connection(server.port());
        ASSERT_TRUE(connection.Send(GetRequest("Before")));
        ASSERT_EQ(connection.ReadResponse(kAnswerWait).status, 200);

        ASSERT_EQ(truncate((database + "-shm").c_str(), length), 0);
        ASSERT_TRUE(connection.Send(GetRequest("During")));
        const RawResponse during = connection.ReadResponse(kAnswerWait);
        EXPECT_EQ(during.status, 503) << during.body;
        CRawConnection next(server.port());
        ASSERT_TRUE(next.Send(GetRequest("After")));
        EXPECT_EQ(next.ReadResponse(kAnswerWait).status, 200);
        ExpectStoppedCleanly(server);

        const ToolRun list = RunRegServer({"list", "--db", database});
        EXPECT_EQ(list.status, 0) << list.output;
        EXPECT_NE(list.output.find("Before"), std::string::npos) << list.output;
        EXPECT_NE(list.output.find("After"), std::string::npos) << list.output;
        // Answered 503, it may have been stored or not (sent again, it would get the same number);
        // whatever was written leaves the database whole.
        const std::size_t stored = list.output.find("During");
        EXPECT_TRUE(stored == std::string::npos || list.output.find("During", stored + 1) == std::string::npos);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* check = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok");
        sqlite3_finalize(check);
        sqlite3_close(db);
    }
}

TEST_F(RegServerLimits, ServesHttpsWithItsCertificate)
{
    const TestCertificate certificate = MakeTestCertificate(m_dir.path());
    ASSERT_EQ(certificate.error, "");
    Start({"--tls-cert", certificate.certificate, "--tls-key", certificate.key});

    httplib::SSLClient client("127.0.0.1", Port());
    client.set_ca_cert_path(certificate.certificate.c_str());
    client.enable_server_certificate_verification(true);
    client.set_read_timeout(kAnswerWait);
    const auto get = client.Get(std::string(kPath) + "?" + PacketFor("Secure"));
    ASSERT_TRUE(get) << httplib::to_string(get.error());
    EXPECT_EQ(get->status, 200);
    EXPECT_NE(get->body.find("Secure."), std::string::npos) << get->body;
    const auto post = client.Post(kPath, PacketFor("AlsoSecure"), "application/x-www-form-urlencoded");
    ASSERT_TRUE(post) << httplib::to_string(post.error());
    EXPECT_EQ(post->status, 200);

    // Plain HTTP on the HTTPS port is not a request.
    CRawConnection plain(Port());
    ASSERT_TRUE(plain.Send(GetRequest("Plain")));
    EXPECT_EQ(plain.ReadResponse(kAnswerWait).status, 0);
    EXPECT_EQ(Stored(), 2);
}

enum class TlsFile { Key, Certificate };

struct TlsFileCase {
    const char* what;
    TlsFile file;  // the one named by the case, made from the good one; the other stays good
    std::function<void(const std::string& good, const std::string& named)> make;
    std::string complaint;  // after "the TLS key NAMED " (or certificate); empty: the server starts
};

TEST_F(RegServerLimits, TakesOnlyAKeyFileNoOneElseCanTouchAndNeverWaitsOnAFile)
{
    const TestCertificate certificate = MakeTestCertificate(m_dir.path());
    ASSERT_EQ(certificate.error, "");
    const auto copy = [](mode_t mode) {
        return [mode](const std::string& good, const std::string& named) {
            std::filesystem::copy_file(good, named);
            ASSERT_EQ(chmod(named.c_str(), mode), 0);
        };
    };
    const auto fifo = [](const std::string&, const std::string& named) { ASSERT_EQ(mkfifo(named.c_str(), 0600), 0); };
    const auto folder = [](const std::string&, const std::string& named) { std::filesystem::create_directory(named); };
    const auto link = [](const std::string& good, const std::string& named) {
        std::filesystem::create_symlink(good, named);
    };
    const std::vector<TlsFileCase> cases = {
        {"owner only", TlsFile::Key, copy(0600), ""},
        {"owner read only", TlsFile::Key, copy(0400), ""},
        {"others may read", TlsFile::Key, copy(0644), "is open to other users (mode 0644); chmod 600 it"},
        {"group may read", TlsFile::Key, copy(0640), "is open to other users (mode 0640); chmod 600 it"},
        {"group may write", TlsFile::Key, copy(0660), "is open to other users (mode 0660); chmod 600 it"},
        {"a FIFO", TlsFile::Key, fifo, "is not a regular file"},
        {"a folder", TlsFile::Key, folder, "is not a regular file"},
        {"a symbolic link to a good key", TlsFile::Key, link, "is a symbolic link; name the file itself"},
        // A certificate is public: any mode, and a link (as Let's Encrypt's live/ folder has).
        {"a certificate anyone may read", TlsFile::Certificate, copy(0644), ""},
        {"a symbolic link to a good certificate", TlsFile::Certificate, link, ""},
        {"a certificate that is a FIFO", TlsFile::Certificate, fifo, "is not a regular file"},
        {"a certificate that is a folder", TlsFile::Certificate, folder, "is not a regular file"},
    };
    int round = 0;
    for (const TlsFileCase& c : cases) {
        SCOPED_TRACE(c.what);
        const bool isKey = c.file == TlsFile::Key;
        const std::string named = m_dir / ((isKey ? "key" : "certificate") + std::to_string(++round) + ".pem");
        c.make(isKey ? certificate.key : certificate.certificate, named);
        const std::string key = isKey ? named : certificate.key;
        const std::string cert = isKey ? certificate.certificate : named;
        if (c.complaint.empty()) {
            CServerProcess server(Database(), {"--tls-cert", cert, "--tls-key", key});
            EXPECT_NE(server.port(), 0) << "the server did not start";
            ExpectStoppedCleanly(server);
            continue;
        }
        const ToolRun run = RunRegServer(
            {"--listen", "127.0.0.1:0", "--db", m_dir / "refused.db", "--tls-cert", cert, "--tls-key", key}, true);
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
        EXPECT_EQ(run.output, "kestrin-regserver: the TLS " + std::string(isKey ? "key " : "certificate ") + named +
                                  " " + c.complaint + "\n");
        EXPECT_FALSE(std::filesystem::exists(m_dir / "refused.db")) << "nothing is started or created";
    }
}

}  // namespace
