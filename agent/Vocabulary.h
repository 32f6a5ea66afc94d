#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The property names the agent keeps for one kind of record, in a fixed order
// that is also the order of the stored columns and of the listing.
struct Vocabulary {
    const char* table;
    std::span<const char16_t* const> names;

    // Position of a name, ignoring case.
    std::optional<std::size_t> IndexOf(std::u16string_view name) const;
    std::size_t Size() const { return names.size(); }
};

extern const Vocabulary kCustomerVocabulary;
extern const Vocabulary kApplicationVocabulary;
extern const Vocabulary kDeviceVocabulary;

// Position of "ID" and "registered" in the application and device vocabularies.
inline constexpr std::size_t kItemIdIndex = 0;
std::size_t RegisteredIndex(const Vocabulary& vocabulary);

// One customer record, application or device: a value per vocabulary name.
// row is the stored row that the item came from, 0 for one not stored yet.
struct Record {
    std::int64_t row = 0;
    std::vector<std::u16string> values;
};

Record EmptyRecord(const Vocabulary& vocabulary);

// Two devices (or applications) are the same item when their IDs match once
// surrounding white space is trimmed, ignoring case: "qs123 " is QS123.
bool SameItemId(std::u16string_view a, std::u16string_view b);
// What SameItemId compares: two IDs are the same item when their keys are equal.
std::u16string ItemIdKey(std::u16string_view id);
