#pragma once

#include <optional>
#include <string>
#include <string_view>

// What --db names, read once: the engine and where its data is.
struct StoreTarget {
    enum class Engine { Sqlite, Postgres };
    Engine engine = Engine::Sqlite;
    std::string location;  // the SQLite file's path, or the PostgreSQL URI as given
};

// "sqlite:PATH" or a path ending in ".db" is a SQLite file; "postgresql://..." (or
// libpq's "postgres://...") a PostgreSQL database. Anything else is refused, in one
// line in error: a mistyped scheme must not become a new file.
std::optional<StoreTarget> ParseStoreTarget(std::string_view text, std::string& error);

// The target as it may be shown in messages and logs: any password, in the
// user part or as a parameter, replaced by "****".
std::string MaskedUri(const std::string& uri);
