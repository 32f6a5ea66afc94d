/*
 * Tests the name and value record and the list that holds pointers to such records. Most tests
 * fill a list through Records, which owns the objects, and compare either pointers or the text
 * that Dump makes. Ownership is the rule to watch: the list does not delete its records when it is
 * destroyed, ClearAndDestroy does, and MergeFrom appends new copies that somebody must delete.
 */
#include "data/PropertyNames.h"
#include "data/RegPropertyList.h"
#include "platform/text/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records owned by the test, as the pages own theirs.
struct Records {
    // Holding each record by pointer keeps its address fixed when the vector grows, which matters
    // because the list stores that address.
    std::vector<std::unique_ptr<CRegProperty>> owned;
    CRegPropertyList list;

    CRegProperty* Add(const char16_t* name, const char16_t* value)
    {
        owned.push_back(std::make_unique<CRegProperty>(name, value));
        list.Insert(owned.back().get());
        return owned.back().get();
    }
};

// Writes the records in list order as name=value; so that one comparison covers names, values and
// order.
std::string Dump(const CRegPropertyList& list)
{
    std::string out;
    for (UINT i = 0; i < list.Entries(); ++i)
        out += ToUtf8(list.At(i)->GetName()) + "=" + ToUtf8(list.At(i)->GetValue()) + ";";
    return out;
}

}  // namespace

TEST(RegProperty, NullTextsGiveEmptyStrings)
{
    CRegProperty p(nullptr, nullptr);
    EXPECT_EQ(p.GetName(), u"");
    EXPECT_EQ(p.GetValue(), u"");
    p.SetValue(u"x");
    p.SetValue(static_cast<const char16_t*>(nullptr));
    EXPECT_EQ(p.GetValue(), u"");
    p.SetName(std::u16string(u"phone"));
    EXPECT_EQ(p.GetName(), u"phone");
}

TEST(RegPropertyList, NewListIsEmpty)
{
    CRegPropertyList list;
    EXPECT_EQ(list.Entries(), 0u);
    EXPECT_EQ(list.At(0), nullptr);
    EXPECT_EQ(list.Find(kPropFirstName), nullptr);
    EXPECT_EQ(list.Find(static_cast<const char16_t*>(nullptr)), nullptr);
    EXPECT_EQ(list.Capacity(), 64u);
}

TEST(RegPropertyList, SixtyFifthRecordGrowsCapacityAndKeepsOrder)
{
    Records r;
    // Each name is a temporary string that is gone after its Add, so a record has to keep its own
    // copy.
    for (int i = 0; i < 65; ++i)
        r.Add(FormatDecimal(i).c_str(), u"");
    EXPECT_EQ(r.list.Capacity(), 128u);
    ASSERT_EQ(r.list.Entries(), 65u);
    for (UINT i = 0; i < 65; ++i)
        EXPECT_EQ(r.list.At(i), r.owned[i].get());
    // Index 65 is within the capacity of 128 but past the last record, 64, so the bound is the
    // number of entries.
    EXPECT_EQ(r.list.At(65), nullptr);
}

TEST(RegPropertyList, FindIgnoresCaseAndTheEarlierRecordWins)
{
    Records r;
    CRegProperty* first = r.Add(u"firstName", u"Ann");
    r.Add(u"FirstName", u"Bea");
    EXPECT_EQ(r.list.Find(u"FIRSTNAME"), first);
    EXPECT_EQ(r.list.Find(std::u16string(u"firstname")), first);
    // A leading part of a name is no match.
    EXPECT_EQ(r.list.Find(u"first"), nullptr);
}

TEST(RegPropertyList, InsertAndRemoveIgnoreNullAndRemoveTakesTheFirstEqualRecord)
{
    Records r;
    // This record and the later one have equal texts, so only their addresses tell which one was
    // removed.
    CRegProperty* early = r.Add(u"a", u"1");
    r.Add(u"b", u"2");
    CRegProperty* late = r.Add(u"a", u"1");
    r.list.Insert(nullptr);
    EXPECT_EQ(r.list.Entries(), 3u);
    EXPECT_EQ(r.list.Remove(nullptr), nullptr);

    // Remove compares names exactly, unlike Find, which ignores case.
    const CRegProperty nameCaseDiffers(u"A", u"1");
    EXPECT_EQ(r.list.Remove(&nameCaseDiffers), nullptr);

    const CRegProperty probe(u"a", u"1");
    // The probe only describes what to remove. The list's own record comes back, undeleted, and
    // still belongs to Records.
    EXPECT_EQ(r.list.Remove(&probe), early);
    EXPECT_EQ(Dump(r.list), "b=2;a=1;");
    EXPECT_EQ(r.list.At(1), late);

    r.list.At(0)->SetValue(u"X");
    const CRegProperty lower(u"b", u"x");
    EXPECT_EQ(r.list.Remove(&lower), nullptr);  // values compare exactly
}

TEST(RegPropertyList, CopyValuesToFillsMatchingNamesOnly)
{
    Records from;
    from.Add(u"phone", u"555-0100");
    Records to;
    to.Add(u"PHONE", u"");
    to.Add(u"fax", u"keep");
    // The target has two records and only one takes a value, so the result 2 is not the number of
    // values copied.
    EXPECT_EQ(from.list.CopyValuesTo(&to.list), 2u);
    EXPECT_EQ(Dump(to.list), "PHONE=555-0100;fax=keep;");
    EXPECT_EQ(Dump(from.list), "phone=555-0100;");
}

TEST(RegPropertyList, MergeFromUpdatesAndAppendsCopies)
{
    Records from;
    from.Add(u"a", u"1");
    from.Add(u"b", u"2");
    Records into;
    into.Add(u"A", u"0");
    // Record a updates A, which keeps its own spelling, and b has no match and is appended.
    EXPECT_EQ(into.list.MergeFrom(&from.list), 2u);
    EXPECT_EQ(Dump(into.list), "A=1;b=2;");
    // The appended record must be a new object, or both lists would refer to the one that from
    // owns.
    EXPECT_NE(into.list.At(1), from.owned[1].get());
    EXPECT_EQ(Dump(from.list), "a=1;b=2;");
    // The appended copy belongs to the list's owner.
    delete into.list.Remove(into.list.At(1));
}

TEST(RegPropertyList, ClearValuesKeepsNames)
{
    Records r;
    r.Add(u"a", u"1");
    r.Add(u"b", u"2");
    EXPECT_EQ(r.list.ClearValues(), 2u);
    EXPECT_EQ(Dump(r.list), "a=;b=;");
}

TEST(RegPropertyList, DestroyingAListLeavesItsRecords)
{
    // A record on the stack must not be deleted, so this also shows that the list's destructor
    // leaves it alone.
    CRegProperty record(u"city", u"Springfield");
    {
        CRegPropertyList list;
        list.Insert(&record);
    }
    EXPECT_EQ(record.GetValue(), u"Springfield");
}

TEST(RegPropertyList, ClearAndDestroyDeletesHeapRecordsAndShrinks)
{
    // These records come from plain new and stay out of Records, since a second owner would delete
    // them twice.
    CRegPropertyList list;
    for (int i = 0; i < 70; ++i)
        list.Insert(new CRegProperty(u"n", u"v"));
    // 70 records pass the first capacity of 64, so the later return to 64 is a real change.
    EXPECT_EQ(list.Capacity(), 128u);
    list.ClearAndDestroy();  // the sanitizer build proves nothing leaks
    EXPECT_EQ(list.Entries(), 0u);
    EXPECT_EQ(list.Capacity(), 64u);
}

// Even a list compared with itself gives FALSE, so a caller cannot use this to tell whether two
// lists match.
TEST(RegPropertyList, IsEqualIsAlwaysFalse)
{
    CRegPropertyList list;
    EXPECT_EQ(list.IsEqual(&list), FALSE);
}
