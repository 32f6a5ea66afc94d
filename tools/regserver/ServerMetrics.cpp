/*
 * Counts what the server does and renders the counts as Prometheus text. Commits and answers add
 * to atomic counters and to two histograms, and Render reads them without stopping the threads
 * that count. The number of open connections is not kept here but passed in at each rendering.
 */
#include "tools/regserver/ServerMetrics.h"

#include <algorithm>
#include <cstdio>

namespace {

// Bounds must ascend, because Observe stops at the first one that is not below the value. The
// histograms keep a view of these arrays, not a copy, so they must live as long as the histograms
// do.
constexpr double kBatchSizeBounds[] = {1, 2, 4, 8, 16, 32, 64, 128, 256};
constexpr double kCommitSecondsBounds[] = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10};
constexpr const char* kPrefix = "kestrin_regserver_";

std::string Number(double value)
{
    char text[32];
    // Seventeen significant digits let a reader get back the same double, at the price of texts
    // such as 0.10000000000000001 for 0.1. The longest result is 24 characters, so the buffer
    // holds it.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::string Header(const std::string& name, const char* type, const char* help)
{
    return "# HELP " + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

// The name may carry labels in braces, which the name given to Header must not.
std::string Sample(const std::string& name, std::uint64_t value)
{
    return name + " " + std::to_string(value) + "\n";
}

}  // namespace

// Bounds past kMaxBounds are dropped, since m_buckets has room for that many and one more for the
// values above them all.
CHistogram::CHistogram(std::span<const double> bounds) : m_bounds(bounds.first(std::min(bounds.size(), kMaxBounds))) {}

void CHistogram::Observe(double value)
{
    // A bound belongs to its own bucket: with bounds 1, 2, 4, 8 the value 4 falls in bucket 2 and
    // 5 in bucket 3. A value above the last bound ends at index m_bounds.size().
    std::size_t bucket = 0;
    while (bucket < m_bounds.size() && value > m_bounds[bucket])
        ++bucket;
    ++m_buckets[bucket];
    ++m_count;
    m_sum.fetch_add(value);
}

std::string CHistogram::Render(const std::string& name) const
{
    std::string text;
    // Each value is stored in one bucket only, while the format wants every bucket to include the
    // smaller ones. Batches of 1, 3 and 3 therefore render as 1 for le="1", 1 for le="2" and 3 for
    // le="4".
    std::uint64_t cumulative = 0;
    for (std::size_t i = 0; i < m_bounds.size(); ++i) {
        cumulative += m_buckets[i];
        text += name + "_bucket{le=\"" + Number(m_bounds[i]) + "\"} " + std::to_string(cumulative) + "\n";
    }
    cumulative += m_buckets[m_bounds.size()];
    text += name + "_bucket{le=\"+Inf\"} " + std::to_string(cumulative) + "\n";
    text += name + "_sum " + Number(m_sum) + "\n";
    return text + Sample(name + "_count", m_count);
}

CServerMetrics::CServerMetrics() : m_batchSizes(kBatchSizeBounds), m_commitSeconds(kCommitSecondsBounds) {}

// Called once per commit: the counters grow by its numbers of registrations, and each histogram
// gets one observation.
void CServerMetrics::CountCommit(const CRegistrationStore::CommitSummary& commit)
{
    m_stored += commit.stored;
    m_replayed += commit.replayed;
    m_unavailable += commit.unavailable;
    m_failed += commit.failed;
    m_batchSizes.Observe(static_cast<double>(commit.registrations));
    m_commitSeconds.Observe(commit.seconds.count());
}

void CServerMetrics::CountAnswer(int status)
{
    // The status is the index into m_answers, so the range check keeps it inside the array; codes
    // below 100 or above 599 are not counted.
    if (status >= 100 && status < static_cast<int>(m_answers.size()))
        ++m_answers[static_cast<std::size_t>(status)];
}

std::string CServerMetrics::Render(std::size_t openConnections) const
{
    const std::string p = kPrefix;
    std::string text = Header(p + "registrations_stored_total", "counter", "Registrations stored.") +
                       Sample(p + "registrations_stored_total", m_stored);
    text += Header(p + "registrations_replayed_total", "counter",
                   "Documents received again within a day, answered with the first number.") +
            Sample(p + "registrations_replayed_total", m_replayed);
    // One header serves both samples, which differ only in their kind label.
    text += Header(p + "store_errors_total", "counter", "Registrations the store could not take, by kind.") +
            Sample(p + "store_errors_total{kind=\"unavailable\"}", m_unavailable) +
            Sample(p + "store_errors_total{kind=\"failed\"}", m_failed);
    text += Header(p + "http_responses_total", "counter", "Answers sent, by status.");
    for (std::size_t status = 0; status < m_answers.size(); ++status) {
        // Only statuses that have occurred get a line, which keeps hundreds of zero samples out of
        // the text.
        if (m_answers[status] != 0)
            text += Sample(p + "http_responses_total{code=\"" + std::to_string(status) + "\"}", m_answers[status]);
    }
    text += Header(p + "open_connections", "gauge", "Client connections open now.") +
            Sample(p + "open_connections", openConnections);
    text += Header(p + "commit_batch_size", "histogram", "Registrations committed in one transaction.") +
            m_batchSizes.Render(p + "commit_batch_size");
    text += Header(p + "commit_seconds", "histogram", "Time to commit one transaction, sync included.") +
            m_commitSeconds.Render(p + "commit_seconds");
    return text;
}
