/*
 * Runs the real browser component against a test hive and a recorder script that stands as the
 * default browser. Some tests go through CBrowserTransmit::Send, others call Navigate on the
 * automation object directly. They then compare the page written under the runtime folder and the
 * arguments the recorder received with the independently built field. The hive has to be in place
 * before Send or CreateDispatch, since the component is found through it.
 */
#include "browserpost/BrowserPost.h"
#include "platform/com/DispatchDriver.h"
#include "tests/support/ArgumentRecorder.h"
#include "tests/support/TestFiles.h"
#include "tests/transmit_internet/InternetRouteFixture.h"
#include "transmit/BrowserLauncher.h"
#include "transmit/BrowserTransmit.h"

#include <cstring>

namespace fs = std::filesystem;

namespace {

// The shipped component, registered as the build and the installed hives do.
std::string ComponentSection()
{
    // The same text serves twice: as the value that the ProgID leads to and as the key name under
    // which the library path is stored.
    const std::string clsid = ToUtf8(GuidToString(CLSID_InternetExplorer));
    return "[HKEY_CLASSES_ROOT\\InternetExplorer.Application\\CLSID]\n@=\"" + clsid +
           "\"\n\n"
           "[HKEY_CLASSES_ROOT\\CLSID\\" +
           clsid + "\\InprocServer32]\n@=" + RegText(KESTRIN_BROWSER_COMPONENT) + "\n\n";
}

// The value attribute of the input named name, as written (no entity in it
// for the packet alphabet).
std::string InputValue(const std::string& page, const std::string& name)
{
    // For name="PACKET" value="QQ==" the search ends just behind the opening quote of the value,
    // and the text up to the next quote, QQ==, is returned. A missing input gives an empty string,
    // which then fails the comparison in the caller.
    const std::string start = "name=\"" + name + "\" value=\"";
    const std::size_t at = page.find(start);
    if (at == std::string::npos)
        return {};
    const std::size_t from = at + start.size();
    return page.substr(from, page.find('"', from) - from);
}

class AutomationComponentTest : public InternetRouteTest {
protected:
    void SetUp() override
    {
        InternetRouteTest::SetUp();
        // The process id keeps test programs that run at the same time out of each other's folder.
        m_runtime = fs::temp_directory_path() / ("kestrin-runtime-" + std::to_string(getpid()));
        // Pages left by an earlier process with the same id would upset the page counts.
        fs::remove_all(m_runtime);
        fs::create_directories(m_runtime);
        setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);
    }

    void TearDown() override
    {
        unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(m_runtime);
        InternetRouteTest::TearDown();
    }

    // The fixture creates only the parent; this subfolder is left to the component, so its mode
    // can be checked as the component's own work.
    fs::path PageFolder() const { return m_runtime / "kestrin"; }

    std::vector<fs::path> Pages() const
    {
        std::vector<fs::path> pages;
        // With an error code, a folder that does not exist yields an empty range instead of an
        // exception. Tests that expect no page rely on this, because the component may not have
        // created the folder yet.
        std::error_code absent;
        for (const fs::directory_entry& entry : fs::directory_iterator(PageFolder(), absent))
            pages.push_back(entry.path());
        return pages;
    }

    void RemovePages() const
    {
        // Pages returns a finished list, so no directory iteration is under way while files are
        // removed.
        for (const fs::path& page : Pages())
            fs::remove(page);
    }

    fs::path m_runtime;
};

TEST_F(AutomationComponentTest, TheRoutePostsThroughAPrivatePageOpenedInTheDefaultBrowser)
{
    // Shell syntax in the stored command reaches the browser as it is: no shell runs.
    const CArgumentRecorder recorder;
    UseHive(CommandSection(recorder.Script() + R"( --kiosk "a b" $HOME;touch)") + UrlSection(kUrl) +
            ComponentSection());

    // The first round has the fixture's data alone; the second adds 100 devices, so that the field
    // outgrows what a command line could carry.
    for (const std::size_t extraDevices : {0, 100}) {
        SCOPED_TRACE(extraDevices);
        for (std::size_t i = 0; i < extraDevices; ++i)
            m_agent.devices.push_back({{u"ID", u"LAB-" + FormatDecimal(static_cast<std::int64_t>(i), 3)},
                                       {u"make", u"Kestrin"},
                                       {u"model", u"K-200"},
                                       {u"registered", u"Pending"}});
        // Built after the devices are added, because it reflects the agent's data at the moment of
        // the call.
        const std::string field = ExpectedField();
        CBrowserTransmit route;
        ASSERT_EQ(route.Send(), 0);

        const std::vector<fs::path> pages = Pages();
        ASSERT_EQ(pages.size(), 1u);
        const fs::path& page = pages[0];
        // The quotes group a b into one argument and are removed, while $HOME;touch stays literal.
        // The page's address follows the stored options as the last argument.
        EXPECT_EQ(recorder.Received(),
                  (std::vector<std::string>{"--kiosk", "a b", "$HOME;touch", "file://" + page.string()}));
        EXPECT_EQ(ModeOf(PageFolder()), 0700u);
        EXPECT_EQ(ModeOf(page), 0600u);
        EXPECT_EQ(m_log->created, 0) << "the stand-in is not registered";

        const std::string html = ReadFileBytes(page);
        // These parts let the form submit itself by script and still offer a button where scripts
        // do not run.
        for (const char* part :
             {"<form id=\"registration\" method=\"post\" enctype=\"application/x-www-form-urlencoded\""
              " action=\"https://register.example.com/prodreg/kestrinregresp.cfm\">",
              "<strong>register.example.com</strong>", "<noscript>",
              "<button type=\"submit\">Send registration</button>", ".submit();</script>"})
            EXPECT_NE(html.find(part), std::string::npos) << part;
        // The input's name and value are stored apart in the page, so the prefix is put back
        // before comparing with the whole field.
        EXPECT_EQ("PACKET=" + InputValue(html, "PACKET"), field);
        ExpectAgentData(field);
        if (extraDevices > 0) {
            EXPECT_GT(field.size(), 4 * kMaxBrowserCommandLine);
        }
        // The next round again expects exactly one page in the folder.
        RemovePages();
    }
}

TEST_F(AutomationComponentTest, WhenTheComponentFailsTheLaunchAndItsLimitRemain)
{
    const CArgumentRecorder recorder;
    const std::string missing = recorder.Folder() + "/no-such-browser";
    CBrowserTransmit route;

    SCOPED_TRACE("the page cannot be written: the same browser gets the launch");
    // Nothing creates the folder named gone, so the component has no place for its page and Send
    // has to fall back to the launch.
    setenv("XDG_RUNTIME_DIR", (m_runtime / "gone").c_str(), 1);
    UseHive(CommandSection(recorder.Script()) + UrlSection(kUrl) + ComponentSection());
    ASSERT_EQ(route.Send(), 0);
    // The fallback is recognized by its argument: the URL with the field behind it, not a file
    // address.
    EXPECT_EQ(recorder.Received(), std::vector<std::string>{std::string(kUrl) + "?" + ExpectedField()});
    // With a usable folder again, the next failure can come only from starting the browser.
    setenv("XDG_RUNTIME_DIR", m_runtime.c_str(), 1);

    SCOPED_TRACE("the browser cannot be started: its error, and no page stays behind");
    UseHive(CommandSection(missing) + UrlSection(kUrl) + ComponentSection());
    EXPECT_EQ(route.Send(), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(Pages().empty());

    SCOPED_TRACE("too much for the launch");
    // The field alone already reaches the limit, so program and URL push the line over it. The
    // browser is still missing, which makes the component fail first; the fallback then reports
    // the length instead of a missing file.
    AddDevicesUntilFieldHas(kMaxBrowserCommandLine);
    EXPECT_EQ(route.Send(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_TRUE(Pages().empty());
}

// The variant borrows the string. Its creator still frees it, so the result must not be passed to
// VariantClear.
VARIANT Text(BSTR text)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = text;
    return value;
}

// The result points at the caller's variant, which has to outlive the call that uses it.
VARIANT Reference(VARIANT* target)
{
    VARIANT reference;
    VariantInit(&reference);
    reference.vt = VT_BYREF | VT_VARIANT;
    reference.pvarVal = target;
    return reference;
}

// Navigate as the route calls it; body null posts nothing.
HRESULT Navigate(CDispatchDriver& browser, const std::u16string& url, const char* body, const std::u16string& headers)
{
    BSTR address = SysAllocString(url.c_str());
    BSTR headerText = SysAllocString(headers.c_str());
    VARIANT flags;
    VariantInit(&flags);
    VARIANT frame;
    VariantInit(&frame);
    VARIANT postData;
    VariantInit(&postData);
    if (body != nullptr) {
        // The length leaves out the terminating NUL, so PACKET=QQ== becomes an array of 11 bytes
        // with lower bound 0.
        SAFEARRAYBOUND bound{static_cast<ULONG>(std::strlen(body)), 0};
        postData.vt = VT_ARRAY | VT_UI1;
        postData.parray = SafeArrayCreate(VT_UI1, 1, &bound);
        std::memcpy(postData.parray->pvData, body, bound.cElements);
    }
    VARIANT headerValue = Text(headerText);
    const HRESULT hr = browser.InvokeMethod(
        CBrowserPost::kNavigate,
        {Text(address), Reference(&flags), Reference(&frame), Reference(&postData), Reference(&headerValue)});
    // Clearing this variant destroys the array it owns. The header variant is not cleared, because
    // its string is freed directly on the next line and would otherwise be freed twice.
    VariantClear(&postData);
    SysFreeString(headerText);
    SysFreeString(address);
    return hr;
}

constexpr char16_t kFormHeader[] = u"Content-Type: application/x-www-form-urlencoded\r\n";

TEST_F(AutomationComponentTest, ThePageEscapesEveryValueItWrites)
{
    const CArgumentRecorder recorder;
    UseHive(CommandSection(recorder.Script()) + ComponentSection());
    CDispatchDriver browser;
    ASSERT_EQ(browser.CreateDispatch(u"InternetExplorer.Application"), S_OK);

    // The URL carries characters that are special in HTML, and the note decodes to <b> &"x before
    // it is escaped for the page. The header shows that the content type is found behind another
    // header, in any letter case, with extra blanks and a charset parameter.
    ASSERT_EQ(Navigate(browser, u"https://reg.example.com:8443/p?a=1&b=\"<x>'", "PACKET=QQ==&note=%3Cb%3E+%26%22x",
                       u"Referer: x\r\ncontent-type:  Application/X-WWW-Form-Urlencoded ; charset=ascii\r\n"),
              S_OK);
    const std::vector<std::string> received = recorder.Received();
    ASSERT_EQ(Pages().size(), 1u);
    const std::string html = ReadFileBytes(Pages()[0]);
    for (const char* part :
         {"action=\"https://reg.example.com:8443/p?a=1&amp;b=&quot;&lt;x&gt;&#39;\"",
          "<strong>reg.example.com:8443</strong>", "<input type=\"hidden\" name=\"PACKET\" value=\"QQ==\">",
          "<input type=\"hidden\" name=\"note\" value=\"&lt;b&gt; &amp;&quot;x\">"})
        EXPECT_NE(html.find(part), std::string::npos) << part << " in\n" << html;
    // Finding the escaped forms is not enough: the raw markup must not appear anywhere else in the
    // page either.
    EXPECT_EQ(html.find("<x>"), std::string::npos);
    EXPECT_EQ(html.find("<b>"), std::string::npos);

    // The route sets Visible after Navigate, so the component has to accept the property.
    VARIANT visible;
    VariantInit(&visible);
    visible.vt = VT_BOOL;
    visible.boolVal = VARIANT_TRUE;
    EXPECT_EQ(browser.SetProperty(CBrowserPost::kVisible, visible), S_OK);
}

// One Navigate call that must be answered with E_INVALIDARG.
struct RefusedCase {
    const char16_t* url;
    const char* body;  // null: no post data
    const char16_t* headers;
};

TEST_F(AutomationComponentTest, WhatAFormCannotCarryIsRefusedBeforeAnythingIsWritten)
{
    const CArgumentRecorder recorder;
    UseHive(CommandSection(recorder.Script()) + ComponentSection());
    CDispatchDriver browser;
    ASSERT_EQ(browser.CreateDispatch(u"InternetExplorer.Application"), S_OK);

    // The first four rows vary the URL: two foreign schemes, a missing host and a blank. Then come
    // a missing body and a wrong content type. The last four vary the body: a non-hex escape, an
    // escape cut short, bytes that decode to non-ASCII, and a raw line feed.
    const RefusedCase cases[] = {
        {u"javascript:alert(1)", "PACKET=QQ==", kFormHeader},
        {u"file:///etc/passwd", "PACKET=QQ==", kFormHeader},
        {u"https://", "PACKET=QQ==", kFormHeader},
        {u"https://reg.example.com/p x", "PACKET=QQ==", kFormHeader},
        {u"https://reg.example.com/p", nullptr, kFormHeader},
        {u"https://reg.example.com/p", "PACKET=QQ==", u"Content-Type: text/plain\r\n"},
        {u"https://reg.example.com/p", "PACKET=QQ%G1", kFormHeader},
        {u"https://reg.example.com/p", "PACKET=QQ%3", kFormHeader},
        {u"https://reg.example.com/p", "PACKET=%C3%A9", kFormHeader},
        {u"https://reg.example.com/p", "PACKET=a\nb", kFormHeader},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(ToUtf8(c.url) + " " + (c.body ? c.body : "(no post data)") + " " + ToUtf8(c.headers));
        EXPECT_EQ(Navigate(browser, c.url, c.body, c.headers), E_INVALIDARG);
        // Checked after each row, so a page written before the refusal is blamed on the case that
        // caused it.
        EXPECT_TRUE(Pages().empty());
    }
}

}  // namespace
