#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/LoopbackListener.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

// What `kestrinreg /list` prints, read back: the customer's values and each
// application's and device's values, by property name.
struct AgentContents {
    using Values = std::map<std::string, std::string>;
    Values customer;
    std::vector<Values> applications;
    std::vector<Values> devices;

    // The item whose ID is `id`, or null.
    const Values* Application(const std::string& id) const;
    const Values* Device(const std::string& id) const;
};

// One end-to-end run: its own folder (the agent's data under XDG_DATA_HOME, the
// registry hive, whatever the servers and the browser write), seeded with the
// demo inventory through the installer's switches.
class EndToEnd : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the test hive: the "Server" and "URL" settings and, when given,
    // the browser command for http.
    void WriteHive(const std::string& server, const std::string& url, const std::string& browser = {});
    // Runs the real kestrinreg with the switches; its output. As root the
    // switches record in the machine's inventory, which lies in the test's folder.
    ChildRun Kestrinreg(const std::vector<std::string>& switches) const;
    // The customer, applications and devices of one user, recorded as that user.
    void SeedInventory() const;
    AgentContents ReadAgent() const;
    // Runs the wizard child with the route and extra environment entries.
    ChildRun RunWizard(const std::string& route, const std::vector<std::string>& environment = {}) const;

    std::vector<std::string> BaseEnvironment() const;
    std::vector<std::string> KestrinregCommand(const std::vector<std::string>& switches) const;

    std::filesystem::path m_folder;
};

// Checks `condition` until it holds or `limit` has passed; true when it held.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds limit);

// Runs a program to its end; its stdout (and stderr when asked).
ChildRun RunProgram(const std::vector<std::string>& argv, bool withStderr = false);

bool Contains(const std::string& text, const std::string& part);
