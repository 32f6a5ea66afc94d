// Memory that cannot be had: every allocation, one after another, is made to
// fail from some point on. The caller must always learn of it, and the
// unencoded document must never stand where the packet belongs.

#include "packet/RegXmlBuilder.h"
#include "platform/com/Unknown.h"
#include "platform/text/Text.h"
#include "tests/packet/FailingAllocator.h"
#include "tests/packet/RecordingAgentFixture.h"

#include <gtest/gtest.h>

namespace {

// Supplies a customer, an application and a device whose values include markup characters, a CDATA
// end and a letter outside Latin-1.
class AllocationFailureTest : public RecordingAgentFixture {
protected:
    void SetUp() override
    {
        RecordingAgentFixture::SetUp();
        agent.customer = {{u"lastName", u"Sample"}, {u"company", u"A&B ]]> \u0141"}};
        agent.applications = {{{u"ID", u"42"}, {u"majorRev", u"2"}, {u"registered", u"Pending"}}};
        agent.devices = {{{u"ID", u"SN\"1"}, {u"make", u"K"}, {u"registered", u"Pending"}}};
    }
};

TEST_F(AllocationFailureTest, EncodingWithoutMemoryReportsFailureAndLeavesNoDocument)
{
    CRegXmlBuilder builder;
    std::u16string document;
    builder.GetDocument(document);
    std::u16string expected = document;
    ASSERT_EQ(builder.EncodePacket(expected), S_OK);

    long failures = 0;
    // Each round grants one allocation more and the first success ends the loop. If encoding needs
    // three, rounds 0, 1 and 2 fail and round 3 must give the expected packet.
    for (long granted = 0;; ++granted) {
        // Copied before the limit starts, so the copy uses up none of the granted allocations.
        std::u16string text = document;
        HRESULT result = S_OK;
        {
            // Confined to its own block, because the checks and their messages allocate too.
            MemoryLimit limit(granted);
            result = builder.EncodePacket(text);
        }
        if (result == S_OK) {
            EXPECT_EQ(ToUtf8(text), ToUtf8(expected));
            break;
        }
        ++failures;
        EXPECT_EQ(result, E_OUTOFMEMORY) << "after " << granted << " allocations";
        EXPECT_TRUE(text.empty()) << "after " << granted << " allocations";
    }
    // Guards against a test that passes without a single allocation having failed.
    EXPECT_GT(failures, 0);
}

TEST_F(AllocationFailureTest, BuildingWithoutMemoryLeavesADocumentThatIsRefused)
{
    std::u16string complete = Document();
    long failures = 0;
    for (long granted = 0;; ++granted) {
        std::u16string document;
        {
            MemoryLimit limit(granted);
            CRegXmlBuilder builder;
            // Only the constructor runs short of memory. GetDocument has all it needs, so an empty
            // document here comes from the failed build.
            limit.Lift();
            builder.GetDocument(document);
        }
        if (document == complete)
            break;
        ++failures;
        ASSERT_TRUE(document.empty()) << "after " << granted << " allocations: " << ToUtf8(document);
        std::u16string packet = document;
        CRegXmlBuilder builder;
        // The empty document must be refused, so a failed build cannot end up as a valid packet.
        EXPECT_EQ(builder.EncodePacket(packet), E_INVALIDARG);
        EXPECT_TRUE(packet.empty());
    }
    EXPECT_GT(failures, 0);
}

}  // namespace
