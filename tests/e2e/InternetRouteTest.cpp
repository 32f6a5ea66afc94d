#include "tests/e2e/E2EFixture.h"
#include "tests/regserver/ServerProcess.h"
#include "tests/regserver/TestCertificate.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>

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

using InternetRoute = EndToEnd;

TEST_F(InternetRoute, HandsThePacketToChromiumAndTheServerStoresExactlyTheChosenItemsOverHttps)
{
    ASSERT_TRUE(std::filesystem::exists(kChromium)) << kChromium << " is missing: run scripts/bootstrap (package chromium)";
    const std::filesystem::path tls = m_folder / "tls";
    std::filesystem::create_directory(tls);
    const TestCertificate certificate = MakeTestCertificate(tls);
    ASSERT_EQ(certificate.error, "");
    CServerProcess server((m_folder / "server.db").string(),
                          {"--tls-cert", certificate.certificate, "--tls-key", certificate.key});
    ASSERT_NE(server.port(), 0) << "the reference registration server did not start";
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    WriteBrowserWrapper(m_folder, certificate.spkiHash);
    WriteHive(host, "https://" + host + "/prodreg/kestrinregresp.cfm", (m_folder / "browser.sh").string());
    SeedInventory();

    const ChildRun wizard = RunWizard("internet");
    ASSERT_TRUE(WIFEXITED(wizard.status) && WEXITSTATUS(wizard.status) == 0) << wizard.output;
    ASSERT_TRUE(Contains(wizard.output, "probe-connected=1\n")) << wizard.output;
    EXPECT_TRUE(Contains(wizard.output, "internet-enabled=1\n")) << wizard.output;
    EXPECT_FALSE(Contains(wizard.output, "thanks=")) << "no thank-you dialog after the Internet route: " << wizard.output;
    EXPECT_FALSE(Contains(wizard.output, "message=")) << wizard.output;
    EXPECT_FALSE(Contains(wizard.output, "(missing)")) << wizard.output;
    EXPECT_TRUE(Contains(wizard.output, "finished=1\n")) << wizard.output;

    // The browser runs on after the wizard has ended; the registration reaches
    // the server when it has loaded the URL.
    std::string listed;
    const bool stored = WaitUntil(
        [&] {
            listed = RunRegServer({"list", "--db", (m_folder / "server.db").string()}).output;
            return Contains(listed, "registration 1");
        },
        std::chrono::seconds(180));
    const bool browserEnded =
        WaitUntil([&] { return std::filesystem::exists(m_folder / "browser.status"); }, std::chrono::seconds(180));
    ASSERT_TRUE(stored) << "the server holds no registration; browser status "
                        << ReadFile(m_folder / "browser.status") << ", its log:\n"
                        << ReadFile(m_folder / "browser.log");
    EXPECT_TRUE(browserEnded);
    EXPECT_EQ(ReadFile(m_folder / "browser.status"), "0\n") << ReadFile(m_folder / "browser.log");
    EXPECT_TRUE(Contains(ReadFile(m_folder / "answer.html"), "Thank you, Ada Lovelace.")) << ReadFile(m_folder / "answer.html");
    EXPECT_FALSE(Contains(listed, "registration 2")) << "one submission only:\n" << listed;

    for (const char* expected : {"firstName: Ada", "lastName: Lovelace", "company: Kestrin E2E Laboratories",
                                 "phone: +1 541 555 0100", "eMail: ada@example.com", "  application Monitor\n",
                                 "  application LabelStudio\n", "  device QS123\n"})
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

}  // namespace
