#pragma once

#include <string>

// What --db names: a PostgreSQL connection URI, or else a SQLite file path.
bool IsPostgresUri(const std::string& target);

// The URI as it may be shown in messages and logs: any password, in the
// user part or as a parameter, replaced by "****".
std::string MaskedUri(const std::string& uri);
