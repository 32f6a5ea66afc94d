#pragma once

#include <cstddef>
#include <map>
#include <string>

// The caps on connections: in all, and from one client (an IPv4 address, or an
// IPv6 /64, which one customer usually holds whole). A connection over a cap is
// refused (answered 503 and closed); past a bound on refusals open at once, it is
// only told 503 in passing (Drop).
class CAdmissionControl {
public:
    enum class Verdict { Serve, Refuse, Drop };

    // The client an address counts as: the /64 of an IPv6 address, else the address itself.
    static std::string ClientOf(const std::string& address);

    CAdmissionControl(std::size_t maxConnections, std::size_t maxClientConnections)
        : m_maxConnections(maxConnections), m_maxClientConnections(maxClientConnections)
    {
    }

    // A trusted proxy's connections (perClientCap false) count only against the cap in all.
    Verdict Judge(const std::string& client, bool perClientCap) const;
    // Full only for the cap in all: room can be made by letting an idle connection go.
    bool OnlyServerFull(const std::string& client, bool perClientCap) const;
    // Connections served now for the client the address counts as.
    std::size_t ConnectionsOf(const std::string& client) const;
    // The same for a client already counted (ClientOf), without working it out again.
    std::size_t ConnectionsOfCounted(const std::string& counted) const;
    // The most connections any one client holds now.
    std::size_t LargestHolding() const;
    // A connection judged Serve or Refuse has been taken in, and later has gone.
    void Enter(const std::string& client, Verdict verdict);
    void Leave(const std::string& client, Verdict verdict);

private:
    bool ClientFull(const std::string& client, bool perClientCap) const;
    // One client more (or fewer) holds count connections.
    void Hold(std::size_t count, bool more);

    const std::size_t m_maxConnections;
    const std::size_t m_maxClientConnections;
    std::size_t m_served = 0;
    std::size_t m_refusing = 0;
    std::map<std::string, std::size_t> m_perClient;
    std::map<std::size_t, std::size_t> m_holdings;  // connections held -> clients holding that many
};
