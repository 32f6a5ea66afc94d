/*
 * Takes CRegReport::Send through the print dialog and the job, mostly with a recording device
 * context in place of a printer. The calls nest inside Send: the dialog hook answers the dialog,
 * the factory then supplies the context, and the end-of-page callback runs while the job is under
 * way, which is where tests cancel, inspect the window or try a second print. The record reaches
 * the test when the context is destroyed, so it is read after Send returns. Send gives 1 for a
 * finished job, 2 for a cancelled dialog or a job already running, 3 for a job cancelled midway
 * and -1 for a failure.
 */
#include "print/RegReport.h"

#include "platform/gdi/PrintDialogTesting.h"
#include "platform/gdi/RecordingDC.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Render.h"
#include "print/PrintAbort.h"
#include "res/Resource.h"
#include "res/StringTable.h"
#include "res/templates/PrintCancelTemplate.h"
#include "tests/gdi/PdfTools.h"
#include "tests/support/RecordingAgent.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A page of 8.5 by 11 inches at 600 dpi: 5100 / 600 and 6600 / 600.
constexpr int kPageWidth = 5100;
constexpr int kPageHeight = 6600;

QWidget* CancelWindow()
{
    // Looks among the visible top-level windows by title, so the result is null both before the
    // job shows its window and after it is gone.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->windowTitle() == "Cancel")
            return widget;
    }
    return nullptr;
}

// The job deletes its device context when it ends: this one leaves its record behind.
class CKeptRecordingDC : public CRecordingDC {
public:
    // With a default line height of 97, a page holds 6600 / 97, or 68 whole lines, which leaves
    // the short test form on one page. The reference leads to a member of the fixture, which has
    // to outlive the context.
    explicit CKeptRecordingDC(std::optional<std::vector<Document>>& printed)
        : CRecordingDC(kPageWidth, kPageHeight, 97), m_printed(printed)
    {
    }
    // Copies the record while the base part still exists; the base destructor runs after this
    // body.
    ~CKeptRecordingDC() override { m_printed = Documents(); }

private:
    std::optional<std::vector<Document>>& m_printed;
};

class PrintJobTest : public testing::Test {
protected:
    void SetUp() override
    {
        agent.customer = {{u"firstName", u"Ada"}, {u"lastName", u"Lovelace"}};
        agent.devices = {CRecordingAgent::PendingDevice(u"SN1")};
        g_pAgent = &agent;
        SetPrinterDCFactoryForTests([this](const PrinterChoice& choice) {
            // Keeps the choice made in the dialog, so that a test can check what the job was asked
            // to print to.
            chosen = choice;
            auto dc = std::make_unique<CKeptRecordingDC>(printed);
            // Looks up the fixture's callback at each page end, so a test can set it after SetUp,
            // and a test that sets none needs nothing more.
            dc->onEndPage = [this](CRecordingDC& page) {
                if (onEndPage)
                    onEndPage(page);
            };
            return dc;
        });
    }

    void TearDown() override
    {
        // The hook and the factory capture this fixture or locals of a test, and the agent is a
        // member, so none of them may stay installed for the next test.
        SetPrintDialogTestHook({});
        SetPrinterDCFactoryForTests({});
        g_pAgent = nullptr;
    }

    // The dialog is answered with a file and the given copies, then OK.
    void AnswerDialog(int copies, const QString& file)
    {
        // Copies and file are captured by value because the hook runs later, from within Send. A
        // failed ASSERT leaves only this lambda, before OK is pressed.
        SetPrintDialogTestHook([this, copies, file](CPrintDialogDriver& dialog) {
            ++dialogs;
            ASSERT_TRUE(dialog.ChooseFile(file.toStdU16String()));
            ASSERT_TRUE(dialog.SetCopies(copies));
            dialog.Ok();
        });
    }

    CRecordingAgent agent;
    QTemporaryDir dir;
    // Built from dir, so it must stay declared after it.
    QString file = dir.filePath("form.pdf");
    std::optional<std::vector<CRecordingDC::Document>> printed;  // set once a job's context is gone
    PrinterChoice chosen;
    std::function<void(CRecordingDC&)> onEndPage;
    int dialogs = 0;
};

TEST_F(PrintJobTest, EmptyFormPrintsNothingAndAsksNothing)
{
    // Nothing has been added to the report, so no dialog should come up. The hook is there to
    // count one if it does.
    AnswerDialog(1, file);
    CRegReport report;
    EXPECT_EQ(report.PrintReport(), 1);
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(printed.has_value());
}

TEST_F(PrintJobTest, DialogOffersCopiesAndAFileButNoPagesOrSelection)
{
    // Shows that the hook ran at all; without it, the checks inside could be skipped unnoticed.
    bool looked = false;
    SetPrintDialogTestHook([&](CPrintDialogDriver& dialog) {
        looked = true;
        EXPECT_FALSE(dialog.OffersPageRanges());
        EXPECT_FALSE(dialog.OffersSelection());
        EXPECT_TRUE(dialog.OffersPrintToFile());
        EXPECT_TRUE(dialog.SetCopies(3));
        dialog.Cancel();
    });
    CRegReport report;
    EXPECT_EQ(report.Send(), 2);
    EXPECT_TRUE(looked);
    EXPECT_FALSE(printed.has_value()) << "nothing printed";
}

TEST_F(PrintJobTest, TwoCopiesAreTwoWholeDocuments)
{
    AnswerDialog(2, file);
    CRegReport report;
    EXPECT_EQ(report.Send(), 1);
    EXPECT_EQ(chosen.outputFile, file.toStdU16String());
    ASSERT_TRUE(printed.has_value());
    const auto& documents = *printed;
    ASSERT_EQ(documents.size(), 2u);
    for (const auto& document : documents) {
        EXPECT_TRUE(document.ended);
        EXPECT_FALSE(document.aborted);
        ASSERT_EQ(document.pages.size(), 1u);
        EXPECT_EQ(document.pages[0].texts.size(), documents[0].pages[0].texts.size());
        // The last text drawn is the date at the end of the device row, so each copy was printed
        // through to its end.
        EXPECT_EQ(document.pages[0].texts.back().text, u"01/02/2026");
    }
    EXPECT_EQ(CancelWindow(), nullptr) << "the cancel window goes with the job";
    EXPECT_EQ(g_pPrintJob, nullptr) << "the job's record goes with the job";
}

// A printer that takes the pages but cannot be reached when the document is handed on.
class CUnreachableDC : public CKeptRecordingDC {
public:
    using CKeptRecordingDC::CKeptRecordingDC;

protected:
    bool DoEndDoc() override
    {
        // The base class still completes the document in the record; only the result tells the job
        // that handing it on failed.
        CKeptRecordingDC::DoEndDoc();
        return false;
    }
};

TEST_F(PrintJobTest, DocumentThatCannotBeHandedOnIsAFailureAndStopsTheCopies)
{
    // Takes the place of the fixture's factory, so neither the choice nor the page callback is
    // recorded in this test.
    SetPrinterDCFactoryForTests([this](const PrinterChoice&) { return std::make_unique<CUnreachableDC>(printed); });
    AnswerDialog(3, file);
    CRegReport report;
    EXPECT_EQ(report.Send(), -1);
    ASSERT_TRUE(printed.has_value());
    // Three copies were asked for, and one document in the record shows that the failure ended the
    // loop.
    EXPECT_EQ(printed->size(), 1u);
}

TEST_F(PrintJobTest, UnwritableFileIsAFailure)
{
    // An empty factory brings back the real printing backend, here and in the PDF tests below.
    SetPrinterDCFactoryForTests({});
    AnswerDialog(1, file);
    ASSERT_TRUE(QDir(dir.path()).mkdir("form.pdf")) << "a folder where the file should go";
    CRegReport report;
    EXPECT_EQ(report.Send(), -1);
}

struct CancelCase {
    const char* name;
    std::function<void(QWidget& window)> press;
};

void PrintTo(const CancelCase& c, std::ostream* os)
{
    *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one in PrintJobTest.
class CancelTest : public PrintJobTest, public testing::WithParamInterface<CancelCase> {};

TEST_P(CancelTest, CancelDuringTheFirstCopyAbortsItAndStartsNoOther)
{
    // Two copies are requested so that the single document checked below proves the second was
    // never started.
    AnswerDialog(2, file);
    int pages = 0;
    onEndPage = [&](CRecordingDC&) {
        ++pages;
        QWidget* window = CancelWindow();
        ASSERT_NE(window, nullptr);
        // Queued, so that only the abort procedure's pumping delivers it.
        GetParam().press(*window);
    };
    CRegReport report;
    EXPECT_EQ(report.Send(), 3);
    ASSERT_TRUE(printed.has_value());
    // The aborted first copy is still in the record, marked as aborted and not as ended.
    ASSERT_EQ(printed->size(), 1u);
    EXPECT_TRUE(printed->at(0).aborted);
    EXPECT_FALSE(printed->at(0).ended);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(CancelWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CancelTest,
    testing::Values(CancelCase{"CancelButton",
                               [](QWidget& window) {
                                   auto* button = window.findChild<QPushButton*>();
                                   ASSERT_NE(button, nullptr);
                                   EXPECT_EQ(button->text(), "Cancel");
                                   QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
                               }},
                    CancelCase{"EscapeKey",
                               [](QWidget& window) {
                                   // A real key press goes to the widget with the focus, so the
                                   // event does too, or to the window itself if none has it.
                                   QWidget* target = window.focusWidget() != nullptr ? window.focusWidget() : &window;
                                   // The event queue takes ownership of the posted event and
                                   // deletes it after delivery.
                                   QCoreApplication::postEvent(
                                       target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
                               }}),
    [](const testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

TEST_F(PrintJobTest, CancelWindowShowsItsTextAndGreysClose)
{
    AnswerDialog(1, file);
    bool looked = false;
    onEndPage = [&](CRecordingDC&) {
        looked = true;
        // The job's record exists only while the job runs, so it has to be examined from inside
        // the page callback.
        ASSERT_NE(g_pPrintJob, nullptr);
        ASSERT_NE(g_pPrintJob->pCancelWindow, nullptr);
        CDialog& window = *g_pPrintJob->pCancelWindow;
        EXPECT_EQ(window.GetTemplateId(), IDD_PRINT_CANCEL);
        EXPECT_EQ(window.GetWindowText(), u"Cancel");
        EXPECT_EQ(window.GetDlgItemText(IDC_PRINT_CANCEL_TEXT), u"Click to Cancel Print Job");
        EXPECT_TRUE(window.IsWindowVisible());
        ui::RenderOnModalIfAsked(window);
        QWidget* frame = CancelWindow();
        ASSERT_NE(frame, nullptr);
        EXPECT_FALSE(frame->windowFlags() & Qt::WindowCloseButtonHint) << "no close box";
        EXPECT_EQ(QApplication::activeModalWidget(), frame) << "the other windows wait for the job";
        // Close is greyed: the window menu's item does nothing and the job goes on.
        window.SendSysCommand(SC_CLOSE);
        EXPECT_TRUE(window.IsWindow());
    };
    CRegReport report;
    // A result of 1 and not 3 shows that the close command did not count as a cancel.
    EXPECT_EQ(report.Send(), 1);
    EXPECT_TRUE(looked);
}

TEST_F(PrintJobTest, NoSecondPrintWhileAJobRuns)
{
    AnswerDialog(1, file);
    CRegReport report;
    // Starts at a value other than the expected 2, so a callback that never ran would be noticed.
    LONG second = -1;
    onEndPage = [&](CRecordingDC&) {
        EXPECT_TRUE(CRegReport::IsPrinting());
        // Called from inside the outer Send. It is refused before any dialog appears, which is why
        // the dialog count stays at 1, and the first job still finishes.
        second = report.Send();
    };
    EXPECT_EQ(report.Send(), 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(CRegReport::IsPrinting());
    ASSERT_TRUE(printed.has_value());
    ASSERT_EQ(printed->size(), 1u);
    EXPECT_TRUE(printed->at(0).ended);
}

// Through the real backend: a PDF at 600 dpi that a person could fax.
TEST_F(PrintJobTest, PrintsARealPdfWithTheFormsText)
{
    SetPrinterDCFactoryForTests({});
    agent.applications = {CRecordingAgent::PendingApplication(u"Monitor")};
    AnswerDialog(2, file);
    CRegReport report;
    ASSERT_EQ(report.Send(), 1);
    ASSERT_TRUE(QFile::exists(file));
    EXPECT_TRUE(QFile::exists(dir.filePath("form-2.pdf"))) << "the second copy is a document of its own";
    EXPECT_EQ(PageCount(file), 1);

    // The -layout option keeps the columns apart with spaces, so a position within a line tells
    // the column. The final dash sends the text to standard output.
    const QString text = RunTool("pdftotext", {"-layout", file, "-"});
    for (const char* expected :
         {"Kestrin Product Registration", "Customer Information", "Application Information", "Device Information",
          "firstName:", "Lovelace", "Fax:", "Product Registration Department"})
        EXPECT_TRUE(text.contains(expected)) << expected << "\n" << text.toStdString();
    const QStringList lines = text.split('\n');
    // Gives the first line that has the text anywhere in it, or an empty string if there is none.
    auto rowWith = [&](const QString& start) {
        for (const QString& line : lines) {
            if (line.contains(start))
                return line;
        }
        return QString();
    };
    const QString device = rowWith("Label Printer LP-620");
    EXPECT_LT(device.indexOf("LP-620"), device.indexOf("SN1"));
    // indexOf gives -1 for missing text, which would fail these two comparisons. The serial number
    // is therefore known to be present when the next check uses its position.
    EXPECT_LT(device.indexOf("SN1"), device.indexOf("01/02/2026"));
    const QString application = rowWith("Monitor 5.1");
    EXPECT_EQ(application.indexOf("Linux"), device.indexOf("SN1")) << "three eighths in, on both rows";
}

TEST_F(PrintJobTest, ALongFormFlowsOntoFurtherPages)
{
    SetPrinterDCFactoryForTests({});
    // Together with the device from SetUp this makes 151 rows.
    for (int i = 0; i < 150; ++i)
        agent.devices.push_back({{u"make", u"Data Logger"},
                                 {u"model", u"DL-8"},
                                 {u"ID", u"LOG" + QString::number(i).toStdU16String()},
                                 {u"registered", u"Pending"}});
    AnswerDialog(1, file);
    CRegReport report;
    ASSERT_EQ(report.Send(), 1);
    // About 180 lines of a 10 point face on 11 inch pages: three pages.
    EXPECT_EQ(PageCount(file), 3);
    const QString text = RunTool("pdftotext", {file, "-"});
    // Of the added rows only the first contains LOG0, since no other number starts with a zero.
    // Finding it and LOG149 shows that both ends of the list were printed.
    EXPECT_TRUE(text.contains("LOG0"));
    EXPECT_TRUE(text.contains("LOG149"));
}

}  // namespace
