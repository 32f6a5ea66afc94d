/*
 * Runs the registration server as a deployment does: on a socket passed by systemd's launcher,
 * behind a private nginx that ends TLS, and with its own TLS across a SIGHUP. A test makes a
 * temporary folder, starts the processes, posts packets and judges the server by status,
 * registration number and log text. ExpectStoppedCleanly comes before the log is read, so the
 * checks see what was written up to the end. Objects declared later are destroyed first, which
 * takes clients and nginx down before the server and folder they use.
 */
#include "tests/regserver/RawConnection.h"
#include "tests/regserver/ServerProcess.h"
#include "tests/regserver/TestCertificate.h"
#include "tests/regserver/WizardPackets.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/TestFiles.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

extern char** environ;

namespace {

using namespace std::chrono_literals;

constexpr const char* kPath = "/prodreg/kestrinregresp.cfm";
// An upper bound for one read, not a pause: a server that hangs fails the test instead of blocking
// it.
constexpr auto kAnswerWait = 10s;
// The address nginx connects to the server from, the one the server trusts.
constexpr const char* kProxyAddress = "127.0.0.5";

// A file that cannot be opened reads as an empty string; for the nginx site, the first Replace
// then fails.
std::string ReadText(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Changes the first match only. If there is none the test is marked failed, but ASSERT_NE returns
// from this function alone: the caller goes on with the text unchanged.
void Replace(std::string& text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// Whether something listens on the loopback port yet.
bool Accepts(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// Debian's nginx with the shipped example site, private to one test: its own
// prefix, configuration, pid, logs and temporary files in the folder, one
// process in the foreground, its own ports.
class CPrivateNginx {
public:
    // A failed start is left in m_pid and the silent port, so the test has to ask running(). The
    // shipped site is edited by exact text: a directive reworded there fails the test instead of
    // passing unnoticed.
    CPrivateNginx(const std::filesystem::path& folder, int serverPort, const TestCertificate& certificate)
        : m_port(FreeLoopbackPort())
    {
        std::string site = ReadText(KESTRIN_NGINX_SITE);
        Replace(site, "listen 443 ssl http2;", "listen 127.0.0.1:" + std::to_string(m_port) + " ssl http2;");
        // Left in, this listener would still ask for port 443, which an ordinary user usually may
        // not bind.
        Replace(site, "listen [::]:443 ssl http2;", "");
        Replace(site, "/etc/ssl/certs/registration.example.pem", certificate.certificate);
        Replace(site, "/etc/ssl/private/registration.example.key", certificate.key);
        Replace(site, "server 127.0.0.1:8080;", "server 127.0.0.1:" + std::to_string(serverPort) + ";");
        Replace(site, "proxy_pass http://kestrin_regserver;",
                std::string("proxy_bind ") + kProxyAddress + ";\n        proxy_pass http://kestrin_regserver;");
        const std::string dir = folder.string();
        std::filesystem::create_directories(folder / "temp");
        std::ofstream(folder / "site.conf") << site;
        // With a single foreground process, the pid from posix_spawnp is the one that serves and
        // has to be reaped.
        std::ofstream(folder / "nginx.conf")
            << "daemon off;\nmaster_process off;\npid " << dir << "/nginx.pid;\nerror_log " << dir
            << "/error.log;\nevents {}\nhttp {\n    access_log " << dir << "/access.log;\n"
            << "    client_body_temp_path " << dir << "/temp/body;\n    proxy_temp_path " << dir << "/temp/proxy;\n"
            << "    fastcgi_temp_path " << dir << "/temp/fastcgi;\n    uwsgi_temp_path " << dir << "/temp/uwsgi;\n"
            << "    scgi_temp_path " << dir << "/temp/scgi;\n    include " << dir << "/site.conf;\n}\n";
        std::vector<std::string> args = {"nginx", "-p", dir, "-e", dir + "/error.log", "-c", dir + "/nginx.conf"};
        // The pointers lead into args, which must not change before the spawn.
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawnp(&m_pid, "nginx", nullptr, nullptr, argv.data(), environ) != 0) {
            m_pid = -1;
            return;
        }
        // nginx says nothing when it is ready: its port answering is the sign, within a bound.
        for (int tries = 0; tries < 500 && !Accepts(m_port); ++tries) {
            // An nginx that exits early is reaped here and its pid forgotten, since the system may
            // reuse the number. Otherwise the loop gives up after 500 pauses of 20 ms, about 10
            // seconds, and keeps m_pid so that the destructor still stops nginx.
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                return;
            }
            std::this_thread::sleep_for(20ms);
        }
    }

    // SIGQUIT lets nginx finish requests under way; the blocking waitpid then makes sure it has
    // left before its folder is destroyed.
    ~CPrivateNginx()
    {
        if (m_pid < 0)
            return;
        kill(m_pid, SIGQUIT);
        waitpid(m_pid, nullptr, 0);
    }

    CPrivateNginx(const CPrivateNginx&) = delete;
    CPrivateNginx& operator=(const CPrivateNginx&) = delete;

    bool running() const { return m_pid > 0 && Accepts(m_port); }
    int port() const { return m_port; }

private:
    int m_port;
    // -1 stands for no process. The destructor must test for it, because kill with pid -1 signals
    // every process the user may signal.
    pid_t m_pid = -1;
};

// Started by systemd's own launcher as the socket unit would start it: the
// launcher listens, starts the server at the first connection and passes it
// the listening socket, which the server takes instead of opening one.
TEST(RegServerService, ServesOnTheSocketSystemdPasses)
{
    signal(SIGPIPE, SIG_IGN);
    const CTempFolder dir("regserver-service");
    const int port = FreeLoopbackPort();
    const std::string address = "127.0.0.1:" + std::to_string(port);
    std::unique_ptr<CServerProcess> server;
    std::thread starter([&] {
        // Built on its own thread because the server comes up only when a post from the main
        // thread connects. It is told port 1, not the launcher's port, so a matching port() below
        // shows that the passed socket was used.
        server = std::make_unique<CServerProcess>(
            dir / "registrations.db", std::vector<std::string>{"--listen", "127.0.0.1:1"},
            std::vector<std::string>{"systemd-socket-activate", "--listen=" + address});
    });
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(kAnswerWait);
    const auto post = [&client] {
        return client.Post(kPath, "PACKET=" + BuildFilledPacket().packet, "application/x-www-form-urlencoded");
    };
    // Until the launcher listens; the first connection then starts the server.
    auto response = post();
    for (int tries = 0; tries < 250 && !response; ++tries) {
        std::this_thread::sleep_for(20ms);
        response = post();
    }
    // Must come before the first ASSERT: returning with the thread unjoined would terminate the
    // program. It also makes server, written by that thread, ready to read.
    starter.join();
    ASSERT_TRUE(response) << "nothing listens on " << address << " (systemd-socket-activate, package systemd)";
    EXPECT_EQ(response->status, 200) << response->body;
    EXPECT_EQ(NumberOf(response->body), 1);
    ASSERT_EQ(server->port(), port) << "the server did not take the passed socket";
    ExpectStoppedCleanly(*server);
    EXPECT_NE(server->output().find("stopped"), std::string::npos) << server->output();
}

// Refused with 400 because %%% is no percent escape; PACKET=%%% is the 10 bytes Content-Length
// announces. The log line of the refusal names the client, which is what the test is after.
std::string BadRequest(const std::string& forwardedFor)
{
    return "POST " + std::string(kPath) + " HTTP/1.1\r\nHost: x\r\nX-Forwarded-For: " + forwardedFor +
           "\r\nContent-Length: 10\r\n\r\nPACKET=%%%";
}

// Shows whom the server takes for the client in two ways: by the address logged with a 400, and by
// the limit of one, which is reached as soon as one request is held open.
TEST(RegServerService, BehindNginxStoresOverTlsAndKnowsTheRealClient)
{
    signal(SIGPIPE, SIG_IGN);
    const CTempFolder dir("regserver-nginx");
    const TestCertificate certificate = MakeTestCertificate(dir.path());
    ASSERT_EQ(certificate.error, "");
    CServerProcess server(dir / "registrations.db",
                          {"--trusted-proxy", kProxyAddress, "--max-client-connections", "1"});
    ASSERT_NE(server.port(), 0);
    std::filesystem::create_directories(dir / "nginx");
    CPrivateNginx nginx(dir / "nginx", server.port(), certificate);
    ASSERT_TRUE(nginx.running()) << "nginx did not start (package nginx): " << ReadText(dir / "nginx/error.log");

    httplib::SSLClient client("127.0.0.1", nginx.port());
    client.set_ca_cert_path(certificate.certificate.c_str());
    client.enable_server_certificate_verification(true);
    client.set_read_timeout(kAnswerWait);
    const auto stored = client.Post(kPath, "PACKET=" + BuildFilledPacket().packet, "application/x-www-form-urlencoded");
    ASSERT_TRUE(stored) << httplib::to_string(stored.error());
    EXPECT_EQ(stored->status, 200) << stored->body;
    EXPECT_EQ(NumberOf(stored->body), 1);
    // Whatever a client claims itself, nginx sends its real address, and the server believes nginx.
    const auto refused =
        client.Post(kPath, {{"X-Forwarded-For", "198.51.100.7"}}, "PACKET=%%%", "application/x-www-form-urlencoded");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);

    // Straight to the server from an untrusted address, its header is ignored.
    CRawConnection direct(server.port(), "127.0.0.2");
    ASSERT_TRUE(direct.Send(BadRequest("198.51.100.7")));
    EXPECT_EQ(direct.ReadResponse(kAnswerWait).status, 400);

    // A forwarded client is capped by requests under way, the proxy's connections are not.
    CRawConnection held(server.port(), kProxyAddress);
    ASSERT_TRUE(held.Send("POST " + std::string(kPath) +
                          " HTTP/1.1\r\nHost: x\r\nX-Forwarded-For: 203.0.113.1\r\nContent-Length: 10\r\n\r\nPACK"));
    CRawConnection again(server.port(), kProxyAddress);
    ASSERT_TRUE(again.Send(BadRequest("203.0.113.1")));
    const RawResponse over = again.ReadResponse(kAnswerWait);
    EXPECT_EQ(over.status, 503);
    EXPECT_EQ(over.headers.count("retry-after"), 1u);
    // Same proxy address, another forwarded client, held still open: 400 instead of 503 shows that
    // the limit goes by the forwarded address.
    CRawConnection other(server.port(), kProxyAddress);
    ASSERT_TRUE(other.Send(BadRequest("203.0.113.2")));
    EXPECT_EQ(other.ReadResponse(kAnswerWait).status, 400);

    ExpectStoppedCleanly(server);
    const std::string& log = server.output();
    EXPECT_NE(log.find("kestrin-regserver: 400 for 127.0.0.1: "), std::string::npos) << log;
    EXPECT_NE(log.find("kestrin-regserver: 400 for 127.0.0.2: "), std::string::npos) << log;
    EXPECT_NE(log.find("kestrin-regserver: 400 for 203.0.113.2: "), std::string::npos) << log;
    for (const char* never : {"198.51.100.7", kProxyAddress})
        EXPECT_EQ(log.find(never), std::string::npos) << never << " in\n" << log;
}

// SIGHUP: connections accepted afterwards get the renewed certificate; one open
// before goes on with the old.
TEST(RegServerService, SighupReloadsTheCertificateWithoutDroppingConnections)
{
    signal(SIGPIPE, SIG_IGN);
    const CTempFolder dir("regserver-reload");
    const TestCertificate first = MakeTestCertificate(dir.path());
    ASSERT_EQ(first.error, "");
    std::filesystem::create_directories(dir / "renewed");
    const TestCertificate renewed = MakeTestCertificate(dir / "renewed");
    ASSERT_EQ(renewed.error, "");
    CServerProcess server(dir / "registrations.db", {"--tls-cert", first.certificate, "--tls-key", first.key});
    ASSERT_NE(server.port(), 0);
    // Such a client trusts one certificate, so a completed handshake tells which one the server
    // presented.
    const auto clientTrusting = [&server](const TestCertificate& certificate) {
        auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", server.port());
        client->set_ca_cert_path(certificate.certificate.c_str());
        client->enable_server_certificate_verification(true);
        // Lets before send both posts over one connection. A reconnect would meet the renewed
        // certificate, which it does not trust, and the second post would fail.
        client->set_keep_alive(true);
        client->set_read_timeout(kAnswerWait);
        return client;
    };
    const std::string form = "PACKET=" + BuildFilledPacket().packet;
    auto before = clientTrusting(first);
    const auto firstAnswer = before->Post(kPath, form, "application/x-www-form-urlencoded");
    ASSERT_TRUE(firstAnswer);
    EXPECT_EQ(firstAnswer->status, 200);

    // The server was given the first pair's paths, so those files are overwritten, both before the
    // signal: a reload in between could find a certificate and key that do not match.
    std::filesystem::copy_file(renewed.certificate, first.certificate,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(renewed.key, first.key, std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(kill(server.pid(), SIGHUP), 0);
    // The reload happens on the server's own time: a new connection is tried until it shows the renewed one.
    bool renewedShown = false;
    for (int tries = 0; tries < 100 && !renewedShown; ++tries) {
        // A new client per try forces a new handshake, which fails while the old certificate is
        // presented and leaves answer empty. A 404 for / is therefore proof enough. The tries
        // pause for 5 seconds in all at most.
        const auto answer = clientTrusting(renewed)->Get("/");
        renewedShown = answer && answer->status == 404;
        if (!renewedShown)
            std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(renewedShown) << "no connection with the renewed certificate";
    const auto stillOpen = before->Post(kPath, form, "application/x-www-form-urlencoded");
    ASSERT_TRUE(stillOpen) << httplib::to_string(stillOpen.error());
    EXPECT_EQ(stillOpen->status, 200);
    ExpectStoppedCleanly(server);
    EXPECT_NE(server.output().find("SIGHUP: reloaded the TLS certificate and key"), std::string::npos)
        << server.output();
}

}  // namespace
