/*
 * Checks the bytes of the embedded picture and icon, and fields of the Welcome template, against
 * fixed values. The two read helpers put little-endian values together byte by byte, so the checks
 * depend on neither the host's byte order nor the data's alignment.
 */
#include "platform/ui/DialogTemplate.h"
#include "res/Images.h"
#include "res/Version.h"
#include "res/templates/WelcomeTemplate.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

std::uint32_t Read32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t Read16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

TEST(Resources, Picture138HasItsFixedFormat)
{
    const std::uint8_t* dib = g_picture138.data;
    ASSERT_EQ(g_picture138.size, 108604u);
    EXPECT_EQ(Read32(dib), 40u);
    EXPECT_EQ(Read32(dib + 4), 379u);
    EXPECT_EQ(Read32(dib + 8), 283u);  // positive: bottom-up
    EXPECT_EQ(Read16(dib + 12), 1u);
    EXPECT_EQ(Read16(dib + 14), 8u);
    EXPECT_EQ(Read32(dib + 16), 0u);  // uncompressed
    EXPECT_EQ(Read32(dib + 32), 256u);
    EXPECT_EQ(Read32(dib + 36), 256u);
    // What follows the 40-byte header and the 256 four-byte colours is pixels: a row of 379 bytes
    // is padded to 380, and 380 * 283 = 107540.
    EXPECT_EQ(g_picture138.size - 40 - 1024, 107540u);
}

TEST(Resources, IconGroup128HoldsA32AndA16PixelImageOf16Colours)
{
    const std::uint8_t* ico = g_icon128.data;
    ASSERT_EQ(Read16(ico + 4), 2u);
    for (int i = 0; i < 2; ++i) {
        const std::uint8_t* entry = ico + 6 + 16 * i;
        EXPECT_EQ(entry[0], i == 0 ? 32 : 16);
        EXPECT_EQ(entry[2], 16);
        EXPECT_EQ(Read16(entry + 6), 4u);
        const std::uint32_t offset = Read32(entry + 12);
        // An ASSERT, because the next check reads through this offset.
        ASSERT_LE(offset + Read32(entry + 8), g_icon128.size);
        EXPECT_EQ(Read16(ico + offset + 14), 4u);
    }
}

TEST(Resources, WelcomeTemplateIsTheVisibleMainPage)
{
    EXPECT_EQ(g_dialog102.cx, 275);
    EXPECT_EQ(g_dialog102.cy, 240);
    EXPECT_TRUE(g_dialog102.style & DS_VISIBLE);
    EXPECT_TRUE(g_dialog102.style & DS_APPWINDOW);
    int defaults = 0;
    // Adds up ids instead of counting buttons: the sum is 2 for one default button with id 2, and
    // a second one with a positive id would change it.
    for (const ControlTemplate& control : g_dialog102.controls)
        defaults += control.kind == ControlKind::DefPushButton ? control.id : 0;
    EXPECT_EQ(defaults, 2);  // Register Later, alone
    EXPECT_EQ(std::u16string(kVersionInfo.fileVersion), u"1.0.0.2");
}

}  // namespace
