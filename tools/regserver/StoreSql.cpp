/*
 * Builds SQL text from templates in which the parts that differ between databases stand as names
 * in braces. Each public function passes one template and the caller's dialect to Fill and returns
 * the finished string; nothing is executed or kept here. The digest statements alter a table that
 * the schema creates, so the schema has to be run first.
 */
#include "tools/regserver/StoreSql.h"

#include <string_view>
#include <utility>

namespace {

// Each statement has IF NOT EXISTS, so running the text on a database that already has these
// tables changes nothing. Fields are keyed by owner and position, so two fields of one owner
// cannot share a position.
constexpr std::string_view kSchema = R"sql(
CREATE TABLE IF NOT EXISTS registrations (
    id {rowId},
    received {time} NOT NULL,
    document {bytes} NOT NULL
);
CREATE TABLE IF NOT EXISTS customer_fields (
    registration_id {reference} NOT NULL REFERENCES registrations (id),
    position integer NOT NULL,
    name text NOT NULL,
    value text NOT NULL,
    PRIMARY KEY (registration_id, position)
);
CREATE TABLE IF NOT EXISTS items (
    row {rowId},
    registration_id {reference} NOT NULL REFERENCES registrations (id),
    kind text NOT NULL CHECK (kind IN ('application', 'device')),
    position integer NOT NULL,
    id text NOT NULL
);
CREATE TABLE IF NOT EXISTS item_fields (
    item_row {reference} NOT NULL REFERENCES items (row),
    position integer NOT NULL,
    name text NOT NULL,
    value text NOT NULL,
    PRIMARY KEY (item_row, position)
);
CREATE INDEX IF NOT EXISTS items_by_registration ON items (registration_id);
)sql";

// Not repeatable, unlike the schema: adding the column fails once it exists, so a database may get
// this once. The index leads with digest, then received, to serve a search for one digest within a
// span of time.
constexpr std::string_view kDigest = R"sql(
ALTER TABLE registrations ADD COLUMN digest {digestColumn};
CREATE INDEX registrations_by_digest ON registrations (digest, received);
)sql";

// The customer half gives '' and -1 as item kind and position, and '' sorts before 'application'
// and 'device', which puts its rows first within a registration. The left joins keep a
// registration or item without fields as one row with null field columns. The time condition
// stands in both halves, so its fragment must refer to the same parameter each time.
constexpr std::string_view kListing = R"sql(
SELECT r.id, {receivedText}, '' AS kind, -1 AS item_position, '' AS item_id, f.position, f.name, f.value
    FROM registrations r LEFT JOIN customer_fields f ON f.registration_id = r.id
    WHERE {receivedSince}
UNION ALL
SELECT r.id, {receivedText}, i.kind, i.position, i.id, f.position, f.name, f.value
    FROM registrations r JOIN items i ON i.registration_id = r.id LEFT JOIN item_fields f ON f.item_row = i.row
    WHERE {receivedSince}
ORDER BY 1, 3, 4, 6
)sql";

// The text with every {name} of the dialect replaced.
std::string Fill(std::string_view text, const SqlDialect& dialect)
{
    const std::pair<std::string_view, const char*> names[] = {
        {"{rowId}", dialect.rowId},
        {"{reference}", dialect.reference},
        {"{bytes}", dialect.bytes},
        {"{time}", dialect.time},
        {"{digestColumn}", dialect.digestColumn},
        {"{receivedText}", dialect.receivedText},
        {"{receivedSince}", dialect.receivedSince},
    };
    std::string out(text);
    for (const auto& [name, value] : names) {
        for (std::size_t at = out.find(name); at != std::string::npos; at = out.find(name, at)) {
            out.replace(at, name.size(), value);
            // Goes on behind the inserted text: a fragment that contained its own name would
            // otherwise be replaced without end.
            at += std::string_view(value).size();
        }
    }
    return out;
}

}  // namespace

std::string SchemaSql(const SqlDialect& dialect)
{
    return Fill(kSchema, dialect);
}

std::string DigestSql(const SqlDialect& dialect)
{
    return Fill(kDigest, dialect);
}

std::string ListingSql(const SqlDialect& dialect)
{
    return Fill(kListing, dialect);
}
