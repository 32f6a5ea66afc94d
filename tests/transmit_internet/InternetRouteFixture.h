/*
 * Prepares a complete environment for one test and builds the expected packet apart from the
 * route. A test joins the section strings into a hive, activates it with UseHive and then runs the
 * route, which reads its data through g_pAgent. SetUp opens the recording component itself to
 * reach its log; a later load of the same library shares that copy, so the test sees the calls
 * made through COM. ExpectedField and ExpectAgentData then check the same data by encoding and by
 * decoding.
 */
#pragma once

// The Internet route's tests: a test hive per case, a recording agent with a
// customer, an application and a device, and the stand-in automation object.

#include "packet/PacketDecoder.h"
#include "packet/RegXmlBuilder.h"
#include "platform/com/Com.h"
#include "platform/registry/RegistryStore.h"
#include "platform/text/Text.h"
#include "tests/support/RecordingAgent.h"
#include "tests/transmit_internet/RecordingBrowser.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>

inline constexpr char kIeCommand[] = R"("C:\Program Files\Internet Explorer\IEXPLORE.EXE" -nohome)";
inline constexpr char kIeProgram[] = R"("C:\Program Files\Internet Explorer\IEXPLORE.EXE")";
inline constexpr char kUrl[] = "https://register.example.com/prodreg/kestrinregresp.cfm";

// Registry files escape backslashes and quotes inside a string, so C:\a "b" is written as "C:\\a
// \"b\"".
inline std::string RegText(const std::string& text)
{
    std::string quoted = "\"";
    for (char ch : text) {
        if (ch == '\\' || ch == '"')
            quoted += '\\';
        quoted += ch;
    }
    return quoted + "\"";
}

// The at sign stands for the key's default value, which is where the browser command is stored.
inline std::string CommandSection(const std::string& command)
{
    return "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\http\\shell\\open\\command]\n@=" + RegText(command) + "\n\n";
}

inline std::string UrlSection(const std::string& url)
{
    return "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrin\\Registration]\n\"URL\"=" + RegText(url) + "\n\n";
}

// Registers the recorder under the ProgID that the route asks for, so the route needs no change to
// reach it.
inline std::string RecordingBrowserSection()
{
    const std::string clsid = ToUtf8(GuidToString(CLSID_RecordingBrowser));
    return "[HKEY_CLASSES_ROOT\\InternetExplorer.Application\\CLSID]\n@=\"" + clsid +
           "\"\n\n"
           "[HKEY_CLASSES_ROOT\\CLSID\\" +
           clsid + "\\InprocServer32]\n@=" + RegText(KESTRIN_RECORDING_BROWSER) + "\n\n";
}

class InternetRouteTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        // The ampersand makes the packet use a CDATA section, and the accented letter tests a
        // character outside ASCII.
        m_agent.customer = {
            {u"firstName", u"Ann"}, {u"lastName", u"Sample"}, {u"company", u"A&B"}, {u"city", u"Montr\u00e9al"}};
        m_agent.applications = {{{u"ID", u"42"}, {u"majorRev", u"2"}, {u"registered", u"Pending"}}};
        m_agent.devices = {{{u"ID", u"SN1"}, {u"make", u"Kestrin"}, {u"registered", u"Pending"}}};
        g_pAgent = &m_agent;
        m_module = dlopen(KESTRIN_RECORDING_BROWSER, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_module, nullptr) << dlerror();
        const auto logOf = reinterpret_cast<RecordingBrowserLogFn>(dlsym(m_module, kRecordingBrowserLogExport));
        ASSERT_NE(logOf, nullptr);
        // The log lives in the component and could hold calls from an earlier test if the library
        // stayed loaded, so it is reset here.
        m_log = logOf();
        *m_log = RecordingBrowserLog{};
    }

    void TearDown() override
    {
        // The agent is a member of this fixture, so the global pointer must not outlast it.
        g_pAgent = nullptr;
        CoUninitialize();
        unsetenv("KESTRIN_REGISTRY");
        registry::ResetProcessStore();
        if (!m_hive.empty())
            std::filesystem::remove(m_hive);
        // Closed last, after COM has shut down. From here on m_log may point into an unloaded
        // library.
        if (m_module != nullptr)
            dlclose(m_module);
    }

    void UseHive(const std::string& sections)
    {
        // Calls within one process share this file name, so a later hive replaces the earlier one
        // and TearDown has one file to remove.
        m_hive = (std::filesystem::temp_directory_path() / ("kestrin-internet-" + std::to_string(getpid()) + ".reg"))
                     .string();
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the store is reset.
        std::ofstream(m_hive) << "Windows Registry Editor Version 5.00\n\n" << sections;
        setenv("KESTRIN_REGISTRY", m_hive.c_str(), 1);
        // Drops what was read from the previous hive; without it a second UseHive in a test could
        // go unnoticed.
        registry::ResetProcessStore();
    }

    // The field built independently from the agent's current data.
    std::string ExpectedField()
    {
        // A new builder for each call picks up devices added since the last one. Call it after
        // changing the agent, not before.
        CRegXmlBuilder builder;
        std::u16string packet;
        builder.GetDocument(packet);
        EXPECT_EQ(builder.EncodePacket(packet), S_OK);
        return "PACKET=" + ToUtf8(packet);
    }

    // Devices until the field is at least `length` characters long.
    void AddDevicesUntilFieldHas(std::size_t length)
    {
        // The field is rebuilt for each added device. The id comes from the current count, so it
        // differs from those added before.
        while (ExpectedField().size() < length) {
            const std::u16string id = u"SN-" + FormatDecimal(static_cast<std::int64_t>(m_agent.devices.size()), 4);
            m_agent.devices.push_back(
                {{u"ID", id}, {u"make", u"Kestrin"}, {u"model", u"K-200"}, {u"registered", u"Pending"}});
        }
    }

    static void ExpectAgentData(const std::string& field)
    {
        const ByteResult decoded = DecodePacket(field);
        ASSERT_TRUE(decoded.ok) << decoded.error << " at " << decoded.offset;
        // The packet holds one byte per character, so widening each byte restores the accented
        // letter.
        const std::u16string document = WidenLatin1(decoded.bytes);
        for (const char16_t* part :
             {u"<lastName>Sample</lastName>", u"<company><![CDATA[A&B]]></company>", u"<city>Montr\u00e9al</city>",
              u"<application ID=\"42\"><majorRev>2</majorRev></application>",
              u"<device ID=\"SN1\"><make>Kestrin</make></device>"})
            EXPECT_NE(document.find(part), std::u16string::npos) << ToUtf8(part);
    }

    CRecordingAgent m_agent;
    RecordingBrowserLog* m_log = nullptr;

private:
    void* m_module = nullptr;
    std::string m_hive;
};
