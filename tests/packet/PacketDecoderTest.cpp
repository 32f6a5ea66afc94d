#include "packet/PacketDecoder.h"
#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

namespace {

struct GoodCase {
    const char* input;
    std::string bytes;
};

void PrintTo(const GoodCase& c, std::ostream* os)
{
    *os << testing::PrintToString(std::string(c.input));
}

class DecodeGood : public testing::TestWithParam<GoodCase> {};

TEST_P(DecodeGood, GivesTheBytes)
{
    const ByteResult result = DecodePacket(GetParam().input);
    ASSERT_TRUE(result.ok) << result.error << " at " << result.offset;
    EXPECT_EQ(result.bytes, GetParam().bytes);
    EXPECT_TRUE(result.error.empty());
}

INSTANTIATE_TEST_SUITE_P(Packets, DecodeGood,
                         testing::Values(GoodCase{"", ""}, GoodCase{"PACKET=", ""}, GoodCase{"YWJj", "abc"},
                                         GoodCase{"YWI=", "ab"}, GoodCase{"YQ==", "a"}, GoodCase{"Pj4]", ">>>"},
                                         GoodCase{"Pz8/", "???"}, GoodCase{"////", "\xFF\xFF\xFF"},
                                         GoodCase{"]]8=", "\xFB\xEF"}, GoodCase{"Y2Fm6Q==", "caf\xE9"},
                                         GoodCase{"PACKET=YWJj", "abc"},
                                         // What a form post makes of "]", "/" and "=".
                                         GoodCase{"PACKET%3DPj4%5D", ">>>"}, GoodCase{"PACKET=Pz8%2f", "???"},
                                         GoodCase{"YQ%3D%3D", "a"}, GoodCase{"AAAA", std::string(3, '\0')}),
                         [](const auto& info) { return TestNameFromText(info.param.input); });

struct BadCase {
    const char* input;
    const char* error;
    std::size_t offset;
};

void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << testing::PrintToString(std::string(c.input));
}

class DecodeBad : public testing::TestWithParam<BadCase> {};

TEST_P(DecodeBad, SaysWhatAndWhere)
{
    const ByteResult result = DecodePacket(GetParam().input);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, GetParam().error);
    EXPECT_EQ(result.offset, GetParam().offset);
}

INSTANTIATE_TEST_SUITE_P(
    Packets, DecodeBad,
    testing::Values(BadCase{"Pj4+", "character '+' is not in the packet alphabet", 3},
                    BadCase{"PACKET=YW J", "byte 0x20 is not in the packet alphabet", 9},
                    BadCase{"YWJj\n", "byte 0x0A is not in the packet alphabet", 4},
                    BadCase{"YW%2BJ", "character '+' is not in the packet alphabet", 2},
                    BadCase{"YWJ", "packet length 3 is not a multiple of 4", 3},
                    BadCase{"PACKET=YWJjY", "packet length 5 is not a multiple of 4", 12},
                    BadCase{"YQ=", "packet length 3 is not a multiple of 4", 3},
                    BadCase{"YQ==YWJj", "padding '=' in the middle of the packet", 2},
                    BadCase{"YQ=A", "padding '=' in the middle of the packet", 2},
                    BadCase{"Y===", "padding '=' in the middle of the packet", 1},
                    BadCase{"=AAA", "padding '=' in the middle of the packet", 0},
                    BadCase{"YWI==", "padding '=' in the middle of the packet", 3},
                    BadCase{"YR==", "unused bits of the last character before the padding are not zero", 1},
                    BadCase{"YWJ=", "unused bits of the last character before the padding are not zero", 2},
                    BadCase{"YW%4", "malformed percent escape", 2}, BadCase{"YW%G1", "malformed percent escape", 2},
                    BadCase{"PACKET%3", "malformed percent escape", 6}),
    [](const auto& info) { return TestNameFromText(info.param.input); });

}  // namespace
