/*
 * Checks the way from text to packet at two levels: CRegXmlBuilder::EncodePacket, which replaces a
 * UTF-16 string by its packet in place, and EncodePacketBytes, which takes raw bytes. Fixed
 * examples pin down the alphabet and the padding, while a built document and random bytes go back
 * through DecodePacket and must come out unchanged. Texts that cannot be sent must give an error
 * and an emptied string.
 */
#include "packet/PacketDecoder.h"
#include "packet/PacketEncoder.h"
#include "platform/com/Unknown.h"
#include "platform/text/Text.h"
#include "tests/packet/RecordingAgentFixture.h"
#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

#include <random>

namespace {

struct WorkedExample {
    const char* name;
    // Keeps its length, so the NUL example really holds three characters; from a bare pointer the
    // text would end after "a".
    std::u16string text;
    const char16_t* packet;
};

void PrintTo(const WorkedExample& c, std::ostream* os)
{
    *os << c.name;
}

class EncodePacketTest : public RecordingAgentFixture, public testing::WithParamInterface<WorkedExample> {};

TEST_P(EncodePacketTest, GivesThePacket)
{
    CRegXmlBuilder builder;
    std::u16string text = GetParam().text;
    EXPECT_EQ(builder.EncodePacket(text), S_OK);
    EXPECT_EQ(ToUtf8(text), ToUtf8(GetParam().packet)) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, EncodePacketTest,
    testing::Values(WorkedExample{"three bytes, no pad", u"abc", u"YWJj"},
                    WorkedExample{"two bytes, one pad", u"ab", u"YWI="},
                    WorkedExample{"one byte, two pads", u"a", u"YQ=="}, WorkedExample{"value 62", u">>>", u"Pj4]"},
                    WorkedExample{"value 63", u"???", u"Pz8/"},
                    WorkedExample{"bytes 255", u"\u00FF\u00FF\u00FF", u"////"},
                    WorkedExample{"declaration", u"<?xml version=\"1.0\"?>", u"PD94bWwgdmVyc2lvbj0iMS4wIj8]"},
                    WorkedExample{"value 62 twice", u"\u00FB\u00EF", u"]]8="},
                    WorkedExample{"unsigned high bytes", u"caf\u00E9", u"Y2Fm6Q=="},
                    WorkedExample{"NUL travels", std::u16string(u"a\0b", 3), u"YQBi"}),
    CaseTitle());

TEST_F(RecordingAgentFixture, EncodesTheBuiltDocumentIntoAPacketThatDecodesToItsBytes)
{
    // The city holds characters beyond Latin-1, which EncodePacket refuses when they stand in the
    // text as they are. The document passes because the builder has written them as character
    // references.
    agent.customer = {{u"lastName", u"Sample"}, {u"city", u"\u0141\u00F3d\u017A"}, {u"comment", u"a;b]]>c"}};
    agent.devices = {{{u"ID", u"SN\"1"}, {u"make", u"K\u00E9"}, {u"registered", u"Pending"}}};
    CRegXmlBuilder builder;
    std::u16string document;
    builder.GetDocument(document);
    std::u16string packet = document;
    ASSERT_EQ(builder.EncodePacket(packet), S_OK);

    EXPECT_EQ(packet.size() % 4, 0u);
    // One character becomes one byte, and a started group of three bytes takes four characters: 4
    // characters give (4 + 2) / 3 * 4 = 8.
    EXPECT_EQ(packet.size(), (document.size() + 2) / 3 * 4);
    const ByteResult decoded = DecodePacket(ToUtf8(packet));
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.bytes, NarrowLatin1(document));
}

struct RefusedText {
    const char* name;
    std::u16string text;
};

void PrintTo(const RefusedText& c, std::ostream* os)
{
    *os << c.name;
}

class EncodePacketRefusesTest : public RecordingAgentFixture, public testing::WithParamInterface<RefusedText> {};

// Whatever the caller does with the result, the document never stands where the packet belongs.
TEST_P(EncodePacketRefusesTest, ReportsFailureAndLeavesNoDocument)
{
    CRegXmlBuilder builder;
    std::u16string text = GetParam().text;
    EXPECT_EQ(builder.EncodePacket(text), E_INVALIDARG) << GetParam().name;
    // EncodePacket must clear its argument on failure, since the text and the packet share one
    // string.
    EXPECT_TRUE(text.empty()) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Texts, EncodePacketRefusesTest,
                         testing::Values(RefusedText{"empty", u""}, RefusedText{"beyond Latin-1", u"<a>\u0141</a>"},
                                         RefusedText{"surrogate", u"<a>\U0001F600</a>"}),
                         CaseTitle());

// Random byte strings of every length up to a few groups and some long ones:
// the packet has the right length, only alphabet characters, and decodes back.
TEST(PacketBytesTest, RandomBytesRoundTripThroughTheDecoder)
{
    // A fixed seed, so a failing run can be repeated with the same bytes.
    std::mt19937 random(20261216);
    // Drawn as int because the standard distribution is not defined for character types.
    std::uniform_int_distribution<int> byte(0, 255);
    // 0 to 12 meet the three remainders of a division by 3 several times; 100 leaves 1, 4095
    // leaves 0 and 65537 leaves 2.
    for (std::size_t length : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 100, 4095, 65537}) {
        for (int round = 0; round < 20; ++round) {
            std::string bytes(length, '\0');
            for (char& ch : bytes)
                ch = static_cast<char>(byte(random));
            const std::string packet = EncodePacketBytes(bytes);
            ASSERT_EQ(packet.size(), PacketLength(length));
            ASSERT_EQ(packet.size() % 4, 0u);
            // This accepts "=" at any place; whether the padding stands at the end is left to the
            // decoder below.
            ASSERT_EQ(packet.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789]/="),
                      std::string::npos);
            const ByteResult decoded = DecodePacket(packet);
            ASSERT_TRUE(decoded.ok) << decoded.error << " at " << decoded.offset;
            ASSERT_EQ(decoded.bytes, bytes);
        }
    }
}

}  // namespace
