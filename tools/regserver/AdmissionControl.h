#pragma once

#include <cstddef>
#include <map>
#include <string>

// The caps on connections: in all, and from one client address. A connection
// over a cap is refused (answered 503 and closed); past a bound on refusals
// open at once, it is dropped unanswered.
class CAdmissionControl {
public:
    enum class Verdict { Serve, Refuse, Drop };

    CAdmissionControl(std::size_t maxConnections, std::size_t maxClientConnections)
        : m_maxConnections(maxConnections), m_maxClientConnections(maxClientConnections)
    {
    }

    // A trusted proxy's connections (perClientCap false) count only against the cap in all.
    Verdict Judge(const std::string& client, bool perClientCap) const;
    // A connection judged Serve or Refuse has been taken in, and later has gone.
    void Enter(const std::string& client, Verdict verdict);
    void Leave(const std::string& client, Verdict verdict);

private:
    const std::size_t m_maxConnections;
    const std::size_t m_maxClientConnections;
    std::size_t m_served = 0;
    std::size_t m_refusing = 0;
    std::map<std::string, std::size_t> m_perClient;
};
