/*
 * Answers a monitoring request by checking the path first and the method second, so an unknown
 * path gets 404 whatever its method. Metrics are rendered without asking the store.
 */
#include "tools/regserver/MonitoringEndpoints.h"

#include "tools/regserver/RegistrationStore.h"
#include "tools/regserver/ServerMetrics.h"

namespace {

constexpr const char* kPlainText = "text/plain; charset=utf-8";
constexpr const char* kPrometheusText = "text/plain; version=0.0.4; charset=utf-8";

}  // namespace

HttpResponse CMonitoringEndpoints::Answer(const HttpRequest& request)
{
    // Without a '?', find gives npos and substr keeps the whole target; "/health?x=1" becomes
    // "/health".
    const std::string_view path = std::string_view(request.target).substr(0, request.target.find('?'));
    if (path != kHealthPath && path != kMetricsPath)
        return {404, kPlainText, "Not found: ask /health or /metrics.\n", {}};
    if (request.method != "GET" && request.method != "HEAD")
        return {405, kPlainText, "Method not allowed.\n", {{"Allow", "GET, HEAD"}}};
    if (path == kMetricsPath)
        return {200, kPrometheusText, m_metrics.Render(m_openConnections()), {}};
    std::string error;
    if (m_store.AcceptsWrites(error))
        return {200, kPlainText, "ok\n", {}};
    return {503, kPlainText, "The store takes no writes: " + error + "\n", {{"Retry-After", "30"}}};
}
