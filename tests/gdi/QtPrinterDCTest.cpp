/*
 * Prints through the Qt printer context into PDF files in a temporary directory, then checks the
 * results from outside: the files that exist, and the page count and text that poppler's tools
 * read back. The other tests check measurements, which need no document to be started. Each job
 * follows the order StartDoc, StartPage, TextOut, EndPage, EndDoc, and the files are looked at
 * only after the job has ended or been aborted.
 */
#include "platform/gdi/QtPrinterDC.h"

#include "tests/gdi/PdfTools.h"

#include <QDir>
#include <QFile>
#include <QPageSize>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

PrinterTarget FileTarget(const QString& path)
{
    PrinterTarget target;
    target.outputFile = path;
    target.pageLayout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF());
    return target;
}

class QtPrinterDCTest : public testing::Test {
protected:
    QTemporaryDir dir;
    // Must stay below dir, since members are initialised in order of declaration and this one uses
    // it.
    QString path = dir.filePath("form.pdf");
};

TEST_F(QtPrinterDCTest, PhysicalPageIsTheWholePaperInDots)
{
    CQtPrinterDC dc(FileTarget(path));
    // Letter paper is 8.5 by 11 inches, so at 600 dots per inch it is 5100 by 6600.
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), 5100);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALHEIGHT), 6600);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 600);
}

TEST_F(QtPrinterDCTest, PositiveHeightIsTheCharacterCell)
{
    CQtPrinterDC dc(FileTarget(path));
    for (LONG height : {120, 160}) {
        CFont font;
        ASSERT_TRUE(font.CreateFont(height, FW_NORMAL, 0, 1));
        HFONT kept = dc.SelectObject(font.GetSafeHandle());
        SIZE size;
        dc.GetTextExtentPoint(u"Kestrin", &size);
        // Three dots of slack, because a scaled font need not match the requested cell exactly.
        EXPECT_NEAR(size.cy, height, 3) << height;
        EXPECT_GT(size.cx, 0);
        // The earlier font goes back before this round's CFont is destroyed.
        dc.SelectObject(kept);
    }
    SIZE plain;
    dc.GetTextExtentPoint(u"", &plain);
    // 60 to 120 dots at 600 dpi is 0.1 to 0.2 inch, or about 7 to 14 points.
    EXPECT_GT(plain.cy, 60) << "the device's own font is a readable size at 600 dpi";
    EXPECT_LT(plain.cy, 120);
}

TEST_F(QtPrinterDCTest, EndedDocumentIsAPdfWithItsPagesAndText)
{
    CQtPrinterDC dc(FileTarget(path));
    ASSERT_GT(dc.StartDoc(u"Kestrin Product Registration"), 0);
    dc.StartPage();
    EXPECT_TRUE(dc.TextOut(0, 0, u"First page"));
    dc.EndPage();
    dc.StartPage();
    EXPECT_TRUE(dc.TextOut(2550, 100, u"Second page \u00e9"));
    dc.EndPage();
    EXPECT_EQ(dc.EndDoc(), 1);
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_EQ(PageCount(path), 2);
    const QString text = RunTool("pdftotext", {path, "-"});
    EXPECT_TRUE(text.contains("First page")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("Second page \u00e9"))) << text.toStdString();
}

TEST_F(QtPrinterDCTest, AbortedDocumentLeavesAnEarlierFileUntouched)
{
    {
        // The inner scope closes the file, so its content is written out before the print job
        // starts.
        QFile earlier(path);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    CQtPrinterDC dc(FileTarget(path));
    dc.StartDoc(u"doc");
    dc.StartPage();
    dc.TextOut(0, 0, u"never");
    EXPECT_EQ(dc.AbortDoc(), 1);
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), QByteArray("earlier"));
    // A single entry also shows that the aborted job left no partial file beside the earlier one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(QtPrinterDCTest, LaterCopiesGoNextToTheChosenFile)
{
    CQtPrinterDC dc(FileTarget(path));
    for (int copy = 0; copy < 2; ++copy) {
        dc.StartDoc(u"doc");
        dc.StartPage();
        dc.TextOut(0, 0, u"copy");
        dc.EndPage();
        dc.EndDoc();
    }
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(QFile::exists(dir.filePath("form-2.pdf")));
    // The dot in the directory name must not be taken for the start of an extension; the number
    // goes at the end of the name.
    EXPECT_EQ(CQtPrinterDC::DocumentFileName("/a/b.c/form", 3), QString("/a/b.c/form-3"));
}

TEST_F(QtPrinterDCTest, UnwritableFileFailsTheDocument)
{
    CQtPrinterDC dc(FileTarget(dir.filePath("missing/form.pdf")));
    EXPECT_EQ(dc.StartDoc(u"doc"), SP_ERROR);
    EXPECT_FALSE(dc.TextOut(0, 0, u"x"));
    EXPECT_EQ(dc.EndDoc(), SP_ERROR);
}

}  // namespace
