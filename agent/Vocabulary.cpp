/*
 * Defines the three record layouts and the rules for matching names and item IDs. A value's place
 * in a Record is its name's place in the vocabulary, so reordering names changes what each
 * position means.
 */
#include "agent/Vocabulary.h"

#include "data/CustomerFields.h"
#include "data/PropertyNames.h"
#include "platform/text/Text.h"

namespace {

// kPropId must stay first here and in kDeviceNames, because kItemIdIndex is 0.
constexpr const char16_t* kApplicationNames[] = {
    kPropId, kPropMajorRev, kPropMinorRev, kPropOs, kPropInstallDate, kPropRegistered,
};
constexpr const char16_t* kDeviceNames[] = {
    kPropId, kPropMake, kPropModel, kPropPurchaseDate, kPropRegistered,
};

}  // namespace

const Vocabulary kCustomerVocabulary{"customer", kCustomerRecordOrder};
const Vocabulary kApplicationVocabulary{"application", kApplicationNames};
const Vocabulary kDeviceVocabulary{"device", kDeviceNames};

std::optional<std::size_t> Vocabulary::IndexOf(std::u16string_view name) const
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (EqualsNoCase(name, names[i]))
            return i;
    }
    return std::nullopt;
}

std::size_t RegisteredIndex(const Vocabulary& vocabulary)
{
    // The result is used unchecked, so the vocabulary must contain kPropRegistered: position 5 for
    // applications, 4 for devices.
    return *vocabulary.IndexOf(kPropRegistered);
}

Record EmptyRecord(const Vocabulary& vocabulary)
{
    return {0, std::vector<std::u16string>(vocabulary.Size())};
}

bool SameItemId(std::u16string_view a, std::u16string_view b)
{
    return EqualsNoCase(TrimWhiteSpace(a), TrimWhiteSpace(b));
}

std::u16string ItemIdKey(std::u16string_view id)
{
    std::u16string key = TrimWhiteSpace(id);
    for (char16_t& ch : key)
        ch = FoldCase(ch);
    return key;
}
