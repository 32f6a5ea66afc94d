/*
 * Checks how CBrowserTransmit finds the default browser and hands it the registration field. Tests
 * store a browser command and mostly a URL in the hive, call Send, and look at what arrived. With
 * the recording object registered they expect a POST through automation; without it, or when
 * Navigate fails, they expect a launch whose single argument is the URL, a question mark and the
 * field. The remaining tests ask the route directly for the browser path and its availability.
 */
#include "res/Resource.h"
#include "res/StringTable.h"
#include "tests/support/ArgumentRecorder.h"
#include "tests/transmit_internet/InternetRouteFixture.h"
#include "transmit/BrowserLauncher.h"
#include "transmit/BrowserTransmit.h"
#include "transmit/ConnectionProbe.h"

#include <gtest/gtest.h>

namespace {

// A stored browser command, built from the recorder's file name, optional quotes and options,
// together with the URL setting.
struct LaunchCase {
    const char* script;
    bool quoted;
    const char* options;
    const char* url;  // null: no URL setting
};

TEST_F(InternetRouteTest, LaunchGivesTheProgramTheUrlAQuestionMarkAndTheFieldAsOneArgument)
{
    // The two .exe rows carry options, yet exactly one argument may arrive: the stored command is
    // cut behind the program name, quoted or not and in any letter case. The first row has no URL
    // setting and so covers the default from the string table.
    const LaunchCase cases[] = {
        {"browser.exe", false, R"( --new-window "%1")", nullptr},
        {"Browser.EXE", true, " -new", "http://reg.example.com/p?lang=en"},
        {"record-args", false, "", kUrl},
    };
    for (const LaunchCase& c : cases) {
        SCOPED_TRACE(c.script);
        const CArgumentRecorder recorder(c.script);
        const std::string program = c.quoted ? "\"" + recorder.Script() + "\"" : recorder.Script();
        UseHive(CommandSection(program + c.options) + (c.url ? UrlSection(c.url) : ""));
        const std::string url = c.url ? c.url : ToUtf8(LoadResourceString(IDS_DEFAULT_URL));

        CBrowserTransmit route;
        ASSERT_EQ(route.Send(), 0);

        const std::vector<std::string> received = recorder.Received();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0], url + "?" + ExpectedField());
        // Skips the URL and the question mark, leaving the PACKET field for decoding.
        ExpectAgentData(received[0].substr(url.size() + 1));
    }
}

TEST_F(InternetRouteTest, TheDefaultUrlEndsInTheRegistrationPath)
{
    const std::string url = ToUtf8(LoadResourceString(IDS_DEFAULT_URL));
    EXPECT_TRUE(url.starts_with("http"));
    EXPECT_TRUE(url.ends_with("/prodreg/kestrinregresp.cfm"));
}

TEST_F(InternetRouteTest, ACommandLineOf2000CharactersStartsAndOneOf2001IsRefused)
{
    const CArgumentRecorder recorder("browser");
    const std::string program = recorder.Script();
    // The URL setting holds at most 255 characters, so the devices make up the rest.
    AddDevicesUntilFieldHas(kMaxBrowserCommandLine - program.size() - 2 - 200);
    const std::string field = ExpectedField();
    const auto urlOfLineLength = [&](std::size_t total) {
        return "http://h/" + std::string(total - program.size() - 2 - field.size() - 9, 'a');
    };
    CBrowserTransmit route;

    UseHive(CommandSection(program) + UrlSection(urlOfLineLength(2000)));
    ASSERT_EQ(route.Send(), 0);
    const std::vector<std::string> received = recorder.Received();
    ASSERT_EQ(received.size(), 1u);
    // Measures the line from what really arrived, so an error in the length formula above would
    // show here.
    EXPECT_EQ(program.size() + 1 + received[0].size(), 2000u);

    // A program that cannot start shows whether a start was tried.
    const std::string missing = program.substr(0, program.size() - 1) + "X";
    // Only the last letter of the path differs, so the line lengths stay the same. The
    // file-not-found error proves that 2000 characters passed the length check and a start was
    // tried.
    UseHive(CommandSection(missing) + UrlSection(urlOfLineLength(2000)));
    EXPECT_EQ(route.Send(), ERROR_FILE_NOT_FOUND);
    // One character more gives the length error although the program is missing too, so the length
    // is checked before the start.
    UseHive(CommandSection(missing) + UrlSection(urlOfLineLength(2001)));
    EXPECT_EQ(route.Send(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(ERROR_INSUFFICIENT_BUFFER, 122);
}

TEST_F(InternetRouteTest, AutomationPostsTheFieldToANewBrowserAndShowsIt)
{
    UseHive(CommandSection(kIeCommand) + UrlSection(kUrl) + RecordingBrowserSection());
    const std::string field = ExpectedField();

    // The program in the hive does not exist: success means nothing was launched.
    CBrowserTransmit route;
    ASSERT_EQ(route.Send(), 0);

    // One object was created, and none is left alive, so the route has released its reference by
    // the time Send returns.
    EXPECT_EQ(m_log->created, 1);
    EXPECT_EQ(m_log->alive, 0);
    // The order is fixed: Navigate first, then Visible. Later lines index both calls, hence the
    // ASSERT.
    ASSERT_EQ(m_log->calls.size(), 2u);

    const RecordedCall& navigate = m_log->calls[0];
    EXPECT_EQ(navigate.id, 104);
    EXPECT_EQ(navigate.flags, DISPATCH_METHOD);
    EXPECT_TRUE(navigate.named.empty());
    ASSERT_EQ(navigate.args.size(), 5u);
    EXPECT_EQ(navigate.args[0].vt, VT_BSTR);
    EXPECT_EQ(navigate.args[0].value.text, FromUtf8(kUrl));
    EXPECT_TRUE(navigate.args[0].value.textEndsInNul);
    // The URL is passed directly, while the other four parameters are references to variants; the
    // recorder follows them and stores what they point at.
    for (std::size_t i = 1; i < 5; ++i)
        EXPECT_EQ(navigate.args[i].vt, VT_BYREF | VT_VARIANT) << i;
    // A DECIMAL whose remaining bytes are all zero is the number 0, so no navigation flags are
    // set. The empty variant after it names no target frame.
    const RecordedValue& flags = navigate.args[1].value;
    EXPECT_EQ(flags.vt, VT_DECIMAL);
    EXPECT_TRUE(flags.restIsZero);
    EXPECT_EQ(navigate.args[2].value.vt, VT_EMPTY);
    EXPECT_TRUE(navigate.args[2].value.restIsZero);
    const RecordedValue& postData = navigate.args[3].value;
    EXPECT_EQ(postData.vt, VT_ARRAY | VT_UI1);
    EXPECT_EQ(postData.dims, 1u);
    EXPECT_EQ(postData.lowerBound, 0);
    EXPECT_EQ(postData.elementSize, 1u);
    // The array length is part of this comparison, so a terminating NUL sent along with the field
    // would fail it.
    EXPECT_EQ(postData.bytes, field);
    ExpectAgentData(postData.bytes);
    const RecordedValue& headers = navigate.args[4].value;
    EXPECT_EQ(headers.vt, VT_BSTR);
    EXPECT_EQ(headers.text, u"Content-Type: application/x-www-form-urlencoded\r\n");

    const RecordedCall& visible = m_log->calls[1];
    EXPECT_EQ(visible.id, 402);
    EXPECT_EQ(visible.flags, DISPATCH_PROPERTYPUT);
    // IDispatch expects the new value of a property put to be named DISPID_PROPERTYPUT.
    EXPECT_EQ(visible.named, std::vector<DISPID>{DISPID_PROPERTYPUT});
    ASSERT_EQ(visible.args.size(), 1u);
    EXPECT_EQ(visible.args[0].vt, VT_BOOL);
    EXPECT_EQ(visible.args[0].value.boolValue, VARIANT_TRUE);
}

TEST_F(InternetRouteTest, AutomationPostsAFieldTooLongForTheLaunchInFull)
{
    // At twice the limit a launch is impossible, so success shows that the POST is not bound by
    // the command line length.
    AddDevicesUntilFieldHas(2 * kMaxBrowserCommandLine);
    UseHive(CommandSection(kIeCommand) + UrlSection(kUrl) + RecordingBrowserSection());

    CBrowserTransmit route;
    ASSERT_EQ(route.Send(), 0);
    ASSERT_FALSE(m_log->calls.empty());
    ASSERT_EQ(m_log->calls[0].args.size(), 5u);
    EXPECT_EQ(m_log->calls[0].args[3].value.bytes, ExpectedField());
}

TEST_F(InternetRouteTest, AutomationThatFailsFallsBackToLaunchingTheSameProgram)
{
    // The recorder takes Internet Explorer's file name, so the route treats it as that browser,
    // and the fallback can still be observed.
    const CArgumentRecorder recorder("IEXPLORE.EXE");
    const std::string command = "\"" + recorder.Script() + "\" -nohome";
    const std::string expected = std::string(kUrl) + "?" + ExpectedField();
    CBrowserTransmit route;

    SCOPED_TRACE("no automation object registered");
    UseHive(CommandSection(command) + UrlSection(kUrl));
    ASSERT_EQ(route.Send(), 0);
    EXPECT_EQ(recorder.Received(), std::vector<std::string>{expected});
    EXPECT_EQ(m_log->created, 0);

    SCOPED_TRACE("Navigate refused");
    // The object reads this result during Invoke, so it has to be set before Send.
    m_log->navigateResult = E_FAIL;
    UseHive(CommandSection(command) + UrlSection(kUrl) + RecordingBrowserSection());
    ASSERT_EQ(route.Send(), 0);
    EXPECT_EQ(recorder.Received(), std::vector<std::string>{expected});
    // A refused Navigate ends the automation: Visible is not set, and the object is released.
    ASSERT_EQ(m_log->calls.size(), 1u);
    EXPECT_EQ(m_log->calls[0].id, 104);
    EXPECT_EQ(m_log->alive, 0);
}

TEST_F(InternetRouteTest, WithoutABrowserPathTheLaunchGivesThePlatformsError)
{
    CBrowserTransmit route;
    // An empty stored command is not the same as none at all: it leaves no program to start,
    // whereas a missing command selects xdg-open.
    UseHive(CommandSection("") + UrlSection(kUrl));
    EXPECT_EQ(route.Send(), ERROR_FILE_NOT_FOUND);

    // Too long for the 512-byte buffer: the path stays empty.
    UseHive(CommandSection(std::string(300, 'b')) + UrlSection(kUrl));
    EXPECT_EQ(route.Send(), ERROR_FILE_NOT_FOUND);
}

// A stored command, the program path to be cut from it, and whether that path counts as Internet
// Explorer.
struct BrowserCase {
    const char* command;
    const char* path;
    BOOL isInternetExplorer;
};

TEST_F(InternetRouteTest, TheBrowserProgramIsCutFromTheStoredCommand)
{
    // The cut falls behind .exe with a closing quote if there is one, otherwise behind a plain
    // .exe, and quotes stay part of the path. A command without .exe is returned whole, options
    // included, as the firefox row shows. The Internet Explorer check ignores letter case.
    const BrowserCase cases[] = {
        {kIeCommand, kIeProgram, TRUE},
        {R"(C:\Apps\Firefox\FIREFOX.EXE -osint -url "%1")", R"(C:\Apps\Firefox\FIREFOX.EXE)", FALSE},
        // The quoted form is looked for first, wherever it stands.
        {R"(c:\a.exe "c:\b.exe")", R"(c:\a.exe "c:\b.exe")", FALSE},
        {R"(c:\a.exe "c:\b.exe" x)", R"(c:\a.exe "c:\b.exe")", FALSE},
        {"/usr/bin/firefox --new-window", "/usr/bin/firefox --new-window", FALSE},
        {"/opt/ie/IExplore.exe --kiosk", "/opt/ie/IExplore.exe", TRUE},
    };
    for (const BrowserCase& c : cases) {
        SCOPED_TRACE(c.command);
        UseHive(CommandSection(c.command));
        CBrowserTransmit route;
        std::u16string path;
        EXPECT_EQ(route.GetDefaultBrowserPath(path), ERROR_SUCCESS);
        EXPECT_EQ(ToUtf8(path), c.path);
        std::u16string checked;
        // This call looks up the path itself and hands it back, so it must agree with the direct
        // query above.
        EXPECT_EQ(route.IsInternetExplorerDefault(checked), c.isInternetExplorer);
        EXPECT_EQ(checked, path);
    }
}

TEST_F(InternetRouteTest, WithoutAStoredCommandTheDesktopOpenerIsTheBrowser)
{
    UseHive(UrlSection(kUrl));
    CBrowserTransmit route;
    std::u16string path;
    EXPECT_EQ(route.GetDefaultBrowserPath(path), ERROR_SUCCESS);
    EXPECT_EQ(path, u"xdg-open");
    EXPECT_FALSE(route.IsInternetExplorerDefault(path));
}

TEST_F(InternetRouteTest, AnUnreadableCommandLeavesThePathAsItWas)
{
    // As UTF-16 with its terminator the command needs 602 bytes. The call still reports success,
    // so a caller has to set the path beforehand to notice that nothing was read.
    UseHive(CommandSection(std::string(300, 'b')));
    CBrowserTransmit route;
    std::u16string path = u"unchanged";
    EXPECT_EQ(route.GetDefaultBrowserPath(path), ERROR_SUCCESS);
    EXPECT_EQ(path, u"unchanged");
}

TEST(BrowserTransmitTest, IsOfferedOnlyOnceTheProbeHasReachedTheServer)
{
    CBrowserTransmit route;
    g_bInternetAvailable = 0;
    EXPECT_EQ(route.IsAvailable(), 0);
    g_bInternetAvailable = 1;
    EXPECT_EQ(route.IsAvailable(), 1);
    // The flag is shared by the whole process, so a 1 left here would carry over into later tests.
    g_bInternetAvailable = 0;
}

}  // namespace
