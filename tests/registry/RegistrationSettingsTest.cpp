/*
 * Checks that ReadRegistrationSetting returns the text stored under the registration key, or the
 * string table's default when the key or value is missing or the data is too large. Each test
 * loads its hive text with Use before it reads, since the function looks in the process registry.
 */
#include "HiveFiles.h"

#include "res/Resource.h"
#include "res/StringTable.h"
#include "transmit/RegistrationSettings.h"

#include <gtest/gtest.h>

namespace {

using RegistrationSettings = HiveFiles;

// Header and key line that the tests extend with value lines, so it has to end in a newline.
const std::string kKey =
    "Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrin\\Registration]\n";

std::u16string Read(const char16_t* name)
{
    // Starts with other text to show that the result replaces what was there, even when the stored
    // value is empty.
    std::u16string out = u"stale";
    ReadRegistrationSetting(out, name, IDS_DEFAULT_SERVER);
    return out;
}

TEST_F(RegistrationSettings, StoredTextOrTheStringTableDefault)
{
    const std::string chars255(255, 'h');
    const std::string chars256(256, 'h');
    Use({kKey + "\"Server\"=\"reg.example.net\"\n\"Empty\"=\"\"\n\"Long255\"=\"" + chars255 + "\"\n\"Long256\"=\"" +
         chars256 + "\"\n"});
    EXPECT_EQ(Read(u"Server"), u"reg.example.net");
    EXPECT_EQ(Read(u"SERVER"), u"reg.example.net");
    EXPECT_EQ(Read(u"Empty"), u"");
    EXPECT_EQ(Read(u"Long255"), std::u16string(255, u'h'));               // 510 bytes and the NUL: fits
    EXPECT_EQ(Read(u"Long256"), LoadResourceString(IDS_DEFAULT_SERVER));  // 514 bytes: too large
    EXPECT_EQ(Read(u"Missing"), LoadResourceString(IDS_DEFAULT_SERVER));
    EXPECT_FALSE(LoadResourceString(IDS_DEFAULT_SERVER).empty());
}

TEST_F(RegistrationSettings, MissingKeyGivesTheDefault)
{
    // With no hives loaded, the key itself can't be opened, a different path from a missing value.
    Use({});
    std::u16string out;
    ReadRegistrationSetting(out, u"URL", IDS_DEFAULT_URL);
    EXPECT_EQ(out, LoadResourceString(IDS_DEFAULT_URL));
}

TEST_F(RegistrationSettings, OtherTypesAreTakenAsUtf16Text)
{
    // The raw bytes are read as little-endian UTF-16 whatever the type. The dword 00620061 is
    // stored as 61 00 62 00, which reads "ab"; 41 00 42 gains a zero byte and reads "AB". The last
    // value fills all 512 bytes, so the read has to stop at 256 characters without finding a NUL.
    Use({kKey +
         "\"Number\"=dword:00620061\n"           // "ab", no NUL: ends with the data
         "\"Odd\"=hex:41,00,42\n"                // the odd byte pairs with the zero fill
         "\"Stops\"=hex(7):78,00,00,00,79,00\n"  // ends at the first NUL
         "\"Full\"=hex:"                         // exactly 512 bytes without a NUL
         +
         [] {
             std::string bytes;
             for (int i = 0; i < 256; ++i)
                 bytes += i ? ",7a,00" : "7a,00";
             return bytes;
         }() +
         "\n"});
    EXPECT_EQ(Read(u"Number"), u"ab");
    EXPECT_EQ(Read(u"Odd"), u"AB");
    EXPECT_EQ(Read(u"Stops"), u"x");
    EXPECT_EQ(Read(u"Full"), std::u16string(256, u'z'));
}

}  // namespace
