#include "res/Resource.h"
#include "tests/e2e/CupsScheduler.h"
#include "tests/e2e/E2EFixture.h"

#include <csignal>
#include <memory>

#include <sys/wait.h>

namespace {

constexpr const char* kQueue = "KestrinE2E";

// How many pages pdfinfo finds in the file, -1 when it cannot read it.
int PageCount(const std::filesystem::path& pdf)
{
    const ChildRun info = RunProgram({"/usr/bin/pdfinfo", pdf.string()});
    const std::size_t at = info.output.find("Pages:");
    return info.status != 0 || at == std::string::npos ? -1 : std::stoi(info.output.substr(at + 6));
}

// A private scheduler with one queue, and a wizard for which only Print is offered.
class PrintRoute : public EndToEnd {
protected:
    void SetUp() override
    {
        EndToEnd::SetUp();
        cups = std::make_unique<CCupsScheduler>(m_folder / "cups");
        std::string error;
        ASSERT_TRUE(cups->Start(kQueue, error)) << "no print scheduler for this test: " << error;
        // Port 1: the probe fails at once.
        WriteHive("127.0.0.1:1", "http://127.0.0.1:1/prodreg/kestrinregresp.cfm");
        SeedInventory();
    }
    // The scheduler stops before its folder goes.
    void TearDown() override
    {
        cups.reset();
        EndToEnd::TearDown();
    }

    // The wizard printing to the queue, with more of the environment.
    ChildRun RunWizardPrinting(std::vector<std::string> environment = {}) const
    {
        environment.push_back("CUPS_SERVER=" + cups->Server());
        environment.push_back(std::string("KESTRIN_E2E_PRINTER=") + kQueue);
        return RunWizard("print", environment);
    }

    std::unique_ptr<CCupsScheduler> cups;
};

TEST_F(PrintRoute, PrintsTheFormOnARealQueueAndRegistersTheChosenItems)
{
    const ChildRun wizard = RunWizardPrinting();
    ASSERT_TRUE(WIFEXITED(wizard.status) && WEXITSTATUS(wizard.status) == 0) << wizard.output;
    EXPECT_TRUE(Contains(wizard.output, "print-enabled=1\n")) << wizard.output;
    EXPECT_TRUE(Contains(wizard.output, "internet-enabled=0\n")) << wizard.output;
    EXPECT_TRUE(Contains(wizard.output, kQueue)) << "the print dialog lists the queue: " << wizard.output;
    EXPECT_FALSE(Contains(wizard.output, "printer-missing=")) << wizard.output;
    EXPECT_TRUE(Contains(wizard.output, "thanks=1\n")) << wizard.output;
    EXPECT_FALSE(Contains(wizard.output, "message=")) << wizard.output;
    EXPECT_FALSE(Contains(wizard.output, "(missing)")) << wizard.output;
    EXPECT_TRUE(Contains(wizard.output, "finished=1\n")) << wizard.output;

    // The scheduler hands the job to its device on its own time.
    const std::filesystem::path printed = cups->OutputFile();
    ASSERT_TRUE(WaitUntil([&] { return PageCount(printed) > 0; }, std::chrono::seconds(90)))
        << "no printed file at " << printed << "; scheduler log:\n"
        << cups->ErrorLog();
    EXPECT_EQ(PageCount(printed), 1);
    const std::string text = RunProgram({"/usr/bin/pdftotext", "-layout", printed.string(), "-"}).output;
    for (const char* expected :
         {"Kestrin Product Registration", "Customer Information", "firstName:", "Ada", "Lovelace",
          "company:", "Kestrin E2E Laboratories", "phone:", "+1 541 555 0100", "Application Information", "Monitor 5.1",
          "LabelStudio 3.2", "Device Information", "Unit 1000", "QS123", "12/01/2026", "Fax:"})
        EXPECT_TRUE(Contains(text, expected)) << expected << " is not on the printed form:\n" << text;
    for (const char* unchosen : {"Configurator", "NC-1080P", "C7-00412"})
        EXPECT_FALSE(Contains(text, unchosen)) << unchosen << " was not chosen:\n" << text;

    const AgentContents agent = ReadAgent();
    for (const char* id : {"Monitor", "LabelStudio"}) {
        ASSERT_NE(agent.Application(id), nullptr) << id;
        EXPECT_EQ(agent.Application(id)->at("registered"), "Yes") << id;
    }
    EXPECT_EQ(agent.Application("Configurator")->at("registered"), "No");
    EXPECT_EQ(agent.Device("QS123")->at("registered"), "Yes");
    EXPECT_EQ(agent.Device("C7-00412")->at("registered"), "No");
    EXPECT_EQ(agent.customer.at("company"), "Kestrin E2E Laboratories");
    EXPECT_EQ(agent.customer.at("phone"), "+1 541 555 0100");
}

// A scheduler that stopped answering after the page offered Print: the
// wizard asks it again, briefly, before the print dialog (which would wait on
// it without end) and says that it does not answer.
TEST_F(PrintRoute, AStoppedSchedulerIsToldBeforeThePrintDialog)
{
    struct Resume {
        pid_t pid;
        ~Resume() { kill(pid, SIGCONT); }
    } resume{cups->Pid()};

    const ChildRun wizard = RunWizardPrinting({"KESTRIN_E2E_FAULT_AT=" + std::to_string(IDD_COMPLETE_REG),
                                               "KESTRIN_E2E_FAULT=kill -STOP " + std::to_string(cups->Pid()),
                                               "LANGUAGE=", "LC_ALL=C.UTF-8"});
    ASSERT_TRUE(WIFEXITED(wizard.status) && WEXITSTATUS(wizard.status) == 0) << wizard.output;
    EXPECT_TRUE(Contains(wizard.output, "print-enabled=1\n")) << wizard.output;
    EXPECT_TRUE(Contains(wizard.output, "fault-status=0\n")) << wizard.output;
    EXPECT_TRUE(Contains(wizard.output, "message=The print service does not answer, so the form cannot be printed"))
        << wizard.output;
    EXPECT_FALSE(Contains(wizard.output, "print-destinations=")) << "the print dialog opened:\n" << wizard.output;
    EXPECT_TRUE(Contains(wizard.output, "route-failed=1\n")) << wizard.output;
    EXPECT_FALSE(Contains(wizard.output, "thanks=")) << wizard.output;
    const AgentContents agent = ReadAgent();
    EXPECT_EQ(agent.Application("Monitor")->at("registered"), "No");
}

}  // namespace
