/*
 * Checks the string, array, variant and class id calls against values worked out by hand. The
 * string and array tests stand alone, and the variant tests build on them: a VARIANT is given a
 * BSTR or a SAFEARRAY, and VariantClear has to free it. What a test allocates it either frees
 * itself or leaves to VariantClear. The class id tests run one body over a table of texts, each
 * with the HRESULT it must give.
 */
#include "platform/com/Automation.h"
#include "platform/text/Text.h"
#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Reads the four bytes just before the first character, where a BSTR keeps its length. The text
// must not be null, and memcpy avoids reading the characters through a pointer of another type.
std::uint32_t BytePrefix(BSTR text)
{
    std::uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<std::uint8_t*>(text) - 4, sizeof bytes);
    return bytes;
}

TEST(BstrTest, CarriesItsByteLengthBeforeAndANulAfter)
{
    BSTR text = SysAllocString(u"Content-Type");
    ASSERT_NE(text, nullptr);
    // The prefix counts bytes and SysStringLen counts characters: 12 characters of 2 bytes each
    // give 24.
    EXPECT_EQ(BytePrefix(text), 24u);
    EXPECT_EQ(SysStringLen(text), 12u);
    EXPECT_EQ(text[12], u'\0');
    EXPECT_EQ(std::u16string(text), u"Content-Type");
    SysFreeString(text);

    // With the length given, the NUL in the middle is an ordinary character. Stopping at it would
    // give length 1 instead of 3.
    BSTR withNul = SysAllocStringLen(u"a\0b", 3);
    EXPECT_EQ(SysStringLen(withNul), 3u);
    EXPECT_EQ(std::u16string(withNul, 3), std::u16string(u"a\0b", 3));
    SysFreeString(withNul);

    // An empty text still gets an allocation of its own, unlike a null one, so it has to be freed.
    BSTR empty = SysAllocString(u"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);
}

TEST(BstrTest, NullIsTheEmptyString)
{
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
}

TEST(SafeArrayTest, ByteVectorWithLockCounting)
{
    SAFEARRAYBOUND bound{3, 0};
    SAFEARRAY* array = SafeArrayCreate(VT_UI1, 1, &bound);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->cDims, 1);
    EXPECT_EQ(array->cbElements, 1u);
    EXPECT_EQ(array->rgsabound[0].cElements, 3u);
    EXPECT_EQ(array->rgsabound[0].lLbound, 0);

    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(array, &data), S_OK);
    std::memcpy(data, "abc", 3);
    EXPECT_EQ(array->cLocks, 1u);
    // A locked array must survive the refused destroy, because the lines below go on using it.
    EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(array), S_OK);
    // The count is back at 0 here, so one more release is an error and must not wrap round.
    EXPECT_EQ(SafeArrayUnaccessData(array), E_UNEXPECTED);
    EXPECT_EQ(std::memcmp(array->pvData, "abc", 3), 0);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST(SafeArrayTest, LockCountRunsOut)
{
    SAFEARRAYBOUND bound{1, 0};
    SAFEARRAY* array = SafeArrayCreate(VT_UI1, 1, &bound);
    ASSERT_NE(array, nullptr);
    void* data = nullptr;
    // Takes the lock count to its limit: 65535 locks succeed and the next one is refused.
    for (int i = 0; i < 65535; ++i)
        ASSERT_EQ(SafeArrayAccessData(array, &data), S_OK);
    EXPECT_EQ(SafeArrayAccessData(array, &data), E_UNEXPECTED);
    // Resets the count by hand in place of 65535 release calls, since a locked array cannot be
    // destroyed.
    array->cLocks = 0;
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST(SafeArrayTest, RefusesWhatItDoesNotMake)
{
    // Two valid bounds, so that the two-dimension call is refused for its dimension count and not
    // for unreadable bounds.
    SAFEARRAYBOUND bounds[2] = {{1, 0}, {1, 0}};
    EXPECT_EQ(SafeArrayCreate(VT_I4, 1, bounds), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_UI1, 2, bounds), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_UI1, 1, nullptr), nullptr);
    void* data = nullptr;
    EXPECT_EQ(SafeArrayAccessData(nullptr, &data), E_INVALIDARG);
}

TEST(VariantTest, InitZeroesEveryByte)
{
    VARIANT value;
    // Fills the value with a non-zero pattern first, so that bytes VariantInit skipped would show
    // in the comparison, padding included.
    std::memset(&value, 0xAB, sizeof value);
    VariantInit(&value);
    VARIANT zero;
    std::memset(&zero, 0, sizeof zero);
    EXPECT_EQ(std::memcmp(&value, &zero, sizeof value), 0);
    EXPECT_EQ(value.vt, VT_EMPTY);
}

// Leaks of what Clear should free show under the leak checker.
TEST(VariantTest, ClearFreesWhatItOwnsAndNothingBehindAReference)
{
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(u"header");
    EXPECT_EQ(VariantClear(&text), S_OK);
    EXPECT_EQ(text.vt, VT_EMPTY);

    SAFEARRAYBOUND bound{2, 0};
    VARIANT bytes;
    VariantInit(&bytes);
    bytes.vt = VT_ARRAY | VT_UI1;
    bytes.parray = SafeArrayCreate(VT_UI1, 1, &bound);
    void* data = nullptr;
    ASSERT_EQ(SafeArrayAccessData(bytes.parray, &data), S_OK);
    EXPECT_EQ(VariantClear(&bytes), DISP_E_ARRAYISLOCKED);
    // The refused clear leaves the type in place, so the same variant can be cleared once the lock
    // is gone.
    EXPECT_EQ(bytes.vt, VT_ARRAY | VT_UI1);
    ASSERT_EQ(SafeArrayUnaccessData(bytes.parray), S_OK);
    EXPECT_EQ(VariantClear(&bytes), S_OK);

    VARIANT reference;
    VariantInit(&reference);
    reference.vt = VT_BYREF | VT_VARIANT;
    reference.pvarVal = &text;
    // The first clear left text empty, so it can be filled again. The reference already points at
    // it, and clearing the reference must leave this string alone.
    text.vt = VT_BSTR;
    text.bstrVal = SysAllocString(u"kept");
    EXPECT_EQ(VariantClear(&reference), S_OK);
    EXPECT_EQ(std::u16string(text.bstrVal), u"kept");
    EXPECT_EQ(VariantClear(&text), S_OK);

    VARIANT unknown;
    VariantInit(&unknown);
    unknown.vt = 9;
    EXPECT_EQ(VariantClear(&unknown), DISP_E_BADVARTYPE);
}

struct ClassIdCase {
    const char16_t* text;
    HRESULT result;
};

// GoogleTest finds this by argument type and uses it to show a failing case as readable UTF-8
// instead of raw bytes.
void PrintTo(const ClassIdCase& c, std::ostream* os)
{
    *os << testing::PrintToString(ToUtf8(c.text));
}

class ClassIdTest : public testing::TestWithParam<ClassIdCase> {};

TEST_P(ClassIdTest, ParsesOnlyTheBracedForm)
{
    CLSID clsid{};
    EXPECT_EQ(CLSIDFromString(GetParam().text, &clsid), GetParam().result);
    if (GetParam().result == S_OK) {
        // The last two groups of the text fill the eight-byte array in reading order: C000 gives
        // 0xC0, 0 and 000000000046 ends in 0x46.
        EXPECT_EQ(clsid, (CLSID{0x0002DF01, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}));
    }
}

// Both letter cases parse to the same id. The refused texts lack braces, have a trailing space,
// hold a G, have a plus for the first dash, or are empty. GoogleTest needs a distinct name for
// each case, so the names come from the texts.
INSTANTIATE_TEST_SUITE_P(Forms, ClassIdTest,
                         testing::Values(ClassIdCase{u"{0002DF01-0000-0000-C000-000000000046}", S_OK},
                                         ClassIdCase{u"{0002df01-0000-0000-c000-000000000046}", S_OK},
                                         ClassIdCase{u"0002DF01-0000-0000-C000-000000000046", CO_E_CLASSSTRING},
                                         ClassIdCase{u"{0002DF01-0000-0000-C000-000000000046} ", CO_E_CLASSSTRING},
                                         ClassIdCase{u"{0002DF01-0000-0000-C000-00000000004G}", CO_E_CLASSSTRING},
                                         ClassIdCase{u"{0002DF01+0000-0000-C000-000000000046}", CO_E_CLASSSTRING},
                                         ClassIdCase{u"", CO_E_CLASSSTRING}),
                         [](const auto& info) { return TestNameFromText(std::u16string_view(info.param.text)); });

}  // namespace
