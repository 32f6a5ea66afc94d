/*
 * Runs the build command inside the test process and compares its output with what CRegXmlBuilder
 * makes from the same agent. The agent lives in a shared library that a temporary registry file
 * names as the class's server, so the test can fill it beforehand and read its call record
 * afterwards. That works only while both sides use one loaded copy of the library, which the
 * fixture keeps open from SetUp to TearDown.
 */
#include "packet/PacketDecoder.h"
#include "packet/RegXmlBuilder.h"
#include "platform/com/Com.h"
#include "platform/registry/RegistryStore.h"
#include "platform/text/Text.h"
#include "tests/support/RecordingAgent.h"
#include "tools/packet/BuildCommand.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class BuildCommandTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_module = dlopen(KESTRIN_SERVED_AGENT, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_module, nullptr) << dlerror();
        const auto served = reinterpret_cast<CRecordingAgent* (*)()>(dlsym(m_module, "TheServedAgent"));
        ASSERT_NE(served, nullptr);
        // The agent is a static object of the library, so it is overwritten with a new one before
        // the test data goes in; otherwise calls and data of an earlier test could remain.
        m_agent = served();
        *m_agent = CRecordingAgent{};
        m_agent->customer = {{u"firstName", u"Ann"}, {u"lastName", u"Sample"}, {u"city", u"Montr\u00e9al"}};
        m_agent->devices = {{{u"ID", u"SN1"}, {u"make", u"Kestrin"}, {u"registered", u"Pending"}}};
        UseHive(true);
    }

    void TearDown() override
    {
        unsetenv("KESTRIN_REGISTRY");
        registry::ResetProcessStore();
        std::filesystem::remove(m_hive);
        // TearDown also runs after a failed ASSERT in SetUp, when there may be no library to
        // close.
        if (m_module != nullptr)
            dlclose(m_module);
    }

    void UseHive(bool registerAgent)
    {
        // The process id keeps test programs that run at the same time from sharing a file.
        m_hive =
            (std::filesystem::temp_directory_path() / ("kestrin-build-" + std::to_string(getpid()) + ".reg")).string();
        std::ofstream hive(m_hive);
        hive << "Windows Registry Editor Version 5.00\n\n";
        if (registerAgent)
            hive << "[HKEY_CLASSES_ROOT\\CLSID\\" << ToUtf8(GuidToString(CLSID_RavIrezo))
                 << "\\InprocServer32]\n@=\"" KESTRIN_SERVED_AGENT "\"\n";
        // Closed first, so that the whole text is on disk before the store is reset to use it.
        hive.close();
        setenv("KESTRIN_REGISTRY", m_hive.c_str(), 1);
        registry::ResetProcessStore();
    }

    // What the Internet route builds from the same agent.
    std::u16string RouteDocument()
    {
        // The builder is given no agent, so it has to be set globally for the call and cleared
        // again afterwards.
        g_pAgent = m_agent;
        CRegXmlBuilder builder;
        std::u16string document;
        builder.GetDocument(document);
        g_pAgent = nullptr;
        return document;
    }

    int Run(bool encode)
    {
        m_out.str({});
        m_err.str({});
        return RunBuild(encode, m_out, m_err);
    }

    CRecordingAgent* m_agent = nullptr;
    std::ostringstream m_out;
    std::ostringstream m_err;

private:
    void* m_module = nullptr;
    std::string m_hive;
};

TEST_F(BuildCommandTest, PrintsTheDocumentThatTheRouteWouldSend)
{
    ASSERT_EQ(Run(false), 0) << m_err.str();
    EXPECT_EQ(m_out.str(), ToUtf8(RouteDocument()) + "\n");
    // The literal is split because the "a" of "al" is a hex digit and would be read as part of the
    // \xA9 escape.
    EXPECT_NE(m_out.str().find("<city>Montr\xC3\xA9"
                               "al</city>"),
              std::string::npos);
    EXPECT_EQ(m_err.str(), "");
    const std::vector<std::string> calls = m_agent->CallNames();
    ASSERT_GE(calls.size(), 3u);
    // The record also covers whatever RouteDocument asked of the agent after the run, so only the
    // first three calls are compared.
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 3),
              (std::vector<std::string>{"LoadCustomer", "LoadApplications", "LoadDevices"}));
    EXPECT_EQ(m_agent->references, 1u);
}

TEST_F(BuildCommandTest, EncodePrintsTheFieldThatDecodesToTheDocument)
{
    ASSERT_EQ(Run(true), 0) << m_err.str();
    const std::string out = m_out.str();
    ASSERT_TRUE(out.starts_with("PACKET=") && out.ends_with("\n")) << out;
    const ByteResult decoded = DecodePacket(out.substr(0, out.size() - 1));
    ASSERT_TRUE(decoded.ok) << decoded.error;
    EXPECT_EQ(decoded.bytes, NarrowLatin1(RouteDocument()));
}

TEST_F(BuildCommandTest, AnUnregisteredAgentIsReported)
{
    // Rewrites the same file with its heading alone, which takes away the class entry that SetUp
    // wrote.
    UseHive(false);
    EXPECT_EQ(Run(false), kExitNoAgent);
    EXPECT_EQ(m_out.str(), "");
    EXPECT_NE(m_err.str().find("registration agent cannot be created (0x80040154)"), std::string::npos) << m_err.str();
}

}  // namespace
