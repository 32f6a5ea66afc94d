// Load client for kestrin-regserver (run by scripts/loadtest-regserver, not by
// CTest): sends a fixed number of distinct registrations over keep-alive
// connections, half by GET and half by POST, spread over the servers' ports,
// then checks in the database (SQLite or PostgreSQL, read as `list` reads it)
// that each accepted one was stored exactly once. A 503 is tried again after its
// Retry-After. "regserver_load fsync DIR" measures the file system's own rate
// of write+fsync, the bound of one durable commit per registration.
#include "packet/PacketEncoder.h"
#include "tools/regserver/RegistrationStore.h"
#include "tools/regserver/StoreTarget.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kPath = "/prodreg/kestrinregresp.cfm";

// The number goes into both the last name and the device ID, so no two documents of a run are
// alike: Packet(7) carries load-7 and SN-7. Each document has exactly one device, which is why
// main can expect as many devices as requests. CountStored searches for the "load-" prefix, so the
// two must change together.
std::string Packet(int number)
{
    const std::string document =
        "<?xml version=\"1.0\"?><registration type=\"agent\" version=\"1.0\"><customer>"
        "<firstName>Load</firstName><lastName>load-" +
        std::to_string(number) +
        "</lastName>"
        "<company><![CDATA[A&B]]></company><address1>1 Main Street</address1><city>Springfield</city>"
        "<state>IL</state><country>UNITED STATES OF AMERICA</country><postalCode>62701</postalCode>"
        "<eMail>load@example.com</eMail><mailList>Yes</mailList></customer>"
        "<applicationList><application ID=\"Monitor\"><majorRev>5</majorRev><minorRev>1</minorRev><os>Linux</os>"
        "<installDate>12/16/2026</installDate></application></applicationList>"
        "<deviceList><device ID=\"SN-" +
        std::to_string(number) +
        "\"><make>Kestrin</make><model>K-100</model>"
        "<purchaseDate>12/01/2026</purchaseDate></device></deviceList></registration>";
    // SendOne puts this string unchanged into a URL and into a form body, so the encoder's output
    // has to be legal in both.
    return "PACKET=" + EncodePacketBytes(document);
}

// Counts the first sending too, so a request is repeated at most four times.
constexpr int kMaxTries = 5;

// Each thread writes only to its own element and main reads them after joining, so none of this
// needs a lock.
struct ThreadResult {
    long ok = 0;
    long refused = 0;                      // answered, but not 200
    long failed = 0;                       // never answered
    long busy = 0;                         // 503 answers, each tried again
    std::map<std::string, long> failures;  // why not answered
    std::vector<double> latenciesMs;
};

// The result tests false when no answer came at all, and Send counts that apart from an answer
// with a bad status.
httplib::Result SendOne(httplib::Client& client, const std::string& packet, bool byGet)
{
    return byGet ? client.Get(std::string(kPath) + "?" + packet)
                 : client.Post(kPath, packet, "application/x-www-form-urlencoded");
}

// Thread `first` takes every step-th packet: with 3 connections, thread 1 sends packets 1, 4, 7
// and so on, so each packet belongs to one thread. The packet's index picks the method, so with an
// even number of connections a thread sends only GETs or only POSTs.
void Send(int port, const std::vector<std::string>& packets, int first, int step, ThreadResult& result)
{
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    // Long enough that a slow answer is measured as slow rather than counted as lost.
    client.set_read_timeout(60, 0);
    for (std::size_t i = static_cast<std::size_t>(first); i < packets.size(); i += static_cast<std::size_t>(step)) {
        const auto start = Clock::now();
        httplib::Result response = SendOne(client, packets[i], i % 2 == 0);
        // Only a 503 is repeated; a lost connection ends the loop at once, as it is unknown
        // whether the server stored the packet. A fifth 503 in a row is not added to busy but
        // falls through to refused.
        for (int tries = 1; response && response->status == 503 && tries < kMaxTries; ++tries) {
            ++result.busy;
            // atoi gives 0 for a missing or non-numeric header, and the lower bound turns that
            // into a pause of one second instead of a busy loop.
            const int wait = std::max(1, std::atoi(response->get_header_value("Retry-After").c_str()));
            std::this_thread::sleep_for(std::chrono::seconds(wait));
            response = SendOne(client, packets[i], i % 2 == 0);
        }
        // Runs over all tries and the pauses between them, and is recorded for failures too, so
        // there is one latency for each packet.
        result.latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        if (!response) {
            ++result.failed;
            ++result.failures[httplib::to_string(response.error())];
        } else if (response->status == 200)
            ++result.ok;
        else
            ++result.refused;
    }
}

// write+fsync of one 4 KiB block for about a second; the rate per second. The
// blocks go into space written before, as a database journal reuses its file,
// so that each sync waits for the data only and not for the file's growth.
int MeasureFsync(const std::string& folder)
{
    const std::string path = folder + "/fsync-probe";
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    constexpr std::size_t kBlock = 4096;
    constexpr std::size_t kBlocks = 256;
    const std::string space(kBlock * kBlocks, 'x');
    // The whole file is written and synced before the clock starts, so the timed loop only
    // overwrites blocks that already exist.
    if (fd < 0 || write(fd, space.data(), space.size()) != static_cast<ssize_t>(space.size()) || fdatasync(fd) != 0) {
        std::perror(path.c_str());
        return 1;
    }
    long count = 0;
    const auto start = Clock::now();
    double seconds = 0;
    while (seconds < 1.0) {
        // Wraps around inside the prepared space: write 255 goes to the last block and write 256
        // to offset 0 again.
        const auto offset = static_cast<off_t>((static_cast<std::size_t>(count) % kBlocks) * kBlock);
        if (pwrite(fd, space.data(), kBlock, offset) != static_cast<ssize_t>(kBlock) || fdatasync(fd) != 0) {
            std::perror(path.c_str());
            close(fd);
            return 1;
        }
        ++count;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    }
    close(fd);
    unlink(path.c_str());
    // Divides by the time really spent, as the last sync runs past the second: 500 syncs in 1.002
    // s print 499.
    std::printf("fsync %.0f\n", static_cast<double>(count) / seconds);
    return 0;
}

// The -1 stands for a database that could not be read. It can never equal the number of requests,
// so main then reports a mismatch.
struct StoredCounts {
    long long registrations = -1;
    long long distinctCustomers = -1;
    long long devices = -1;
};

// Counts by reading the text listing line by line, so it depends on the exact indentation `List`
// writes: none for a registration, two spaces for a device, four for a customer field.
StoredCounts CountStored(const std::string& database)
{
    StoredCounts counts;
    std::string error;
    std::ostringstream listing;
    const std::optional<StoreTarget> target = ParseStoreTarget(database, error);
    const auto store =
        target ? CRegistrationStore::Open(*target, CRegistrationStore::Access::ReadOnly, error) : nullptr;
    if (!store || !store->List(listing, error)) {
        std::fprintf(stderr, "regserver_load: %s\n", error.c_str());
        return counts;
    }
    // Zeroed only once the listing has succeeded, so that a failure is not mistaken for an empty
    // database.
    counts = {0, 0, 0};
    // A set, so a customer stored twice counts once here but twice among the registrations.
    std::set<std::string> customers;
    std::istringstream lines(listing.str());
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("registration ", 0) == 0)
            ++counts.registrations;
        else if (line.rfind("    lastName: load-", 0) == 0)
            customers.insert(line);
        else if (line.rfind("  device ", 0) == 0)
            ++counts.devices;
    }
    counts.distinctCustomers = static_cast<long long>(customers.size());
    return counts;
}

// "PORT[,PORT...]": connection i goes to port i modulo their number, as a load balancer would.
std::vector<int> Ports(const std::string& text)
{
    std::vector<int> ports;
    std::istringstream list(text);
    for (std::string port; std::getline(list, port, ',');)
        ports.push_back(std::atoi(port.c_str()));
    return ports;
}

// Nearest rank in an ascending list that must not be empty. For 200 values and 0.99 the index is
// 0.99 * 199 + 0.5 = 197.51, cut to 197.
double Percentile(const std::vector<double>& sorted, double fraction)
{
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(index, sorted.size() - 1)];
}

}  // namespace

// Exits with 0 when everything was stored exactly once, 1 on a mismatch or a failed fsync run, and
// 2 on wrong usage. The database must hold no registrations beforehand, since the total in it is
// compared with this run's requests.
int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "fsync")
        return MeasureFsync(argv[2]);
    if (argc != 5) {
        std::fprintf(stderr,
                     "usage: regserver_load PORT[,PORT...] DATABASE CONNECTIONS REQUESTS\n"
                     "       regserver_load fsync DIR\n");
        return 2;
    }
    // Writing to a connection the server has closed would otherwise end the whole process;
    // ignored, it becomes a failed request that is counted.
    signal(SIGPIPE, SIG_IGN);
    // One descriptor per connection.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }
    const std::vector<int> ports = Ports(argv[1]);
    const char* database = argv[2];
    // A step of 0 would keep Send on the same packet for good, and at least one request keeps the
    // latency list from being empty.
    const int connections = std::max(1, std::atoi(argv[3]));
    const int requests = std::max(1, std::atoi(argv[4]));

    // Built before the clock starts, so encoding is not part of the measured rate.
    std::vector<std::string> packets;
    for (int i = 0; i < requests; ++i)
        packets.push_back(Packet(i));

    // Full size from the start and never resized, because the threads hold references to its
    // elements.
    std::vector<ThreadResult> results(static_cast<std::size_t>(connections));
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int t = 0; t < connections; ++t)
        threads.emplace_back(Send, ports[static_cast<std::size_t>(t) % ports.size()], std::cref(packets), t,
                             connections, std::ref(results[static_cast<std::size_t>(t)]));
    for (std::thread& thread : threads)
        thread.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    ThreadResult total;
    for (const ThreadResult& result : results) {
        total.ok += result.ok;
        total.refused += result.refused;
        total.failed += result.failed;
        total.busy += result.busy;
        for (const auto& [why, count] : result.failures)
            total.failures[why] += count;
        total.latenciesMs.insert(total.latenciesMs.end(), result.latenciesMs.begin(), result.latenciesMs.end());
    }
    // Percentile and the maximum taken with back() both rely on ascending order.
    std::sort(total.latenciesMs.begin(), total.latenciesMs.end());

    const StoredCounts stored = CountStored(database);
    const long long rows = stored.registrations;
    const long long distinct = stored.distinctCustomers;
    const long long devices = stored.devices;

    std::printf("connections %d, requests %d: %ld accepted, %ld refused, %ld failed in %.2f s\n", connections, requests,
                total.ok, total.refused, total.failed, seconds);
    std::printf("  %.0f registrations/s; latency p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                static_cast<double>(total.ok) / seconds, Percentile(total.latenciesMs, 0.50),
                Percentile(total.latenciesMs, 0.99), total.latenciesMs.back());
    std::printf("  stored: %lld registrations, %lld distinct customers, %lld devices; %ld answers 503, tried again\n",
                rows, distinct, devices, total.busy);
    for (const auto& [why, count] : total.failures)
        std::printf("  not answered: %ld x %s\n", count, why.c_str());
    // For the script's table.
    std::printf("result %d %.0f %.2f %ld\n", connections, static_cast<double>(total.ok) / seconds,
                Percentile(total.latenciesMs, 0.99), total.failed + total.refused);

    // The row count alone is not enough: with 100 requests, one stored twice and another lost
    // still give 100 rows, but only 99 distinct customers.
    const bool exact = total.ok == requests && rows == requests && distinct == requests && devices == requests;
    if (!exact)
        std::printf("  MISMATCH: every request must be accepted and stored exactly once\n");
    return exact ? 0 : 1;
}
