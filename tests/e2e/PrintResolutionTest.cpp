#include "tests/e2e/CupsScheduler.h"
#include "tests/e2e/E2EFixture.h"

#include <sys/wait.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace {

// The height in points of the first word `word` on the printed page, from
// pdftotext's bounding boxes; 0 when the word is not there.
double WordHeight(const std::string& boxes, const std::string& word)
{
    static const std::regex box(
        R"re(<word xMin="[0-9.]+" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="([0-9.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), box); it != std::sregex_iterator(); ++it) {
        if ((*it)[3] == word)
            return std::stod((*it)[2]) - std::stod((*it)[1]);
    }
    return 0;
}

// The generic PDF printer, offering the one resolution `dpi` (the printer's
// highest resolution is what a print takes).
std::filesystem::path PpdAt(int dpi, const std::filesystem::path& folder)
{
    std::istringstream generic(ReadFileBytes(CCupsScheduler::GenericPpd()));
    const std::string resolution = std::to_string(dpi) + "dpi";
    const std::filesystem::path ppd = folder / ("printer-" + resolution + ".ppd");
    std::ofstream out(ppd);
    for (std::string line; std::getline(generic, line);) {
        if (line.starts_with("*DefaultResolution:"))
            line = "*DefaultResolution: " + resolution;
        if (!line.starts_with("*Resolution ") || line.starts_with("*Resolution " + resolution + "/"))
            out << line << "\n";
    }
    return ppd;
}

struct PrintedHeights {
    double title = 0;
    double heading = 0;
    double body = 0;
};

using PrintResolution = EndToEnd;

// The form's heights are device units of a fixed 600 per inch: on a 1200 dpi
// and a 300 dpi queue alike the title (160) is twice the body's default size,
// and the headings (120) stand between the two.
TEST_F(PrintResolution, TheFormKeepsItsSizesWhateverThePrintersResolution)
{
    std::map<int, PrintedHeights> printed;
    for (const int dpi : {1200, 300}) {
        const std::string queue = "Kestrin" + std::to_string(dpi);
        CCupsScheduler cups(m_folder / queue);
        std::string error;
        ASSERT_TRUE(cups.Start(queue, error, PpdAt(dpi, m_folder))) << "no print scheduler for this test: " << error;
        const ChildRun demo =
            RunChild({KESTRIN_FORM_DEMO, "--printer", queue},
                     {"CUPS_SERVER=" + cups.Server(), "QT_QPA_PLATFORM=offscreen",
                      "LSAN_OPTIONS=suppressions=" KESTRIN_E2E_LSAN_SUPPRESSIONS ":print_suppressions=0"});
        ASSERT_TRUE(WIFEXITED(demo.status) && WEXITSTATUS(demo.status) == 0) << demo.output;
        const std::filesystem::path pdf = cups.OutputFile();
        ASSERT_TRUE(WaitUntil(
            [&] {
                return RunProgram({"/usr/bin/pdfinfo", pdf.string()}).status == 0;
            },
            std::chrono::seconds(90)))
            << "nothing printed on " << queue << "; scheduler log:\n"
            << cups.ErrorLog();
        const std::string boxes = RunProgram({"/usr/bin/pdftotext", "-bbox", pdf.string(), "-"}).output;
        printed[dpi] = {WordHeight(boxes, "Kestrin"), WordHeight(boxes, "Customer"), WordHeight(boxes, "NOTE:")};
        ASSERT_GT(printed[dpi].title * printed[dpi].heading * printed[dpi].body, 0) << queue << ":\n" << boxes;
    }
    for (const auto& [dpi, heights] : printed) {
        EXPECT_GT(heights.title, heights.heading) << dpi << " dpi";
        EXPECT_GT(heights.heading, heights.body) << dpi << " dpi";
    }
    EXPECT_NEAR(printed[1200].title, printed[300].title, 0.5);
    EXPECT_NEAR(printed[1200].body, printed[300].body, 0.5);
}

}  // namespace
