/*
 * Tells PostgreSQL URIs from file paths by their prefix, and rebuilds a URI with its passwords
 * masked, first in the user part and then among the parameters, leaving the rest as it was.
 */
#include "tools/regserver/DatabaseTarget.h"

namespace {

constexpr const char* kMask = "****";

// "password=..." among the parameters after '?'.
std::string MaskPasswordParameter(const std::string& query)
{
    std::string out;
    std::size_t start = 0;
    // The <= keeps an empty last parameter: "a=1&" comes out with its '&'.
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string parameter = query.substr(start, end - start);
        const std::size_t equals = parameter.find('=');
        if (start > 0)
            out += '&';
        out += equals != std::string::npos && parameter.substr(0, equals) == "password"
                   ? parameter.substr(0, equals + 1) + kMask
                   : parameter;
        start = end + 1;
    }
    return out;
}

}  // namespace

bool IsPostgresUri(const std::string& target)
{
    return target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0;
}

std::string MaskedUri(const std::string& uri)
{
    const std::size_t schemeEnd = uri.find("://");
    if (schemeEnd == std::string::npos)
        return uri;
    const std::size_t authorityStart = schemeEnd + 3;
    const std::size_t query = uri.find('?', authorityStart);
    std::size_t authorityEnd = uri.find_first_of("/?", authorityStart);
    if (authorityEnd == std::string::npos)
        authorityEnd = uri.size();

    std::string authority = uri.substr(authorityStart, authorityEnd - authorityStart);
    // The last '@' ends the user part, so a password containing one is masked whole: "app:p@ss@db"
    // becomes "app:****@db".
    const std::size_t at = authority.rfind('@');
    if (at != std::string::npos) {
        const std::size_t colon = authority.find(':');
        // In "app@db:5432" the first colon follows the '@' and belongs to the port; with no colon
        // at all, npos is also greater. Neither has a password to mask.
        if (colon < at)
            authority = authority.substr(0, colon + 1) + kMask + authority.substr(at);
    }
    std::string masked = uri.substr(0, authorityStart) + authority;
    if (query == std::string::npos)
        return masked + uri.substr(authorityEnd);
    // Copies the path, if any, up to and including the '?'.
    return masked + uri.substr(authorityEnd, query + 1 - authorityEnd) + MaskPasswordParameter(uri.substr(query + 1));
}
