/*
 * Decides from the spelling of a database target which engine it means, and masks passwords in
 * targets that are to be shown. Parsing tries the PostgreSQL prefixes, then the SQLite prefix,
 * then the .db ending, and a refused text goes through the masking before it enters the error. An
 * accepted location keeps its password, so it must be masked before it is printed.
 */
#include "tools/regserver/StoreTarget.h"

namespace {

constexpr const char* kMask = "****";

// "password=..." among the parameters after '?'.
std::string MaskPasswordParameter(const std::string& query)
{
    std::string out;
    std::size_t start = 0;
    // The comparison includes the end so that an empty last parameter is kept: "a=1&" has size 4,
    // the second pass starts at 4, and the '&' is written out again.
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

std::optional<StoreTarget> ParseStoreTarget(std::string_view text, std::string& error)
{
    constexpr std::string_view kSqliteScheme = "sqlite:";
    if (text.starts_with("postgresql://") || text.starts_with("postgres://"))
        return StoreTarget{StoreTarget::Engine::Postgres, std::string(text)};
    // A bare "sqlite:" has no path; it fails this test and the next one and is refused.
    if (text.starts_with(kSqliteScheme) && text.size() > kSqliteScheme.size())
        return StoreTarget{StoreTarget::Engine::Sqlite, std::string(text.substr(kSqliteScheme.size()))};
    if (text.ends_with(".db") && text.find("://") == std::string_view::npos)
        return StoreTarget{StoreTarget::Engine::Sqlite, std::string(text)};
    error = "--db " + MaskedUri(std::string(text)) +
            ": not a store; give sqlite:PATH, a PATH ending in .db, or a postgresql:// URI";
    return std::nullopt;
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
    // The last '@' ends the user part, so a password containing one is masked whole:
    // "user:p@ss@host" becomes "user:****@host".
    const std::size_t at = authority.rfind('@');
    if (at != std::string::npos) {
        const std::size_t colon = authority.find(':');
        // A colon behind the '@' belongs to the port, as in "user@host:5432", which stays
        // unchanged. Without a colon, npos is not below at, and nothing is masked either.
        if (colon < at)
            authority = authority.substr(0, colon + 1) + kMask + authority.substr(at);
    }
    std::string masked = uri.substr(0, authorityStart) + authority;
    if (query == std::string::npos)
        return masked + uri.substr(authorityEnd);
    return masked + uri.substr(authorityEnd, query + 1 - authorityEnd) + MaskPasswordParameter(uri.substr(query + 1));
}
