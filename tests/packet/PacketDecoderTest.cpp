/*
 * Feeds packets to DecodePacket and compares the ByteResult with what a table row expects. Good
 * and Bad build the rows, and two parameterized suites run them: one wants ok, the bytes and an
 * empty error, the other a failure with its exact message and position. Offsets count characters
 * of the input as given, so a PACKET= prefix counts towards them.
 */
#include "packet/PacketDecoder.h"
#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

namespace {

// A packet and what decoding it gives: its bytes, or the error and where it lies.
struct DecodeCase {
    const char* input;
    // A std::string, because the bytes may hold NULs: "AAAA" decodes to three zero bytes, which a
    // plain C string would show as empty.
    std::string bytes;
    const char* error;
    std::size_t offset;
};

DecodeCase Good(const char* input, std::string bytes)
{
    // Nothing compares this offset: the suite for good packets checks ok, bytes and error.
    return {input, std::move(bytes), "", 0};
}

DecodeCase Bad(const char* input, const char* error, std::size_t offset)
{
    return {input, "", error, offset};
}

void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << testing::PrintToString(std::string(c.input));
}

std::string NameByInput(const testing::TestParamInfo<DecodeCase>& info)
{
    // GoogleTest needs the names within one suite to be unique, so two inputs in a table must not
    // turn into the same name.
    return TestNameFromText(info.param.input);
}

class DecodeGood : public testing::TestWithParam<DecodeCase> {};
class DecodeBad : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeGood, GivesTheBytes)
{
    const ByteResult result = DecodePacket(GetParam().input);
    ASSERT_TRUE(result.ok) << result.error << " at " << result.offset;
    EXPECT_EQ(result.bytes, GetParam().bytes);
    EXPECT_TRUE(result.error.empty());
}

TEST_P(DecodeBad, SaysWhatAndWhere)
{
    const ByteResult result = DecodePacket(GetParam().input);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, GetParam().error);
    EXPECT_EQ(result.offset, GetParam().offset);
}

INSTANTIATE_TEST_SUITE_P(Packets, DecodeGood,
                         testing::Values(Good("", ""), Good("PACKET=", ""), Good("YWJj", "abc"), Good("YWI=", "ab"),
                                         Good("YQ==", "a"), Good("Pj4]", ">>>"), Good("Pz8/", "???"),
                                         Good("////", "\xFF\xFF\xFF"), Good("]]8=", "\xFB\xEF"),
                                         Good("Y2Fm6Q==", "caf\xE9"), Good("PACKET=YWJj", "abc"),
                                         // What a form post makes of "]", "/" and "=".
                                         Good("PACKET%3DPj4%5D", ">>>"), Good("PACKET=Pz8%2f", "???"),
                                         Good("YQ%3D%3D", "a"), Good("AAAA", std::string(3, '\0'))),
                         NameByInput);

// After the seven characters of PACKET=, the blank in "YW J" stands at 7 + 2 = 9. A wrong length
// is reported at the end of the input, here 7 + 5 = 12. "YWI==" has five characters, yet the
// misplaced padding is reported rather than the length. In "YR==" the R is 17, binary 010001: two
// bits complete the byte, and the remaining 0001 would have to be zero.
INSTANTIATE_TEST_SUITE_P(
    Packets, DecodeBad,
    testing::Values(Bad("Pj4+", "character '+' is not in the packet alphabet", 3),
                    Bad("PACKET=YW J", "byte 0x20 is not in the packet alphabet", 9),
                    Bad("YWJj\n", "byte 0x0A is not in the packet alphabet", 4),
                    Bad("YW%2BJ", "character '+' is not in the packet alphabet", 2),
                    Bad("YWJ", "packet length 3 is not a multiple of 4", 3),
                    Bad("PACKET=YWJjY", "packet length 5 is not a multiple of 4", 12),
                    Bad("YQ=", "packet length 3 is not a multiple of 4", 3),
                    Bad("YQ==YWJj", "padding '=' in the middle of the packet", 2),
                    Bad("YQ=A", "padding '=' in the middle of the packet", 2),
                    Bad("Y===", "padding '=' in the middle of the packet", 1),
                    Bad("=AAA", "padding '=' in the middle of the packet", 0),
                    Bad("YWI==", "padding '=' in the middle of the packet", 3),
                    Bad("YR==", "unused bits of the last character before the padding are not zero", 1),
                    Bad("YWJ=", "unused bits of the last character before the padding are not zero", 2),
                    Bad("YW%4", "malformed percent escape", 2), Bad("YW%G1", "malformed percent escape", 2),
                    Bad("PACKET%3", "malformed percent escape", 6)),
    NameByInput);

}  // namespace
