#include "tools/regserver/AdmissionControl.h"

namespace {

// Refused connections that may be open at once, each waiting for its 503 to go out.
constexpr std::size_t kMaxRefusing = 256;

}  // namespace

CAdmissionControl::Verdict CAdmissionControl::Judge(const std::string& client, bool perClientCap) const
{
    const auto fromClient = m_perClient.find(client);
    const bool full = m_served >= m_maxConnections ||
                      (perClientCap && fromClient != m_perClient.end() && fromClient->second >= m_maxClientConnections);
    if (!full)
        return Verdict::Serve;
    return m_refusing >= kMaxRefusing ? Verdict::Drop : Verdict::Refuse;
}

void CAdmissionControl::Enter(const std::string& client, Verdict verdict)
{
    if (verdict == Verdict::Refuse) {
        ++m_refusing;
        return;
    }
    ++m_served;
    ++m_perClient[client];
}

void CAdmissionControl::Leave(const std::string& client, Verdict verdict)
{
    if (verdict == Verdict::Refuse) {
        --m_refusing;
        return;
    }
    --m_served;
    const auto counted = m_perClient.find(client);
    if (counted != m_perClient.end() && --counted->second == 0)
        m_perClient.erase(counted);
}
