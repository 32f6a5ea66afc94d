#pragma once

#include "tools/regserver/RegistrationStore.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// A Prometheus histogram with fixed upper bounds; thread-safe.
class CHistogram {
public:
    explicit CHistogram(std::span<const double> bounds);
    void Observe(double value);
    // The "_bucket", "_sum" and "_count" lines of the metric `name`.
    std::string Render(const std::string& name) const;

private:
    static constexpr std::size_t kMaxBounds = 16;
    std::span<const double> m_bounds;
    std::array<std::atomic<std::uint64_t>, kMaxBounds + 1> m_buckets{};  // the last: above every bound
    std::atomic<std::uint64_t> m_count = 0;
    std::atomic<double> m_sum = 0;
};

// What the server counts for its metrics endpoint; thread-safe. Rendered in the
// Prometheus text format (version 0.0.4).
class CServerMetrics {
public:
    CServerMetrics();

    void CountCommit(const CRegistrationStore::CommitSummary& commit);
    void CountAnswer(int status);

    std::string Render(std::size_t openConnections) const;

private:
    std::atomic<std::uint64_t> m_stored = 0;
    std::atomic<std::uint64_t> m_replayed = 0;
    std::atomic<std::uint64_t> m_unavailable = 0;
    std::atomic<std::uint64_t> m_failed = 0;
    std::array<std::atomic<std::uint64_t>, 600> m_answers{};  // by status
    CHistogram m_batchSizes;
    CHistogram m_commitSeconds;
};
