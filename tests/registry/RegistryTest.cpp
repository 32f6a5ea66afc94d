/*
 * Loads hive texts into the process registry and reads them back through the Windows-style
 * registry calls. Use or UseHivesForProcess replaces the store, then Query opens a key, reads a
 * value and closes the key, and the bytes are compared with what Utf16z builds. The tests cover
 * the value forms and encodings, how later hives change earlier ones, the limits on size and
 * depth, and the error codes of the calls. A hive with a fault is dropped as a whole and reported
 * in one line on stderr, while the other hives still load.
 */
#include "HiveFiles.h"

#include "platform/registry/HiveParser.h"
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include <sys/stat.h>

namespace {

// Ends in CRLF while the lines added to it mostly end in LF, so the parser has to take both in one
// file.
constexpr char kV5[] = "Windows Registry Editor Version 5.00\r\n";

struct Value {
    DWORD type;
    std::vector<std::uint8_t> bytes;
};

// Gives text the form the registry stores: low byte first, with a closing NUL. It takes a view
// with a length, so NULs inside the text are kept, as the multi-string test needs.
std::vector<std::uint8_t> Utf16z(std::u16string_view text)
{
    std::vector<std::uint8_t> bytes;
    for (char16_t ch : text) {
        bytes.push_back(static_cast<std::uint8_t>(ch & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(ch >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// Returns nothing when the key or value is missing, so a test that expects a value fails on
// reading it. The type and size come from a first call without a buffer, and a second call fetches
// exactly that many bytes.
std::optional<Value> Query(HKEY root, const char16_t* key, const char16_t* name)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0;
    DWORD size = 0;
    std::optional<Value> result;
    if (RegQueryValueExW(opened, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        Value value{type, std::vector<std::uint8_t>(size)};
        if (RegQueryValueExW(opened, name, nullptr, &type, value.bytes.data(), &size) == ERROR_SUCCESS)
            result = value;
    }
    // Reached whether or not the value was found, so the handle doesn't stay open.
    EXPECT_EQ(RegCloseKey(opened), ERROR_SUCCESS);
    return result;
}

std::optional<Value> QueryMachine(const char16_t* name)
{
    return Query(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Test", name);
}

using Registry = HiveFiles;

TEST_F(Registry, ReadsEveryValueFormUnderBothHeaders)
{
    for (const char* header : {"REGEDIT4\n", kV5}) {
        SCOPED_TRACE(header);
        Use({std::string(header) + "; a comment\n"
                                   "\n"
                                   "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n"
                                   "@=\"default\"\n"
                                   "\"Text\"=\"say \\\"hi\\\" C:\\\\dir\" ; trailing comment\n"
                                   "\"Number\"=dword:0001e240\n"
                                   "\"Blob\"=hex:de,ad, BE ,ef\n"
                                   "\"Empty\"=hex:\n"
                                   "\"Custom\"=hex(a):01\n"});
        // The "@" line sets the key's default value, which both a null name and an empty name
        // reach.
        EXPECT_EQ(QueryMachine(nullptr)->bytes, Utf16z(u"default"));
        EXPECT_EQ(QueryMachine(u"")->type, REG_SZ);
        const auto text = QueryMachine(u"text");  // names ignore case
        ASSERT_TRUE(text);
        EXPECT_EQ(text->type, REG_SZ);
        EXPECT_EQ(text->bytes, Utf16z(u"say \"hi\" C:\\dir"));
        EXPECT_EQ(QueryMachine(u"Number")->type, REG_DWORD);
        // A dword is stored low byte first: 0001e240 becomes 40 E2 01 00.
        EXPECT_EQ(QueryMachine(u"Number")->bytes, (std::vector<std::uint8_t>{0x40, 0xE2, 0x01, 0x00}));
        EXPECT_EQ(QueryMachine(u"Blob")->type, REG_BINARY);
        // Spaces around the bytes and upper-case digits in the hive make no difference.
        EXPECT_EQ(QueryMachine(u"Blob")->bytes, (std::vector<std::uint8_t>{0xDE, 0xAD, 0xBE, 0xEF}));
        EXPECT_TRUE(QueryMachine(u"Empty")->bytes.empty());
        // The type in brackets is hexadecimal, so hex(a) gives type 10, and types without a name
        // of their own are kept.
        EXPECT_EQ(QueryMachine(u"Custom")->type, 10u);
    }
}

TEST_F(Registry, ExpandAndMultiStringsWithContinuationLines)
{
    // A backslash at the end of a line joins the next one to it, whether the line ends in LF or
    // CRLF, and the indentation is skipped. The second hive adds Narrow to the same key without
    // removing the values of the first.
    Use({std::string(kV5) + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n"
                            "\"Expand\"=hex(2):25,00,48,00,\\\n"
                            "  4f,00,25,00,00,00\n"
                            "\"Multi\"=hex(7):61,00,00,00,\\\r\n"
                            "    62,00,00,00,\\\n"
                            "    00,00\n",
         "REGEDIT4\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n"
         "\"Narrow\"=hex(2):41,42,00\n"});
    EXPECT_EQ(QueryMachine(u"Expand")->type, REG_EXPAND_SZ);
    EXPECT_EQ(QueryMachine(u"Expand")->bytes, Utf16z(u"%HO%"));
    EXPECT_EQ(QueryMachine(u"Multi")->type, REG_MULTI_SZ);
    // The length 4 keeps both inner NULs. With the one Utf16z adds, that makes 5 * 2 = 10 bytes,
    // as many as the hive lists.
    EXPECT_EQ(QueryMachine(u"Multi")->bytes, Utf16z(std::u16string_view(u"a\0b\0", 4)));
    // REGEDIT4 writes these forms in single bytes; the registry holds UTF-16.
    EXPECT_EQ(QueryMachine(u"Narrow")->bytes, Utf16z(u"AB"));
}

TEST_F(Registry, TextIsUtf8InTheFileAndUtf16InTheRegistry)
{
    // A UTF-8 byte order mark before the header must not stop the header from being recognised.
    Use({std::string("\xEF\xBB\xBF") + kV5 + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n\"Name\"=\"Zoë €\"\n"});
    EXPECT_EQ(QueryMachine(u"Name")->bytes, Utf16z(u"Zoë €"));

    // Builds a UTF-16 little-endian file by hand: the mark FF FE, then each character followed by
    // a zero byte. This works because the text is plain ASCII.
    std::string utf16 = "\xFF\xFE";
    for (char ch : std::string(kV5) + "[HKEY_CLASSES_ROOT\\Test]\n@=\"w\"\n") {
        utf16.push_back(ch);
        utf16.push_back('\0');
    }
    Use({utf16});
    EXPECT_EQ(Query(HKEY_CLASSES_ROOT, u"Test", nullptr)->bytes, Utf16z(u"w"));
}

TEST_F(Registry, LaterHivesOverrideAndDelete)
{
    // The second hive spells the key and a value name in other case, so it must reach the same
    // entries. "Gone"=- deletes one value, and the minus before the key name deletes that key with
    // its child, although the child isn't named.
    Use({std::string(kV5) + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n\"Keep\"=\"1\"\n\"Over\"=\"old\"\n\"Gone\"=\"x\"\n"
                            "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Doomed\\Child]\n\"V\"=\"1\"\n",
         std::string(kV5) + "[hkey_local_machine\\software\\test]\n\"OVER\"=\"new\"\n\"Gone\"=-\n"
                            "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Doomed]\n"});
    EXPECT_EQ(QueryMachine(u"Keep")->bytes, Utf16z(u"1"));
    EXPECT_EQ(QueryMachine(u"Over")->bytes, Utf16z(u"new"));
    EXPECT_FALSE(QueryMachine(u"Gone"));
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Doomed\\Child", 0, KEY_QUERY_VALUE, &key),
              ERROR_FILE_NOT_FOUND);
    // A failed open leaves no handle behind.
    EXPECT_EQ(key, nullptr);
    // Importing a key brings its parents into being.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(Registry, ClassesRootIsTheClassesKeyOfTheMachine)
{
    // Written under one root and read under the other, so both names have to lead to the same key.
    Use({std::string(kV5) + "[HKEY_CLASSES_ROOT\\CLSID\\{X}\\InprocServer32]\n@=\"/lib/x.so\"\n"});
    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\CLSID\\{X}\\InprocServer32", nullptr)->bytes,
              Utf16z(u"/lib/x.so"));
}

TEST_F(Registry, BrowserCommandDefaultsToTheDesktopOpener)
{
    constexpr const char16_t* kCommand = u"SOFTWARE\\Classes\\http\\shell\\open\\command";
    // Even with no hives the browser command exists, as a built-in default. The hive loaded
    // further down replaces it, so defaults lie beneath the hives.
    Use({});
    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, kCommand, nullptr)->bytes, Utf16z(u"xdg-open"));
    Use({std::string(kV5) + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\http\\shell\\open\\command]\n@=\"firefox %1\"\n"});
    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, kCommand, nullptr)->bytes, Utf16z(u"firefox %1"));
}

TEST_F(Registry, BadHiveIsReportedOnceWithFileAndLineAndIgnored)
{
    struct Case {
        const char* body;
        int line;
        const char* says;
    };
    const Case cases[] = {
        {"nonsense\n", 1, "expected REGEDIT4"},
        {"", 1, "empty hive"},
        {"REGEDIT4\n\"Orphan\"=\"x\"\n", 2, "value before the first key"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n\"A\"=\"unterminated\n", 3, "no closing quote"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n\n\"A\"=hex:01,zz\n", 4, "hex byte"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n\"A\"=hex:01,\\\n  02,\\\n  0g\n", 3, "unexpected text"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n\"A\"=dword:123456789\n", 3, "more than 8"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n\"A\"=\"a\\n\"\n", 3, "unknown escape"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n\"A\"=qword:1\n", 3, "unknown value form"},
        {"REGEDIT4\n[HKEY_CURRENT_USER\\SOFTWARE\\Test]\n", 2, "unsupported root"},
        {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test\n", 2, "no closing ']'"},
    };
    const std::string defaults = std::string(kV5) + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n\"Base\"=\"kept\"\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const std::string bad = Write("bad.reg", c.body);
        const std::string good = Write("good.reg", defaults);
        ::testing::internal::CaptureStderr();
        // The good hive comes first and has to survive the failure of the one after it.
        registry::UseHivesForProcess({{good, false}, {bad, true}});
        EXPECT_EQ(QueryMachine(u"Base")->bytes, Utf16z(u"kept"));
        // The bad hives name A in several ways, and none of it may reach the store.
        EXPECT_FALSE(QueryMachine(u"A"));
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(bad + ":" + std::to_string(c.line) + ": "), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        // The first newline is also the last character, so there is exactly one line.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "exactly one line: " << err;
    }
}

TEST_F(Registry, HostileHivesAreReportedAndIgnoredWithoutHangingOrGrowing)
{
    std::string deep = std::string(kV5) + "[HKEY_LOCAL_MACHINE";
    // The root counts as a level, so 40,000 added parts make 40,001.
    for (int i = 0; i < 40000; ++i)
        deep += "\\a";
    deep += "]\n";
    // Each key one level below the one before, every one with a value.
    std::string nested = kV5;
    std::string path = "HKEY_LOCAL_MACHINE";
    for (int i = 0; i < 2000; ++i) {
        path += "\\k";
        nested += "[" + path + "]\n\"V\"=\"1\"\n";
    }
    // The padding is a comment, so size is the only fault. A stands before it, so a file read in
    // part would show up as a stored value.
    const std::string big = std::string(kV5) + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n\"A\"=\"1\"\n;" +
                            std::string(registry::kMaxHiveBytes, 'x') + "\n";
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
    // plain open would hang the test.
    const std::string fifo = m_dir / "fifo.reg";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* what;
        std::string path;
        std::string says;
    } cases[] = {
        {"40,000 levels deep", Write("deep.reg", deep), ":2: key 40001 levels deep (at most 512)"},
        {"2,000 nested keys", Write("nested.reg", nested), ":1024: key 513 levels deep (at most 512)"},
        {"larger than the limit", Write("big.reg", big), ": larger than 4 MiB"},
        {"a FIFO", fifo, ": not a regular file"},
        {"/dev/urandom", "/dev/urandom", ": not a regular file"},
        {"/dev/zero", "/dev/zero", ": not a regular file"},
        {"a folder", m_dir.path(), ": not a regular file"},
    };
    const std::string good =
        Write("good.reg", std::string(kV5) + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n\"Base\"=\"kept\"\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ::testing::internal::CaptureStderr();
        registry::UseHivesForProcess({{good, false}, {c.path, true}});
        EXPECT_EQ(QueryMachine(u"Base")->bytes, Utf16z(u"kept"));
        EXPECT_FALSE(QueryMachine(u"A"));
        const std::string err = ::testing::internal::GetCapturedStderr();
        // Checks the whole message, path included, up to the newline.
        EXPECT_NE(err.find("kestrin registry: " + c.path + c.says + "; hive ignored\n"), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "exactly one line: " << err;
    }
}

TEST_F(Registry, DeepestKeyAndItsParentsOpenAndAParentOutlivesItsLastChild)
{
    std::u16string deepest = u"SOFTWARE";
    std::string hive = std::string(kV5) + "[HKEY_LOCAL_MACHINE\\SOFTWARE";
    // The root and SOFTWARE are levels 1 and 2, so the loop adds the rest up to the limit: 510
    // parts when it is 512.
    for (std::size_t depth = 2; depth < registry::kMaxKeyDepth; ++depth) {
        deepest += u"\\k";
        hive += "\\k";
    }
    Use({hive + "]\n\"V\"=\"1\"\n"});
    EXPECT_EQ(Query(HKEY_LOCAL_MACHINE, deepest.c_str(), u"V")->bytes, Utf16z(u"1"));
    // The key one level up has no line of its own in the hive, yet it has to open.
    const std::u16string parent = deepest.substr(0, deepest.rfind(u'\\'));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, parent.c_str(), 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    // The second hive deletes the only child. The parent, which exists just because the child was
    // imported, stays.
    Use({std::string(kV5) + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test\\Child]\n\"V\"=\"1\"\n",
         std::string(kV5) + "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Test\\Child]\n"});
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Test\\Child", 0, KEY_QUERY_VALUE, &key),
              ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Test", 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A key whose name only begins like another's is not its parent.
    Use({std::string(kV5) + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test0\\Child]\n"});
    // Test0 starts with the same letters as Test, so comparing names without the separator would
    // wrongly find a key here.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Test", 0, KEY_QUERY_VALUE, &key), ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, MissingNamedHiveIsReportedAndDefaultLocationsAreNot)
{
    ::testing::internal::CaptureStderr();
    // The flag tells a hive the user named from a default location. Both files are absent, but
    // only the named one is worth a message.
    registry::UseHivesForProcess({{m_dir / "absent-default.reg", false}, {m_dir / "absent-named.reg", true}});
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("absent-default"), std::string::npos) << err;
    EXPECT_NE(err.find("absent-named.reg: cannot be read"), std::string::npos) << err;
}

TEST_F(Registry, EnvironmentNamesHivesInOrder)
{
    const std::string first =
        Write("a.reg", std::string(kV5) + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n\"V\"=\"a\"\n\"W\"=\"a\"\n");
    const std::string second = Write("b.reg", std::string(kV5) + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n\"V\"=\"b\"\n");
    // Hives are separated by colons, and the empty entry between the two is passed over. The later
    // file wins for V, while W is left from the first.
    ASSERT_EQ(setenv("KESTRIN_REGISTRY", (first + "::" + second).c_str(), 1), 0);
    // Drops the store that may already be loaded, so the next query builds it from the variable.
    registry::ResetProcessStore();
    EXPECT_EQ(QueryMachine(u"V")->bytes, Utf16z(u"b"));
    EXPECT_EQ(QueryMachine(u"W")->bytes, Utf16z(u"a"));
    // Removed so that later tests in this process don't load these files.
    unsetenv("KESTRIN_REGISTRY");
}

TEST_F(Registry, QueryFollowsThePlatformsBufferRules)
{
    Use({std::string(kV5) + "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Test]\n\"V\"=\"abc\"\n"});
    HKEY key = nullptr;
    // Lower case and a trailing backslash still open the key.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\test\\", 0, KEY_QUERY_VALUE, &key), ERROR_SUCCESS);

    std::uint8_t buffer[8] = {};
    DWORD size = 7;  // one byte short of "abc" and its NUL
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"V", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
    // A buffer that is too small is answered with the size needed, 4 characters of 2 bytes, so the
    // caller can try again with that.
    EXPECT_EQ(size, 8u);
    size = 8;
    EXPECT_EQ(RegQueryValueExW(key, u"V", nullptr, &type, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 8), Utf16z(u"abc"));
    EXPECT_EQ(type, REG_SZ);

    size = sizeof buffer;
    EXPECT_EQ(RegQueryValueExW(key, u"Missing", nullptr, &type, buffer, &size), ERROR_FILE_NOT_FOUND);
    // A buffer without a size is refused, as the call couldn't know how much it may write.
    EXPECT_EQ(RegQueryValueExW(key, u"V", nullptr, &type, buffer, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);

    // The handle was closed just above. Closing it again or reading through it gives an error
    // code, not a crash.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExW(key, u"V", nullptr, &type, buffer, &size), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Nowhere", 0, KEY_QUERY_VALUE, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, KEY_QUERY_VALUE, nullptr), ERROR_INVALID_PARAMETER);
}

}  // namespace
