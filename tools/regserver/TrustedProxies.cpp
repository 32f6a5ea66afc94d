/*
 * Decides which peers count as trusted proxies, and works out from the forwarded addresses which
 * client a request came from. Add fills the state, a list of address ranges and a flag for Unix
 * sockets, which the other methods only read. IPv4 and IPv6 share one 16-byte form, so a single
 * bitwise comparison serves both. ClientOf asks Trusts about the peer first, then about one hop
 * after another.
 */
#include "tools/regserver/TrustedProxies.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstring>
#include <optional>

namespace {

constexpr std::string_view kUnixPeer = "unix";

// The address as 16 bytes, IPv4 mapped into IPv6; nothing when it is not one.
std::optional<std::array<std::uint8_t, 16>> ParseAddress(std::string_view text, bool& isV4)
{
    // inet_pton needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    std::array<std::uint8_t, 16> bytes{};
    in_addr v4{};
    if (inet_pton(AF_INET, copy.c_str(), &v4) == 1) {
        isV4 = true;
        bytes[10] = 0xFF;
        bytes[11] = 0xFF;
        std::memcpy(bytes.data() + 12, &v4, 4);
        return bytes;
    }
    isV4 = false;
    if (inet_pton(AF_INET6, copy.c_str(), bytes.data()) == 1)
        return bytes;
    return std::nullopt;
}

bool InRange(const std::array<std::uint8_t, 16>& address, const std::array<std::uint8_t, 16>& range, int prefixLength)
{
    for (int bit = 0; bit < prefixLength; ++bit) {
        const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (bit % 8));
        if ((address[static_cast<std::size_t>(bit / 8)] & mask) != (range[static_cast<std::size_t>(bit / 8)] & mask))
            return false;
    }
    return true;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

bool CTrustedProxies::Add(std::string_view entry)
{
    if (entry == kUnixPeer) {
        m_unix = true;
        return true;
    }
    const std::size_t slash = entry.find('/');
    bool isV4 = false;
    const auto address = ParseAddress(entry.substr(0, slash), isV4);
    if (!address)
        return false;
    Range range{*address, 128};
    if (slash != std::string_view::npos) {
        const std::string_view length = entry.substr(slash + 1);
        int bits = -1;
        const auto [end, ec] = std::from_chars(length.data(), length.data() + length.size(), bits);
        if (ec != std::errc() || end != length.data() + length.size() || length.empty() || bits < 0 ||
            bits > (isV4 ? 32 : 128))
            return false;
        // An IPv4 address starts at bit 96 of the mapped form: /8 becomes 104, so the 12 mapping
        // bytes must match too.
        range.prefixLength = isV4 ? 96 + bits : bits;
    }
    m_ranges.push_back(range);
    return true;
}

bool CTrustedProxies::Trusts(std::string_view peer) const
{
    if (peer == kUnixPeer)
        return m_unix;
    bool isV4 = false;
    const auto address = ParseAddress(peer, isV4);
    if (!address)
        return false;
    for (const Range& range : m_ranges) {
        if (InRange(*address, range.address, range.prefixLength))
            return true;
    }
    return false;
}

std::string CTrustedProxies::ClientOf(std::string_view peer, std::string_view forwardedFor) const
{
    if (!Trusts(peer))
        return std::string(peer);
    std::string_view rest = forwardedFor;
    while (!rest.empty()) {
        const std::size_t comma = rest.rfind(',');
        const std::string_view hop = Trimmed(comma == std::string_view::npos ? rest : rest.substr(comma + 1));
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
        bool isV4 = false;
        // A hop in bad form: what lies left of it cannot be trusted either.
        if (!ParseAddress(hop, isV4))
            return std::string(peer);
        // The hop has parsed as an address by now, so the word "unix" in a header cannot match the
        // Unix socket flag.
        if (!Trusts(hop))
            return std::string(hop);
    }
    return std::string(peer);
}
