#pragma once

#include <ostream>
#include <string>
#include <string_view>

// One row of a store's listing query: a field of a registration's customer
// (itemKind empty) or of one of its items, or only the registration or item
// when it has no fields. Rows come ordered by number, then customer before
// items, then item and field position.
struct ListingRow {
    long long number = 0;
    std::string received;
    std::string itemKind;  // "application" or "device"; empty for the customer
    long long itemPosition = 0;
    std::string itemId;
    bool hasField = false;
    std::string name;
    std::string value;
};

// Writes the rows of every store alike, as readable text for a terminal.
class CRegistrationListing {
public:
    explicit CRegistrationListing(std::ostream& out) : m_out(out) {}
    void Add(const ListingRow& row);

private:
    std::ostream& m_out;
    long long m_number = -1;
    std::string m_itemKind;
    long long m_itemPosition = -1;
};

// The text with whatever could move, hide or reorder what a terminal shows
// escaped: C0 and C1 controls, bidi controls, line and paragraph separators,
// and bytes that are not UTF-8.
std::string PrintableText(std::string_view text);
