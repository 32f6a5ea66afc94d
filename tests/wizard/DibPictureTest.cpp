/*
 * Checks how bitmaps are loaded from resources and turned into palettes, with the application's
 * own picture 138 as the sound example. Damaged or altered copies go through g_bitmap, which
 * FindTestBitmap serves as "#1" of kTestModule. A test must therefore fill g_bitmap before it
 * calls Load with that module.
 */
#include "res/Images.h"
#include "wizard/DibPalette.h"
#include "wizard/DibPicture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the lowest byte first, as bitmap headers store numbers: 12 becomes 12, 0, 0, 0. All four
// bytes must already lie inside `b`.
void Put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A module whose only bitmap, "#1", is whatever the test puts in `bitmap`.
Bytes g_bitmap;
const ImageResource* FindTestBitmap(std::u16string_view name)
{
    static ImageResource resource;
    // Filled in again on each call, because a change to g_bitmap can move its bytes or alter their
    // number.
    resource = {g_bitmap.data(), g_bitmap.size()};
    return name == u"#1" ? &resource : nullptr;
}
const ResourceModule kTestModule{FindTestBitmap};

// A copy, so that a test can alter the bytes without touching the application's picture.
Bytes Picture138()
{
    return Bytes(g_picture138.data, g_picture138.data + g_picture138.size);
}

TEST(DibPicture, LoadsPicture138FromTheApplication)
{
    CDibPicture picture;
    ASSERT_TRUE(picture.Load(AfxGetInstanceHandle(), u"#138"));
    EXPECT_EQ(picture.Width(), 379);
    EXPECT_EQ(picture.Height(), 283);
    EXPECT_EQ(picture.ColourCount(), 256u);
    // The colour table starts right behind the 40-byte header.
    EXPECT_EQ(picture.ColourTable()[0], g_picture138.data[40]);
}

TEST(DibPicture, AMissingBitmapLoadsNothing)
{
    CDibPicture picture;
    // Loads a good picture first, so the zero width below proves that a failed Load drops the
    // earlier picture.
    ASSERT_TRUE(picture.Load(AfxGetInstanceHandle(), u"#138"));
    EXPECT_FALSE(picture.Load(AfxGetInstanceHandle(), u"#139"));
    EXPECT_EQ(picture.Width(), 0);
    EXPECT_EQ(picture.ColourTable(), nullptr);
    EXPECT_FALSE(picture.Load(nullptr, u"#138"));
}

TEST(DibPicture, AMalformedResourceIsRefusedWithoutReadingPastItsEnd)
{
    struct Case {
        const char* what;
        std::function<void(Bytes&)> spoil;
    };
    // Offsets are those of the bitmap header: 0 its size, 4 width, 8 height, 14 bits per pixel, 32
    // used colours. A full table takes 256 * 4 = 1024 bytes, so 1000 cuts it short. 0x40000000
    // colours of 4 bytes make 2^32, which wraps to 0 in 32-bit arithmetic, and 0xFFFFFF00 is -256
    // when signed.
    const std::vector<Case> cases = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"shorter than its header", [](Bytes& b) { b.resize(39); }},
        {"header size 12", [](Bytes& b) { Put32(b, 0, 12); }},
        {"header size 108", [](Bytes& b) { Put32(b, 0, 108); }},
        {"colour table cut short", [](Bytes& b) { b.resize(40 + 1000); }},
        {"pixels cut short", [](Bytes& b) { b.resize(b.size() - 1); }},
        {"used colours beyond the resource", [](Bytes& b) { Put32(b, 32, 0x40000000); }},
        {"height lies", [](Bytes& b) { Put32(b, 8, 100000); }},
        {"negative width", [](Bytes& b) { Put32(b, 4, 0xFFFFFF00); }},
        {"24 bits with no used-colours count", [](Bytes& b) { b[14] = 24; }},
    };
    for (const Case& c : cases) {
        // Starts each case from a sound copy, so the damage does not add up.
        g_bitmap = Picture138();
        c.spoil(g_bitmap);
        CDibPicture picture;
        EXPECT_FALSE(picture.Load(&kTestModule, u"#1")) << c.what;
        EXPECT_EQ(picture.Width(), 0) << c.what;
    }
    // The undamaged copy loads by the same route, so the refusals above come from the damage.
    g_bitmap = Picture138();
    CDibPicture picture;
    EXPECT_TRUE(picture.Load(&kTestModule, u"#1"));
}

TEST(DibPalette, TakesItsEntriesFromTheColourTable)
{
    g_bitmap = Picture138();
    Put32(g_bitmap, 32, 0);  // used colours 0, 8 bits: 256 entries
    g_bitmap[40] = 10;       // blue
    g_bitmap[41] = 20;       // green
    g_bitmap[42] = 30;       // red
    CDibPicture picture;
    ASSERT_TRUE(picture.Load(&kTestModule, u"#1"));
    const CDibPalette palette(picture);
    ASSERT_EQ(palette.GetEntryCount(), 256);
    const PALETTEENTRY first = palette.Entries()[0];
    EXPECT_EQ(first.peRed, 30);
    EXPECT_EQ(first.peGreen, 20);
    EXPECT_EQ(first.peBlue, 10);
    EXPECT_EQ(first.peFlags, 0);

    // 16 used colours: a 16-entry table, and the pixels right behind it.
    Bytes small(g_bitmap.begin(), g_bitmap.begin() + 40 + 64);
    // Skips the full table: the pixels move from offset 40 + 1024 = 1064 to 40 + 16 * 4 = 104.
    small.insert(small.end(), g_bitmap.begin() + 40 + 1024, g_bitmap.end());
    Put32(small, 32, 16);
    g_bitmap = small;
    ASSERT_TRUE(picture.Load(&kTestModule, u"#1"));
    EXPECT_EQ(CDibPalette(picture).GetEntryCount(), 16);
}

}  // namespace
