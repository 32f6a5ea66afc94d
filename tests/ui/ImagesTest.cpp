/*
 * Builds small bitmaps and an icon group byte by byte and checks how they are decoded: row order,
 * colour table, transparency mask, and refusal where header and length disagree. PackedDib
 * supplies a valid bitmap that the tests alter, while the icon test lays out its own data. A
 * refused bitmap comes back as a null image; a refused icon entry is left out of the result.
 */
#include "platform/ui/Images.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first whatever the machine's own order. The caller must leave four bytes
// from at on within b.
void Put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void Put16(Bytes& b, std::size_t at, std::uint16_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A bottom-up 8-bit DIB, 3 x 2, colours 0..255 grey, pixel value = row * 10 + column.
Bytes PackedDib(std::int32_t height = 2, std::uint32_t used = 0)
{
    // The header takes 40 bytes, the colour table 256 * 4 = 1024, and each row of 3 pixels is
    // padded to 4.
    Bytes b(40 + 1024 + 4 * 2, 0);
    Put32(b, 0, 40);
    Put32(b, 4, 3);
    // A negative height means rows stored from the top down; the cast keeps its bits.
    Put32(b, 8, static_cast<std::uint32_t>(height));
    Put16(b, 12, 1);
    Put16(b, 14, 8);
    // A count of 0 stands for the full 256 colours.
    Put32(b, 32, used);
    for (int i = 0; i < 256; ++i) {
        b[40 + 4 * i] = static_cast<std::uint8_t>(i);      // blue
        b[40 + 4 * i + 1] = static_cast<std::uint8_t>(i);  // green
        b[40 + 4 * i + 2] = static_cast<std::uint8_t>(i);  // red
    }
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            b[40 + 1024 + 4 * row + column] = static_cast<std::uint8_t>(row * 10 + column);
    return b;
}

TEST(Dib, DecodesBottomUpRows)
{
    const Bytes dib = PackedDib();
    const QImage image = ui::detail::DecodePackedDib(dib.data(), dib.size());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(qRed(image.pixel(2, 1)), 2);  // the first stored row is the bottom one
    // The top line is the second stored row: 1 * 10 + 1 = 11. With height -2 it is the first one,
    // which gives 1.
    EXPECT_EQ(qRed(image.pixel(1, 0)), 11);
    const Bytes topDown = PackedDib(-2);
    EXPECT_EQ(qRed(ui::detail::DecodePackedDib(topDown.data(), topDown.size()).pixel(1, 0)), 1);
}

TEST(Dib, RefusesDataThatDoNotHoldTogether)
{
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
    };
    // Each case spoils an otherwise valid bitmap. The width 0x7FFFFFFF times 8 bits does not fit
    // in 32 bits, so the size check has to cope with that product too.
    const std::vector<Case> cases = {
        {"truncated pixels", [](Bytes& b) { b.resize(b.size() - 1); }},
        {"truncated colour table", [](Bytes& b) { b.resize(40 + 100); }},
        {"truncated header", [](Bytes& b) { b.resize(20); }},
        {"empty", [](Bytes& b) { b.clear(); }},
        {"header size other than 40", [](Bytes& b) { Put32(b, 0, 108); }},
        {"height lies", [](Bytes& b) { Put32(b, 8, 3000); }},
        {"width lies", [](Bytes& b) { Put32(b, 4, 0x7FFFFFFF); }},
        {"zero width", [](Bytes& b) { Put32(b, 4, 0); }},
        {"more colours than 8 bits hold", [](Bytes& b) { Put32(b, 32, 257); }},
        {"compressed", [](Bytes& b) { Put32(b, 16, 1); }},
        {"odd bit count", [](Bytes& b) { Put16(b, 14, 7); }},
    };
    for (const Case& c : cases) {
        Bytes dib = PackedDib();
        c.spoil(dib);
        EXPECT_TRUE(ui::detail::DecodePackedDib(dib.data(), dib.size()).isNull()) << c.what;
    }
}

TEST(Dib, FewerUsedColoursShortenTheTable)
{
    Bytes dib = PackedDib(2, 16);
    // Keep a 16-entry table: move the pixels up behind it.
    Bytes compact(dib.begin(), dib.begin() + 40 + 64);
    // The last 8 bytes are the two padded rows. Their highest value is 12, so 16 colours are
    // enough.
    compact.insert(compact.end(), dib.end() - 8, dib.end());
    const QImage image = ui::detail::DecodePackedDib(compact.data(), compact.size());
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(qRed(image.pixel(0, 0)), 10);
}

TEST(IconGroup, DecodesEachImageAndSkipsEntriesPointingOutside)
{
    // One 2 x 2 icon, 4 bits, colours: 0 black, 1 red; the mask makes pixel (1, 0) transparent.
    Bytes image(40 + 64 + 4 * 2 + 4 * 2, 0);
    Put32(image, 0, 40);
    Put32(image, 4, 2);
    Put32(image, 8, 4);  // colour rows and mask rows
    Put16(image, 12, 1);
    Put16(image, 14, 4);
    image[40 + 4 + 2] = 255;        // colour 1 red
    // Each byte holds two pixels, the left one in the high half.
    image[40 + 64] = 0x11;          // bottom row: red, red
    image[40 + 64 + 4] = 0x10;      // top row: red, black
    // 0x40 is binary 01000000, and the highest bit belongs to the left pixel.
    image[40 + 64 + 8 + 4] = 0x40;  // top mask row: second pixel transparent
    Bytes group(6 + 16 * 2, 0);
    Put16(group, 2, 1);
    Put16(group, 4, 2);
    group[6] = 2;
    group[7] = 2;
    Put32(group, 6 + 8, static_cast<std::uint32_t>(image.size()));
    // The image follows the 6-byte header and two 16-byte entries, so its offset is 38.
    Put32(group, 6 + 12, static_cast<std::uint32_t>(group.size()));
    Put32(group, 22 + 8, 1000);  // the second entry lies about its place
    Put32(group, 22 + 12, 0xFFFFFFF0);
    group.insert(group.end(), image.begin(), image.end());

    const std::vector<QImage> images = ui::detail::DecodeIconGroup(group.data(), group.size());
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(images[0].pixel(1, 0)), 0);
    EXPECT_EQ(images[0].pixel(1, 1), qRgb(255, 0, 0));

    // One byte less cuts the only usable image short, so no entry is left.
    group.resize(group.size() - 1);
    EXPECT_TRUE(ui::detail::DecodeIconGroup(group.data(), group.size()).empty());
}

}  // namespace
