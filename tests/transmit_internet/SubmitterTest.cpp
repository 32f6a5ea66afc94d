/*
 * Checks how the two submitters treat absent strings and what shape the POST data takes: a null
 * pointer gives E_POINTER, and a packet becomes a byte array without the terminator.
 */
#include "platform/com/Unknown.h"
#include "transmit/IEAutomation.h"

#include <gtest/gtest.h>

namespace {

TEST(SubmitterTest, AbsentStringsAreRefusedBeforeAnythingStarts)
{
    CBrowserLauncher launcher(u"kestrin-no-such-browser");
    EXPECT_EQ(launcher.Submit(nullptr, "PACKET=QQ=="), E_POINTER);
    EXPECT_EQ(launcher.Submit(u"http://h/p", nullptr), E_POINTER);

    CIEAutomation automation(u"kestrin-no-such-browser");
    EXPECT_EQ(automation.Submit(nullptr, "PACKET=QQ=="), E_POINTER);
    EXPECT_EQ(automation.Submit(u"http://h/p", nullptr), E_POINTER);

    VARIANT postData;
    VariantInit(&postData);
    EXPECT_EQ(automation.BuildPostData(nullptr, &postData), E_POINTER);
    // The refused call leaves the caller's VARIANT empty, with nothing to clear.
    EXPECT_EQ(postData.vt, VT_EMPTY);
    EXPECT_EQ(automation.BuildPostData("PACKET=QQ==", nullptr), E_POINTER);
}

TEST(SubmitterTest, PostDataIsAByteArrayOfThePacketWithoutItsNul)
{
    CIEAutomation automation(u"");
    VARIANT postData;
    // The output holds another type on entry, which BuildPostData has to replace.
    postData.vt = VT_I4;
    ASSERT_EQ(automation.BuildPostData("PACKET=YWJj", &postData), S_OK);
    ASSERT_EQ(postData.vt, VT_ARRAY | VT_UI1);
    const SAFEARRAY& array = *postData.parray;
    EXPECT_EQ(array.cDims, 1);
    EXPECT_EQ(array.cbElements, 1u);
    EXPECT_EQ(array.cLocks, 0u);
    EXPECT_EQ(array.rgsabound[0].lLbound, 0);
    // Seven characters of "PACKET=" and four of "YWJj" make 11; a counted NUL would make 12.
    ASSERT_EQ(array.rgsabound[0].cElements, 11u);
    EXPECT_EQ(std::string(static_cast<const char*>(array.pvData), 11), "PACKET=YWJj");
    EXPECT_EQ(VariantClear(&postData), S_OK);

    ASSERT_EQ(automation.BuildPostData("", &postData), S_OK);
    // An empty packet still yields an array, so parray can be dereferenced.
    EXPECT_EQ(postData.parray->rgsabound[0].cElements, 0u);
    EXPECT_EQ(VariantClear(&postData), S_OK);
}

}  // namespace
