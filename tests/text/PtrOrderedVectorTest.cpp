/*
 * Checks the growth, bounds and equality rules of a vector that stores pointers in insertion
 * order. The tests insert addresses of local strings, so the container must not delete what it
 * holds. Contents copies the pointed-to strings out for comparison, while checks on addresses tell
 * equal strings apart.
 */
#include "platform/text/PtrOrderedVector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Vector = TPtrOrderedVector<std::string>;

std::vector<std::string> Contents(const Vector& v)
{
    std::vector<std::string> out;
    for (UINT i = 0; i < v.entries(); ++i)
        out.push_back(*v[i]);
    return out;
}

}  // namespace

TEST(PtrOrderedVector, GrowsBy64AndKeepsOrder)
{
    // Sized up front, so the strings never move and the inserted addresses stay valid.
    std::vector<std::string> items(130);
    Vector v;
    EXPECT_EQ(v.capacity(), 64u);
    // The 64th insertion (i = 63) just fills the first block; the 65th grows it to 128 and the
    // 129th to 192.
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i] = std::to_string(i);
        v.insert(&items[i]);
        if (i == 63) {
            EXPECT_EQ(v.capacity(), 64u);
        }
        if (i == 64) {
            EXPECT_EQ(v.capacity(), 128u);
        }
    }
    EXPECT_EQ(v.capacity(), 192u);
    ASSERT_EQ(v.entries(), 130u);
    for (UINT i = 0; i < v.entries(); ++i)
        EXPECT_EQ(v[i], &items[i]);
    v.clear();
    EXPECT_EQ(v.entries(), 0u);
    EXPECT_EQ(v.capacity(), 64u);
}

TEST(PtrOrderedVector, IndexAtOrPastCountRaisesBoundsErrorWithIndexAndCount)
{
    std::string a = "a";
    Vector v;
    v.insert(&a);
    try {
        (void)v[1];
        FAIL() << "no bounds error";
    } catch (const BoundsError& e) {
        EXPECT_EQ(e.Index(), 1u);
        EXPECT_EQ(e.Count(), 1u);
        EXPECT_NE(std::string(e.what()).find("1"), std::string::npos);
    }
    // The largest index guards against a check like index + 1 > count, which would wrap to 0 and
    // let it through.
    EXPECT_THROW((void)v[0xFFFFFFFFu], BoundsError);
}

TEST(PtrOrderedVector, EqualityOperationsCompareContentNotIdentity)
{
    std::string a1 = "a", b = "b", a2 = "a", c = "c";
    const std::string probe = "a";
    Vector v;
    v.insert(&a1);
    v.insert(&b);
    v.insert(&a2);
    v.insert(&c);

    EXPECT_EQ(v.index(&probe), 0u);
    EXPECT_EQ(v.occurrencesOf(&probe), 2u);
    const std::string missing = "z";
    EXPECT_EQ(v.index(&missing), Vector::kNotFound);
    EXPECT_EQ(v.remove(&missing), nullptr);

    EXPECT_EQ(v.remove(&probe), &a1);  // the first equal one, not the probe itself
    EXPECT_EQ(Contents(v), (std::vector<std::string>{"b", "a", "c"}));

    // The vector is now b, a2, c, a1, so the two matches are not adjacent and one is last.
    v.insert(&a1);
    EXPECT_EQ(v.removeAll(&probe), 2u);
    EXPECT_EQ(Contents(v), (std::vector<std::string>{"b", "c"}));
}
