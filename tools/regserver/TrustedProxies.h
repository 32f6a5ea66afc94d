#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The proxies whose X-Forwarded-For the server believes. Any other peer may
// send the header too, so it is read only from these, and only the addresses
// these proxies added: from the right, up to the first that is not one of them.
class CTrustedProxies {
public:
    // An IPv4 or IPv6 address, a range in CIDR form (10.0.0.0/8, fd00::/8), or
    // "unix" for every peer on a Unix socket. False when it is none of these.
    bool Add(std::string_view entry);
    bool Empty() const { return m_ranges.empty() && !m_unix; }

    // peer as the front names it: an address, or "unix".
    bool Trusts(std::string_view peer) const;
    // The client a request came from: the peer itself, unless the peer is trusted
    // and the header (all its fields joined with commas) names one in good form.
    std::string ClientOf(std::string_view peer, std::string_view forwardedFor) const;

private:
    struct Range {
        std::array<std::uint8_t, 16> address{};  // IPv4 as IPv4-mapped IPv6
        int prefixLength = 128;
    };

    std::vector<Range> m_ranges;
    bool m_unix = false;
};
