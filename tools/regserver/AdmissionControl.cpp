/*
 * Counts open connections in all and per client, and judges from those counts whether a new one is
 * served, refused or dropped. Judging changes nothing: the caller reports a connection with Enter
 * when it is taken in and with Leave when it has gone, giving the same client and verdict both
 * times. A second map counts how many clients hold each number of connections, so the largest
 * holding can be read without a search.
 */
#include "tools/regserver/AdmissionControl.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace {

// Refused connections that may be open at once, each waiting for its 503 to go out.
constexpr std::size_t kMaxRefusing = 256;

}  // namespace

// Text that is not IPv6, such as a dotted IPv4 address, comes back unchanged, and so does a result
// that already ends in "/64". An IPv4 address mapped into IPv6 is reduced to its dotted form, so a
// client counts once however it connects.
std::string CAdmissionControl::ClientOf(const std::string& address)
{
    in6_addr bytes{};
    if (inet_pton(AF_INET6, address.c_str(), &bytes) != 1)
        return address;
    if (IN6_IS_ADDR_V4MAPPED(&bytes)) {
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, bytes.s6_addr + 12, text, sizeof text);
        return text;
    }
    // Clears the lower 64 bits, so that all addresses of one /64 share a key.
    std::memset(bytes.s6_addr + 8, 0, 8);
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, &bytes, text, sizeof text);
    return std::string(text) + "/64";
}

bool CAdmissionControl::ClientFull(const std::string& client, bool perClientCap) const
{
    const auto fromClient = m_perClient.find(ClientOf(client));
    return perClientCap && fromClient != m_perClient.end() && fromClient->second >= m_maxClientConnections;
}

CAdmissionControl::Verdict CAdmissionControl::Judge(const std::string& client, bool perClientCap) const
{
    if (m_served < m_maxConnections && !ClientFull(client, perClientCap))
        return Verdict::Serve;
    // Refusals have a bound of their own, because each one holds a connection open until its
    // answer is sent.
    return m_refusing >= kMaxRefusing ? Verdict::Drop : Verdict::Refuse;
}

std::size_t CAdmissionControl::ConnectionsOf(const std::string& client) const
{
    return ConnectionsOfCounted(ClientOf(client));
}

std::size_t CAdmissionControl::ConnectionsOfCounted(const std::string& counted) const
{
    const auto found = m_perClient.find(counted);
    return found == m_perClient.end() ? 0 : found->second;
}

std::size_t CAdmissionControl::LargestHolding() const
{
    // The map is ordered by holding and keeps no entry whose client count is 0, so its last key is
    // the largest one in use.
    return m_holdings.empty() ? 0 : m_holdings.rbegin()->first;
}

// A count of 0 is ignored, since a client without connections has no entry in either map.
void CAdmissionControl::Hold(std::size_t count, bool more)
{
    if (count == 0)
        return;
    if (more) {
        ++m_holdings[count];
        return;
    }
    const auto found = m_holdings.find(count);
    if (found != m_holdings.end() && --found->second == 0)
        m_holdings.erase(found);
}

bool CAdmissionControl::OnlyServerFull(const std::string& client, bool perClientCap) const
{
    return m_served >= m_maxConnections && !ClientFull(client, perClientCap);
}

// Any verdict but Refuse counts as served, so a dropped connection must not be entered.
void CAdmissionControl::Enter(const std::string& client, Verdict verdict)
{
    if (verdict == Verdict::Refuse) {
        ++m_refusing;
        return;
    }
    ++m_served;
    std::size_t& held = m_perClient[ClientOf(client)];
    // Moves the client from its old holding to the new one: going from 2 to 3 takes one from the
    // entry for 2 and adds one to the entry for 3. A new client starts at 0, where the first call
    // does nothing.
    Hold(held, false);
    Hold(++held, true);
}

void CAdmissionControl::Leave(const std::string& client, Verdict verdict)
{
    if (verdict == Verdict::Refuse) {
        --m_refusing;
        return;
    }
    --m_served;
    const auto counted = m_perClient.find(ClientOf(client));
    if (counted == m_perClient.end())
        return;
    Hold(counted->second, false);
    Hold(--counted->second, true);
    // Keeps the map limited to clients that are connected now.
    if (counted->second == 0)
        m_perClient.erase(counted);
}
