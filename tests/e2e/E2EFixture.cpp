#include "tests/e2e/E2EFixture.h"

#include "tests/support/Unprivileged.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace {

const AgentContents::Values* FindById(const std::vector<AgentContents::Values>& items, const std::string& id)
{
    for (const AgentContents::Values& item : items) {
        const auto found = item.find("ID");
        if (found != item.end() && found->second == id)
            return &item;
    }
    return nullptr;
}

}  // namespace

const AgentContents::Values* AgentContents::Application(const std::string& id) const
{
    return FindById(applications, id);
}

const AgentContents::Values* AgentContents::Device(const std::string& id) const
{
    return FindById(devices, id);
}

void EndToEnd::SetUp()
{
    m_folder = std::filesystem::temp_directory_path() / ("kestrin-e2e-" + std::to_string(getpid()) + "-" +
                                                         testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder / "data");
    // The pages the wizard hands to the browser stay in the test's folder.
    std::filesystem::create_directories(m_folder / "runtime");
    std::filesystem::permissions(m_folder / "runtime", std::filesystem::perms::owner_all);
}

void EndToEnd::TearDown()
{
    if (!HasFailure())
        std::filesystem::remove_all(m_folder);
    else
        std::printf("end-to-end folder kept for a look: %s\n", m_folder.c_str());
}

void EndToEnd::WriteHive(const std::string& server, const std::string& url, const std::string& browser)
{
    std::ofstream hive(m_folder / "test.reg");
    hive << "Windows Registry Editor Version 5.00\n\n"
         << "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrin\\Registration]\n"
         << "\"Server\"=\"" << server << "\"\n"
         << "\"URL\"=\"" << url << "\"\n"
         << "\"Inventory\"=\"" << (m_folder / "machine/inventory.db").string() << "\"\n";
    if (!browser.empty())
        hive << "\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\http\\shell\\open\\command]\n"
             << "@=\"" << browser << "\"\n";
}

std::vector<std::string> EndToEnd::BaseEnvironment() const
{
    return {"KESTRIN_REGISTRY=" + std::string(KESTRIN_AGENT_HIVE) + ":" + (m_folder / "test.reg").string(),
            "XDG_DATA_HOME=" + (m_folder / "data").string(), "XDG_RUNTIME_DIR=" + (m_folder / "runtime").string()};
}

std::vector<std::string> EndToEnd::KestrinregCommand(const std::vector<std::string>& switches) const
{
    std::vector<std::string> argv = {KESTRIN_KESTRINREG};
    argv.insert(argv.end(), switches.begin(), switches.end());
    return argv;
}

ChildRun EndToEnd::Kestrinreg(const std::vector<std::string>& switches) const
{
    return RunChild(KestrinregCommand(switches), BaseEnvironment());
}

void EndToEnd::SeedInventory() const
{
    HandToUnprivilegedUser(m_folder / "data");
    const ChildRun run = RunChild(AsUnprivilegedUser(KestrinregCommand({
                                      "/customer",
                                      "firstName=Ada",
                                      "lastName=Lovelace",
                                      "address1=12 Analytical Row",
                                      "city=Springfield",
                                      "state=OR",
                                      "country=UNITED STATES OF AMERICA",
                                      "postalCode=97477",
                                      "/application",
                                      "ID=Monitor",
                                      "majorRev=5",
                                      "minorRev=1",
                                      "os=Linux",
                                      "installDate=12/16/2026",
                                      "/application",
                                      "ID=LabelStudio",
                                      "majorRev=3",
                                      "minorRev=2",
                                      "os=Linux",
                                      "installDate=12/16/2026",
                                      "/application",
                                      "ID=Configurator",
                                      "majorRev=2",
                                      "minorRev=4",
                                      "os=Linux",
                                      "installDate=12/16/2026",
                                      "/device",
                                      "ID=QS123",
                                      "make=Unit",
                                      "model=1000",
                                      "purchaseDate=12/01/2026",
                                      "/device",
                                      "ID=C7-00412",
                                      "make=Network Camera",
                                      "model=NC-1080P",
                                      "purchaseDate=11/20/2026",
                                  })),
                                  BaseEnvironment());
    ASSERT_EQ(run.status, 0) << "seeding through kestrinreg failed: " << run.output;
}

AgentContents EndToEnd::ReadAgent() const
{
    const ChildRun run = Kestrinreg({"/list"});
    EXPECT_EQ(run.status, 0) << run.output;
    AgentContents contents;
    AgentContents::Values* current = nullptr;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        if (line == "customer")
            current = &contents.customer;
        else if (line.starts_with("application "))
            current = &contents.applications.emplace_back();
        else if (line.starts_with("device "))
            current = &contents.devices.emplace_back();
        else if (current != nullptr && line.starts_with("  ") && line.find('=') != std::string::npos)
            (*current)[line.substr(2, line.find('=') - 2)] = line.substr(line.find('=') + 1);
    }
    return contents;
}

ChildRun EndToEnd::RunWizard(const std::string& route, const std::vector<std::string>& environment) const
{
    std::vector<std::string> all = BaseEnvironment();
    all.push_back("KESTRIN_E2E_ROUTE=" + route);
    all.push_back("LSAN_OPTIONS=suppressions=" KESTRIN_E2E_LSAN_SUPPRESSIONS ":print_suppressions=0");
    all.insert(all.end(), environment.begin(), environment.end());
    return RunChild({KESTRIN_E2E_CHILD}, all);
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

ChildRun RunProgram(const std::vector<std::string>& argv, bool withStderr)
{
    if (!withStderr)
        return RunChild(argv);
    std::vector<std::string> shell = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1"};
    shell.insert(shell.end(), argv.begin(), argv.end());
    return RunChild(shell);
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}
