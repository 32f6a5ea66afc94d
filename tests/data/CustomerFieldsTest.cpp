#include "data/CustomerFields.h"
#include "platform/text/Text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// What the lists taken from the table rely on: each field once, each printed
// line used once, and the pages' parts in the table's order, Customer first.
TEST(CustomerFields, EveryFieldHasOneNameOneFormLineAndOnePage)
{
    std::set<std::u16string> names;
    std::set<int> lines;
    for (const CustomerField& field : kCustomerFields) {
        SCOPED_TRACE(ToUtf8(field.name));
        EXPECT_TRUE(names.insert(field.name).second) << "named twice";
        EXPECT_TRUE(lines.insert(field.formLine).second) << "printed on a line another field has";
        EXPECT_GE(field.maxLength, 0);
        EXPECT_EQ(FindCustomerField(field.name), &field);
    }
    EXPECT_EQ(*lines.begin(), 1);
    EXPECT_EQ(*lines.rbegin(), static_cast<int>(std::size(kCustomerFields)));
    EXPECT_EQ(FindCustomerField(u"nickname"), nullptr);

    ASSERT_EQ(kCustomerPageOrder.size() + kContactPageOrder.size(), kCustomerRecordOrder.size());
    for (std::size_t i = 0; i < kCustomerRecordOrder.size(); ++i) {
        const char16_t* expected =
            i < kCustomerPageOrder.size() ? kCustomerPageOrder[i] : kContactPageOrder[i - kCustomerPageOrder.size()];
        EXPECT_EQ(kCustomerRecordOrder[i], expected) << i;
    }
    for (const char16_t* name : kCustomerFormOrder)
        EXPECT_NE(name, nullptr);
}

}  // namespace
