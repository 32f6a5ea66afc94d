#pragma once

#include "tools/regserver/HttpMessage.h"

#include <cstddef>
#include <functional>
#include <utility>

class CRegistrationStore;
class CServerMetrics;

// What operators and load balancers ask, on an address of its own:
//   /health  200 when the store takes writes now, else 503 saying why;
//   /metrics the server's counters in the Prometheus text format.
class CMonitoringEndpoints {
public:
    static constexpr const char* kHealthPath = "/health";
    static constexpr const char* kMetricsPath = "/metrics";

    // store and metrics must outlive the endpoints; openConnections tells the client connections open now.
    CMonitoringEndpoints(CRegistrationStore& store, const CServerMetrics& metrics,
                         std::function<std::size_t()> openConnections)
        : m_store(store), m_metrics(metrics), m_openConnections(std::move(openConnections))
    {
    }

    HttpResponse Answer(const HttpRequest& request);

private:
    CRegistrationStore& m_store;
    const CServerMetrics& m_metrics;
    const std::function<std::size_t()> m_openConnections;
};
