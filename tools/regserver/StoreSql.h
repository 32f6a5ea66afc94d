#pragma once

#include <string>

// The SQL both engines share, spelled once; each engine fills in where its
// dialect differs.
struct SqlDialect {
    const char* rowId;          // an integer key the database assigns
    const char* reference;      // a column referring to a rowId
    const char* bytes;          // raw bytes
    const char* time;           // the received time
    const char* digestColumn;   // the digest's type and constraint, as the upgrade adds it
    const char* receivedText;   // r.received as "YYYY-MM-DDTHH:MM:SSZ"
    const char* receivedSince;  // the condition "received at or after the first parameter"
};

// The tables of schema version 0: registrations, customer_fields, items, item_fields.
std::string SchemaSql(const SqlDialect& dialect);
// Version 1: the document's digest, by which a document sent again is recognised.
std::string DigestSql(const SqlDialect& dialect);
// The rows of CRegistrationListing, in its order: customer rows before item rows,
// then by item and field position. Columns: number, received, item kind, item
// position, item id, field position, field name (null: no field), field value.
std::string ListingSql(const SqlDialect& dialect);
