#pragma once

#include "data/IRavIrezo.h"
#include "data/RegCommandParam.h"
#include "data/RegPropertyList.h"
#include "platform/com/Com.h"
#include "platform/registry/RegistryStore.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Property lists that own their records, as the pages build them.
class OwnedList {
public:
    OwnedList(std::initializer_list<std::pair<std::u16string, std::u16string>> records)
    {
        for (const auto& [name, value] : records)
            list.Insert(new CRegProperty(name, value));
    }
    ~OwnedList() { list.ClearAndDestroy(); }

    std::u16string Value(UINT i) const { return list.At(i)->GetValue(); }
    std::u16string Value(const char16_t* name) const { return list.Find(name)->GetValue(); }

    CRegPropertyList list;
};

// The named values of each application or device, as the agent's Get gives
// them: a row an item, empty for an item whose Get fails.
using ItemRows = std::vector<std::vector<std::u16string>>;
inline ItemRows Items(IRavIrezo& agent, bool devices, std::initializer_list<const char16_t*> names)
{
    ItemRows rows;
    const LONG count = devices ? agent.GetDeviceCount() : agent.GetApplicationCount();
    for (LONG i = 0; i < count; ++i) {
        OwnedList item{};
        for (const char16_t* name : names)
            item.list.Insert(new CRegProperty(name, u""));
        std::vector<std::u16string>& row = rows.emplace_back();
        if ((devices ? agent.GetDevice(&item.list, i) : agent.GetApplication(&item.list, i)) != 0) {
            for (UINT k = 0; k < names.size(); ++k)
                row.push_back(item.Value(k));
        }
    }
    return rows;
}
inline ItemRows Applications(IRavIrezo& agent, std::initializer_list<const char16_t*> names)
{
    return Items(agent, false, names);
}
inline ItemRows Devices(IRavIrezo& agent, std::initializer_list<const char16_t*> names)
{
    return Items(agent, true, names);
}

// One command-line switch with its values, handed to the agent.
inline LONG Command(IRavIrezo& agent, const std::u16string& name, const std::vector<std::u16string>& values)
{
    CRegCommandParam param(name);
    for (const std::u16string& value : values)
        param.AddValue(value.c_str());
    return agent.ProcessCommand(&param);
}

// The real agent, loaded through the component loader from the build tree's
// own hive, with its database in a private temporary folder.
class AgentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_database = m_dir / "data/registration.db";
        // Whatever happens, nothing lands in the real home of whoever runs the tests.
        m_savedHome = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "";
        setenv("HOME", (m_dir / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_dir / "xdg").c_str(), 1);
        UseDatabase(m_database);
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
    }

    void TearDown() override
    {
        CoUninitialize();
        unsetenv("KESTRIN_REGISTRY");
        unsetenv("XDG_DATA_HOME");
        setenv("HOME", m_savedHome.c_str(), 1);
        registry::ResetProcessStore();
    }

    // The build tree's hive, and over it one that points the agent at path
    // (none when path is empty). The agent reads the hives named in the
    // environment; so does this process, once its store is dropped.
    void UseDatabase(const std::string& path)
    {
        std::string hives = KESTRIN_BUILD_HIVE;
        if (!path.empty()) {
            const std::string hive = m_dir / "database.reg";
            std::ofstream(hive) << "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrin\\Registration]\n"
                                << "\"Database\"=\"" << path << "\"\n";
            hives += ":" + hive;
        }
        setenv("KESTRIN_REGISTRY", hives.c_str(), 1);
        registry::ResetProcessStore();
    }

    struct AgentRelease {
        void operator()(IRavIrezo* agent) const { agent->Release(); }
    };
    using AgentPtr = std::unique_ptr<IRavIrezo, AgentRelease>;

    static AgentPtr CreateAgent()
    {
        void* object = nullptr;
        const HRESULT hr = CoCreateInstance(CLSID_RavIrezo, nullptr, CLSCTX_INPROC_SERVER, IID_IRavIrezo, &object);
        EXPECT_EQ(hr, S_OK);
        return AgentPtr(static_cast<IRavIrezo*>(object));
    }

    const CTempFolder m_dir{"kestrin-agent"};
    std::string m_database;
    std::string m_savedHome;
};
