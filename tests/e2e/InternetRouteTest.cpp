#include "tests/e2e/E2EFixture.h"
#include "tests/regserver/ServerProcess.h"
#include "tests/regserver/TestCertificate.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <fstream>
#include <regex>

namespace {

constexpr const char* kChromium = "/usr/bin/chromium";

// The "default browser" of the test hive: headless Chromium loads the URL,
// writes the page it got and exits. It must not hold the wizard's stdout, and
// it reports how it ended in browser.status. It trusts the test's own server
// certificate by its public key, and no other untrusted one.
void WriteBrowserWrapper(const std::filesystem::path& folder, const std::string& trustedSpkiHash)
{
    const std::filesystem::path script = folder / "browser.sh";
    std::ofstream out(script);
    out << "#!/bin/sh\n"
        << "dir='" << folder.string() << "'\n"
        << "exec </dev/null >\"$dir/browser.log\" 2>&1\n"
        << "timeout -k 10 150 " << kChromium
        << " --headless --no-sandbox --disable-gpu --disable-quic --no-first-run"
           " --disable-background-networking --disable-component-update --disable-sync"
           " --ignore-certificate-errors-spki-list="
        << trustedSpkiHash << " --user-data-dir=\"$dir/profile\" --dump-dom \"$1\" >\"$dir/answer.html\"\n"
        << "echo $? >\"$dir/browser.status\"\n";
    out.close();
    chmod(script.c_str(), 0755);
}

class InternetRoute : public EndToEnd {
protected:
    // The reference server over HTTPS with the test's own certificate, the
    // Chromium wrapper as the default browser, and the hive pointing the
    // wizard at both.
    void StartServerAndBrowser()
    {
        ASSERT_TRUE(std::filesystem::exists(kChromium))
            << kChromium << " is missing: run scripts/bootstrap (package chromium)";
        const std::filesystem::path tls = m_folder / "tls";
        std::filesystem::create_directory(tls);
        const TestCertificate certificate = MakeTestCertificate(tls);
        ASSERT_EQ(certificate.error, "");
        m_server = std::make_unique<CServerProcess>(
            (m_folder / "server.db").string(),
            std::vector<std::string>{"--tls-cert", certificate.certificate, "--tls-key", certificate.key});
        ASSERT_NE(m_server->port(), 0) << "the reference registration server did not start";
        const std::string host = "127.0.0.1:" + std::to_string(m_server->port());
        WriteBrowserWrapper(m_folder, certificate.spkiHash);
        WriteHive(host, "https://" + host + "/prodreg/kestrinregresp.cfm", (m_folder / "browser.sh").string());
    }

    // The browser runs on after the wizard has ended; the registration reaches
    // the server when it has loaded the page. What the server lists, once it
    // holds a registration; the moment it was first seen goes to the test's
    // record, counted from the click on Internet.
    std::string WaitForRegistration(const ChildRun& wizard)
    {
        std::string listed;
        const bool stored = WaitUntil(
            [&] {
                listed = RunRegServer({"list", "--db", (m_folder / "server.db").string()}).output;
                return Contains(listed, "registration 1");
            },
            std::chrono::seconds(180));
        const long long seenNs = MonotonicNanoseconds();
        const bool browserEnded =
            WaitUntil([&] { return std::filesystem::exists(m_folder / "browser.status"); }, std::chrono::seconds(180));
        EXPECT_TRUE(stored) << "the server holds no registration; browser status "
                            << ReadFileBytes(m_folder / "browser.status") << ", its log:\n"
                            << ReadFileBytes(m_folder / "browser.log");
        EXPECT_TRUE(browserEnded);
        EXPECT_EQ(ReadFileBytes(m_folder / "browser.status"), "0\n") << ReadFileBytes(m_folder / "browser.log");
        EXPECT_FALSE(Contains(listed, "registration 2")) << "one submission only:\n" << listed;
        if (const long long clickedNs = OutputNumber(wizard, "route-clicked-ns"); stored && clickedNs > 0)
            RecordProperty("click_to_commit_ms", std::to_string((seenNs - clickedNs) / 1000000));
        return listed;
    }

    static void ExpectHandedToTheBrowser(const ChildRun& wizard)
    {
        ASSERT_TRUE(WIFEXITED(wizard.status) && WEXITSTATUS(wizard.status) == 0) << wizard.output;
        ASSERT_TRUE(Contains(wizard.output, "probe-connected=1\n")) << wizard.output;
        EXPECT_TRUE(Contains(wizard.output, "internet-enabled=1\n")) << wizard.output;
        EXPECT_FALSE(Contains(wizard.output, "thanks="))
            << "no thank-you dialog after the Internet route: " << wizard.output;
        EXPECT_FALSE(Contains(wizard.output, "message=")) << wizard.output;
        EXPECT_FALSE(Contains(wizard.output, "(missing)")) << wizard.output;
        EXPECT_TRUE(Contains(wizard.output, "finished=1\n")) << wizard.output;
    }

    // 39 devices waiting as "Pending" (the Device page shows them ticked) and
    // QS123, which the user ticks: 40 devices to register. Their IDs.
    std::vector<std::string> SeedFortyDevices() const
    {
        std::vector<std::string> ids = {"QS123"};
        std::vector<std::string> switches;
        for (int i = 1; i <= 39; ++i) {
            ids.push_back("LAB-" + std::string(i < 10 ? "00" : "0") + std::to_string(i));
            switches.insert(switches.end(), {"/device", "ID=" + ids.back(), "make=Kestrin", "model=K-200",
                                             "purchaseDate=12/01/2026", "registered=Pending"});
        }
        const ChildRun run = Kestrinreg(switches);
        EXPECT_EQ(run.status, 0) << run.output;
        return ids;
    }

    // The pages handed to the browser.
    std::vector<std::filesystem::path> Pages() const
    {
        std::vector<std::filesystem::path> pages;
        std::error_code absent;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder / "runtime" / "kestrin", absent))
            pages.push_back(entry.path());
        return pages;
    }

    std::unique_ptr<CServerProcess> m_server;
};

TEST_F(InternetRoute, HandsThePacketToChromiumAndTheServerStoresExactlyTheChosenItemsOverHttps)
{
    StartServerAndBrowser();
    SeedInventory();

    const ChildRun wizard = RunWizard("internet");
    ExpectHandedToTheBrowser(wizard);
    const std::string listed = WaitForRegistration(wizard);
    EXPECT_TRUE(Contains(ReadFileBytes(m_folder / "answer.html"), "Thank you, Ada Lovelace."))
        << ReadFileBytes(m_folder / "answer.html");

    for (const char* expected :
         {"firstName: Ada", "lastName: Lovelace", "company: Kestrin E2E Laboratories", "phone: +1 541 555 0100",
          "eMail: ada@example.com", "  application Monitor\n", "  application LabelStudio\n", "  device QS123\n"})
        EXPECT_TRUE(Contains(listed, expected)) << expected << " is not on the server:\n" << listed;
    for (const char* unchosen : {"Configurator", "C7-00412"})
        EXPECT_FALSE(Contains(listed, unchosen)) << unchosen << " was not chosen:\n" << listed;

    const AgentContents agent = ReadAgent();
    EXPECT_EQ(agent.Application("Monitor")->at("registered"), "Yes");
    EXPECT_EQ(agent.Application("LabelStudio")->at("registered"), "Yes");
    EXPECT_EQ(agent.Application("Configurator")->at("registered"), "No");
    EXPECT_EQ(agent.Device("QS123")->at("registered"), "Yes");
    EXPECT_EQ(agent.Device("C7-00412")->at("registered"), "No");
}

TEST_F(InternetRoute, FortyDevicesArePostedThroughTheBrowserComponent)
{
    StartServerAndBrowser();
    SeedInventory();
    const std::vector<std::string> ids = SeedFortyDevices();
    // A page left by an earlier run, long since read: the wizard's start removes it.
    const std::filesystem::path stale = m_folder / "runtime" / "kestrin" / "registration-earlier.html";
    std::filesystem::create_directory(stale.parent_path());
    std::filesystem::permissions(stale.parent_path(), std::filesystem::perms::owner_all);
    std::ofstream(stale) << "<p>earlier</p>";
    std::filesystem::last_write_time(stale, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(30));

    const ChildRun wizard = RunWizard("internet");
    ExpectHandedToTheBrowser(wizard);
    const std::string listed = WaitForRegistration(wizard);

    EXPECT_TRUE(Contains(listed, "lastName: Lovelace")) << listed;
    EXPECT_TRUE(Contains(listed, "company: Kestrin E2E Laboratories")) << listed;
    std::size_t devices = 0;
    for (std::size_t at = 0; (at = listed.find("\n  device ", at)) != std::string::npos; ++at)
        ++devices;
    EXPECT_EQ(devices, 40u) << listed;
    for (const std::string& id : ids)
        EXPECT_TRUE(Contains(listed, "  device " + id + "\n")) << id << " is not on the server";
    EXPECT_FALSE(Contains(listed, "C7-00412")) << "C7-00412 was not chosen";

    const AgentContents agent = ReadAgent();
    for (const std::string& id : ids)
        EXPECT_EQ(agent.Device(id)->at("registered"), "Yes") << id;
    EXPECT_EQ(agent.Device("C7-00412")->at("registered"), "No");

    const std::vector<std::filesystem::path> pages = Pages();
    ASSERT_EQ(pages.size(), 1u) << "the earlier page is gone, the new one stays for the browser";
    EXPECT_NE(pages[0], stale);
    const std::string page = ReadFileBytes(pages[0]);
    std::smatch packet;
    ASSERT_TRUE(std::regex_search(page, packet, std::regex("name=\"PACKET\" value=\"([^\"]*)\""))) << page;
    RecordProperty("field_characters", std::to_string(packet[1].length() + 7));
}

TEST_F(InternetRoute, ABrowserThatEndsBadlyAtOnceFailsTheRouteOneThatStartsCompletesIt)
{
    // The probe only needs a listener; the browsers here never post.
    const LoopbackListener server;
    const std::string host = "127.0.0.1:" + std::to_string(server.Port());
    const std::filesystem::path pidFile = m_folder / "browser.pid";
    const struct {
        const char* name;
        std::string script;
        bool completes;
    } cases[] = {
        {"fails-at-once", "exit 1\n", false},
        {"ends-well-at-once", "exit 0\n", true},
        {"runs-on", "echo $$ > '" + pidFile.string() + "'\nexec sleep 60\n", true},
    };
    for (const auto& [name, script, completes] : cases) {
        SCOPED_TRACE(name);
        const std::filesystem::path browser = m_folder / name;
        std::ofstream(browser) << "#!/bin/sh\nexec </dev/null >/dev/null 2>&1\n" << script;
        chmod(browser.c_str(), 0755);
        WriteHive(host, "http://" + host + "/prodreg/kestrinregresp.cfm", browser.string());
        // Every case starts from the same unregistered items.
        std::filesystem::remove_all(m_folder / "data");
        std::filesystem::remove_all(m_folder / "machine");
        std::filesystem::create_directory(m_folder / "data");
        SeedInventory();

        const ChildRun wizard = RunWizard("internet");
        const AgentContents agent = ReadAgent();
        const std::string registered = completes ? "Yes" : "No";
        EXPECT_EQ(agent.Application("Monitor")->at("registered"), registered);
        EXPECT_EQ(agent.Application("LabelStudio")->at("registered"), registered);
        EXPECT_EQ(agent.Device("QS123")->at("registered"), registered);
        if (completes) {
            ExpectHandedToTheBrowser(wizard);
            continue;
        }
        ASSERT_TRUE(WIFEXITED(wizard.status) && WEXITSTATUS(wizard.status) == 0) << wizard.output;
        EXPECT_TRUE(Contains(wizard.output, "internet-enabled=1\n")) << wizard.output;
        EXPECT_TRUE(Contains(wizard.output, "message=Unable to complete product registration at this time"))
            << wizard.output;
        EXPECT_TRUE(Contains(wizard.output, "route-failed=1\n")) << wizard.output;
        EXPECT_TRUE(Pages().empty()) << "the page of a failed route is removed";
    }
    if (std::filesystem::exists(pidFile))
        kill(std::stoi(ReadFileBytes(pidFile)), SIGKILL);
    else
        ADD_FAILURE() << "the browser that runs on never ran";
}

TEST_F(InternetRoute, WithoutTheBrowserComponentFortyDevicesAreTooMuchForTheLaunch)
{
    StartServerAndBrowser();
    // The component's class taken out of the shipped registration.
    std::ofstream(m_folder / "test.reg", std::ios::app)
        << "\n[-HKEY_CLASSES_ROOT\\CLSID\\{0002DF01-0000-0000-C000-000000000046}]\n";
    SeedInventory();
    const std::vector<std::string> ids = SeedFortyDevices();

    const ChildRun wizard = RunWizard("internet");
    ASSERT_TRUE(WIFEXITED(wizard.status) && WEXITSTATUS(wizard.status) == 0) << wizard.output;
    EXPECT_TRUE(Contains(wizard.output, "internet-enabled=1\n")) << wizard.output;
    EXPECT_TRUE(Contains(wizard.output, "message=Attempting to send too much data for default browser.\n"))
        << wizard.output;
    EXPECT_TRUE(Contains(wizard.output, "route-failed=1\n")) << wizard.output;
    EXPECT_TRUE(Pages().empty());
    EXPECT_FALSE(std::filesystem::exists(m_folder / "browser.log")) << "no browser was started";
    EXPECT_FALSE(Contains(RunRegServer({"list", "--db", (m_folder / "server.db").string()}).output, "registration"));

    const AgentContents agent = ReadAgent();
    for (const AgentContents::Values& device : agent.devices)
        EXPECT_NE(device.at("registered"), "Yes") << device.at("ID");
    for (const AgentContents::Values& application : agent.applications)
        EXPECT_NE(application.at("registered"), "Yes") << application.at("ID");
}

}  // namespace
