/*
 * Runs the server with a second, monitoring address and compares what it reports there with the
 * requests the test has just sent. The scraped text is parsed into a map from sample name to
 * value, and the checks look up samples in that map. Counters are compared with exact numbers, so
 * any request added before the scrape changes what must be expected. The second test takes
 * PostgreSQL away under a running server and brings it back, watching only the health answer.
 */
#include "tests/regserver/PostgresServer.h"
#include "tests/regserver/ServerProcess.h"
#include "tests/regserver/WizardPackets.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/TestFiles.h"
#include "tools/regserver/MonitoringEndpoints.h"
#include "tools/regserver/ServerMetrics.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

constexpr const char* kPath = "/prodreg/kestrinregresp.cfm";
constexpr const char* kPrefix = "kestrin_regserver_";

// The samples of a Prometheus text exposition by "name{labels}"; fails the test on
// a line that is not a comment or a sample, or a sample of a family never typed.
std::map<std::string, double> ParsePrometheus(const std::string& text)
{
    static const std::regex kType(R"(# TYPE ([a-zA-Z_:][a-zA-Z0-9_:]*) (counter|gauge|histogram|summary|untyped))");
    // Group 1 is the name, group 2 the whole label block if there is one, and group 5 the value. A
    // sample followed by a timestamp does not match and so fails the test.
    static const std::regex kSample(
        R"(([a-zA-Z_:][a-zA-Z0-9_:]*)(\{([a-zA-Z_][a-zA-Z0-9_]*="[^"\\]*")(,[a-zA-Z_][a-zA-Z0-9_]*="[^"\\]*")*\})? ([-+0-9.eE]+|\+Inf|NaN))");
    std::map<std::string, double> samples;
    std::set<std::string> typed;
    std::size_t start = 0;
    EXPECT_TRUE(!text.empty() && text.back() == '\n');
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        // A last line without a newline must end the loop here: npos + 1 is 0 and would start the
        // text over again.
        start = end == std::string::npos ? text.size() : end + 1;
        std::smatch match;
        if (std::regex_match(line, match, kType)) {
            typed.insert(match[1]);
        } else if (std::regex_match(line, match, kSample)) {
            const std::string name = match[1];
            // A histogram is typed under its base name only, so commit_seconds_bucket is looked up
            // as commit_seconds. The TYPE line has to come before its samples.
            const bool known =
                typed.count(name) || typed.count(std::regex_replace(name, std::regex("_(bucket|sum|count)$"), ""));
            EXPECT_TRUE(known) << "untyped sample: " << line;
            // The labels stay in the key exactly as written, so a lookup has to spell them in the
            // same order and with the same quotes.
            samples[name + std::string(match[2])] = std::stod(match[5]);
        } else {
            // Only HELP lines are left to accept; an empty line fails here too.
            EXPECT_EQ(line.rfind("# HELP ", 0), 0u) << "not Prometheus text: " << line;
        }
    }
    return samples;
}

double Sample(const std::map<std::string, double>& samples, const std::string& name)
{
    const auto found = samples.find(kPrefix + name);
    EXPECT_NE(found, samples.end()) << name;
    // After a missing sample the test goes on, and -1 makes the caller's own comparison with a
    // count fail as well.
    return found == samples.end() ? -1 : found->second;
}

// A histogram's buckets never fall and end at its count.
void ExpectWholeHistogram(const std::map<std::string, double>& samples, const std::string& name)
{
    double previous = 0;
    for (const auto& [key, value] : samples) {
        // "+" sorts before the digits, so the +Inf bucket would come first in the map and its full
        // count would make the next bucket look like a fall. It is compared with the count below
        // instead.
        if (key.rfind(kPrefix + name + "_bucket{", 0) != 0 || key.find("+Inf") != std::string::npos)
            continue;
        EXPECT_GE(value, previous) << key;
        previous = value;
    }
    EXPECT_EQ(Sample(samples, name + "_bucket{le=\"+Inf\"}"), Sample(samples, name + "_count"));
}

TEST(RegServerMonitoring, MetricsCountWhatWasSentAndStayOffThePublicAddress)
{
    signal(SIGPIPE, SIG_IGN);
    const CTempFolder dir("regserver-monitoring");
    const int monitoringPort = FreeLoopbackPort();
    CServerProcess server(dir / "registrations.db",
                          {"--metrics-listen", "127.0.0.1:" + std::to_string(monitoringPort)});
    ASSERT_NE(server.port(), 0);
    httplib::Client client("127.0.0.1", server.port());
    client.set_keep_alive(true);
    httplib::Client monitoring("127.0.0.1", monitoringPort);

    const auto health = monitoring.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200) << health->body;
    // The same form is posted twice. Both are answered 200, but the second must count as replayed
    // and not as stored, which gives the 1, 1 and 2 expected below.
    const std::string form = "PACKET=" + BuildFilledPacket().packet;
    for (int i = 0; i < 2; ++i) {
        const auto stored = client.Post(kPath, form, "application/x-www-form-urlencoded");
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->status, 200);
    }
    // A percent sign without hex digits cannot be decoded, so this must be refused with 400 and
    // must not reach the store.
    const auto bad = client.Post(kPath, "PACKET=%%%", "application/x-www-form-urlencoded");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
    const auto notPublic = client.Get("/metrics");
    ASSERT_TRUE(notPublic);
    EXPECT_EQ(notPublic->status, 404);

    const auto metrics = monitoring.Get("/metrics");
    ASSERT_TRUE(metrics);
    EXPECT_EQ(metrics->status, 200);
    // Tests for a prefix only, so further parameters such as a charset may follow.
    EXPECT_EQ(metrics->get_header_value("Content-Type").rfind("text/plain; version=0.0.4", 0), 0u);
    const auto samples = ParsePrometheus(metrics->body);
    EXPECT_EQ(Sample(samples, "registrations_stored_total"), 1);
    EXPECT_EQ(Sample(samples, "registrations_replayed_total"), 1);
    // Just the two posts: the earlier 200 from /health on the monitoring address must not be
    // counted.
    EXPECT_EQ(Sample(samples, "http_responses_total{code=\"200\"}"), 2);
    EXPECT_EQ(Sample(samples, "http_responses_total{code=\"400\"}"), 1);
    EXPECT_EQ(Sample(samples, "store_errors_total{kind=\"failed\"}"), 0);
    // The one connection is the kept-alive client; the scrape's own connection is not included.
    EXPECT_EQ(Sample(samples, "open_connections"), 1);
    // One at a time: each registration had a transaction of its own.
    EXPECT_EQ(Sample(samples, "commit_batch_size_count"), 2);
    EXPECT_EQ(Sample(samples, "commit_batch_size_sum"), 2);
    ExpectWholeHistogram(samples, "commit_batch_size");
    ExpectWholeHistogram(samples, "commit_seconds");
    EXPECT_GT(Sample(samples, "commit_seconds_sum"), 0);
    ExpectStoppedCleanly(server);
}

TEST(RegServerMonitoring, HealthIs503WhileThePostgresqlServerIsDown)
{
    signal(SIGPIPE, SIG_IGN);
    const CTempFolder dir("regserver-monitoring");
    CPostgresServer postgres(dir / "postgres");
    std::string error;
    ASSERT_TRUE(postgres.Create(error)) << error;
    const int monitoringPort = FreeLoopbackPort();
    CServerProcess server(postgres.Uri(), {"--metrics-listen", "127.0.0.1:" + std::to_string(monitoringPort)});
    ASSERT_NE(server.port(), 0);
    httplib::Client monitoring("127.0.0.1", monitoringPort);
    // Gives -1 when no answer came, so a dead monitoring address cannot pass for a healthy one.
    const auto status = [&monitoring] {
        const auto health = monitoring.Get("/health");
        return health ? health->status : -1;
    };
    EXPECT_EQ(status(), 200);
    ASSERT_TRUE(postgres.Stop(error)) << error;
    const auto down = monitoring.Get("/health");
    ASSERT_TRUE(down);
    EXPECT_EQ(down->status, 503);
    EXPECT_EQ(down->get_header_value("Retry-After"), "30");
    ASSERT_TRUE(postgres.Start(error)) << error;
    // Asked once, without waiting, so the server has to find the restarted database within this
    // very request.
    EXPECT_EQ(status(), 200);
    ExpectStoppedCleanly(server);
}

}  // namespace
