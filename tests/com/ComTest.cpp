/*
 * Creates objects through CoCreateInstance against a registry made for each test. The fixture
 * writes a .reg file that maps class ids to libraries, installs it as the process's registry and
 * then initialises COM; TearDown undoes this. One id leads to a working object and the others to
 * different failures. The thread's initialisation count is shared state: a test must leave it at
 * one, as SetUp did, so that TearDown's CoUninitialize has its match.
 */
#include "TestServer.h"

#include "platform/com/Com.h"
#include "platform/registry/RegistryStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

// {11111111-2222-3333-4444-555555555555} and friends: one class id per way to fail.
constexpr CLSID kUnregistered = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}};
// These ids differ only in their last byte, which is enough to give each its own registry key.
constexpr CLSID kMissingLibrary = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x56}};
constexpr CLSID kNotALibrary = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x57}};
constexpr CLSID kNoExport = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x58}};
constexpr CLSID kWrongClass = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x59}};
constexpr CLSID kNumberPath = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x5A}};
// {99999999-0000-0000-0000-000000000001}: an interface nobody serves.
constexpr IID kOtherInterface = {0x99999999, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};

class Components : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes that run at the same time from sharing a
        // file.
        m_hive = std::filesystem::temp_directory_path() / ("kestrin-com-" + std::to_string(getpid()) + ".reg");
        std::ofstream hive(m_hive);
        hive << "Windows Registry Editor Version 5.00\n";
        Register(hive, CLSID_TestThing, "\"" KESTRIN_TEST_SERVER "\"");
        // Points at the working library under an id that library does not serve, so the failure
        // comes from the library and not from the lookup.
        Register(hive, kWrongClass, "\"" KESTRIN_TEST_SERVER "\"");
        Register(hive, kMissingLibrary, "\"/nonexistent/libnothing.so\"");
        // The hive file itself serves as a file that exists but cannot be loaded as a library.
        Register(hive, kNotALibrary, "\"" + m_hive.string() + "\"");
        Register(hive, kNoExport, "\"" KESTRIN_NO_EXPORT "\"");
        Register(hive, kNumberPath, "dword:00000001");
        // Closing writes out the buffered text, which must be on disk before the file is used as a
        // hive.
        hive.close();
        registry::UseHivesForProcess({{m_hive.string(), true}});
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }

    void TearDown() override
    {
        CoUninitialize();
        registry::ResetProcessStore();
        std::filesystem::remove(m_hive);
    }

    // Adds one InprocServer32 key whose default value, written as @, names the library. The value
    // must already be in .reg syntax, either a quoted string or a dword.
    static void Register(std::ofstream& hive, const CLSID& clsid, const std::string& value)
    {
        std::string key;
        // The text of a class id is plain ASCII, so narrowing each character loses nothing.
        for (char16_t ch : GuidToString(clsid))
            key.push_back(static_cast<char>(ch));
        hive << "[HKEY_CLASSES_ROOT\\CLSID\\" << key << "\\InprocServer32]\n@=" << value << "\n";
    }

    static HRESULT Create(const CLSID& clsid, const IID& iid, void** ppv)
    {
        return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, iid, ppv);
    }

    std::filesystem::path m_hive;
};

TEST_F(Components, CreatesTheRegisteredObjectThroughItsLibrary)
{
    void* object = nullptr;
    ASSERT_EQ(Create(CLSID_TestThing, IID_ITestThing, &object), S_OK);
    auto* thing = static_cast<ITestThing*>(object);
    EXPECT_EQ(thing->Answer(), 42);
    // A count of 0 shows that the caller held the only reference: neither the library's factory
    // nor the creation call kept one.
    EXPECT_EQ(thing->Release(), 0u);
}

TEST_F(Components, EachFailureHasItsOwnCodeAndLeavesNoObject)
{
    struct Case {
        const char* what;
        CLSID clsid;
        IID iid;
        HRESULT expected;
    };
    const Case cases[] = {
        {"class not registered", kUnregistered, IID_ITestThing, REGDB_E_CLASSNOTREG},
        {"library path is not text", kNumberPath, IID_ITestThing, REGDB_E_CLASSNOTREG},
        {"library missing", kMissingLibrary, IID_ITestThing, CO_E_DLLNOTFOUND},
        {"file is not a library", kNotALibrary, IID_ITestThing, CO_E_DLLNOTFOUND},
        {"library exports no DllGetClassObject", kNoExport, IID_ITestThing, CO_E_ERRORINDLL},
        {"library does not serve the class", kWrongClass, IID_ITestThing, CLASS_E_CLASSNOTAVAILABLE},
        {"object lacks the interface", CLSID_TestThing, kOtherInterface, E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from a non-null pointer, so that the null check below proves the failing call
        // cleared it.
        void* object = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(Create(c.clsid, c.iid, &object), c.expected);
        EXPECT_EQ(object, nullptr);
    }
}

TEST_F(Components, ArgumentsAndContextAreChecked)
{
    void* object = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(Create(CLSID_TestThing, IID_ITestThing, nullptr), E_POINTER);
    // This is no real object. Only its being non-null matters, since a call through it would be
    // undefined.
    auto* outer = reinterpret_cast<IUnknown*>(&object);
    EXPECT_EQ(CoCreateInstance(CLSID_TestThing, outer, CLSCTX_INPROC_SERVER, IID_ITestThing, &object),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    // The id is registered, but only for in-process use, so another context finds no class.
    EXPECT_EQ(CoCreateInstance(CLSID_TestThing, nullptr, 0x4, IID_ITestThing, &object), REGDB_E_CLASSNOTREG);
}

TEST_F(Components, InitialisationCountsPerThread)
{
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);  // second on this thread
    CoUninitialize();

    HRESULT onOtherThread = S_OK;
    void* object = reinterpret_cast<void*>(0x1);
    // The new thread never initialised COM, so its count is 0 while this thread's is 1. The join
    // makes both captured results ready to read.
    std::thread([&] { onOtherThread = Create(CLSID_TestThing, IID_ITestThing, &object); }).join();
    EXPECT_EQ(onOtherThread, CO_E_NOTINITIALIZED);
    EXPECT_EQ(object, nullptr);

    // Takes this thread's count from 1 to 0, so creation fails here as well.
    CoUninitialize();
    EXPECT_EQ(Create(CLSID_TestThing, IID_ITestThing, &object), CO_E_NOTINITIALIZED);
    CoUninitialize();  // more than were made: harmless
    // Brings the count back to 1 for TearDown.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
}

}  // namespace
