/*
 * Runs print jobs on a recording device context and checks what it kept of them: the pages, the
 * texts with the font each was drawn in, and whether the document ended or was aborted. The abort
 * procedure is a plain function with no state of its own, so the tests steer and watch it through
 * two globals, which the fixture resets before each test. Each test gets its own context, so no
 * document is carried over from another.
 */
#include "platform/gdi/RecordingDC.h"

#include <gtest/gtest.h>

namespace {

int g_abortCalls = 0;
BOOL g_abortAnswer = TRUE;

BOOL CountingAbortProc(CDeviceContext*, int)
{
    ++g_abortCalls;
    return g_abortAnswer;
}

class DeviceContextTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_abortCalls = 0;
        g_abortAnswer = TRUE;
    }

    CRecordingDC dc{1000, 2000, 100};
};

TEST_F(DeviceContextTest, AbortProcedureRunsAfterEveryPageAndAtTheEnd)
{
    dc.SetAbortProc(CountingAbortProc);
    EXPECT_GT(dc.StartDoc(u"doc"), 0);
    dc.StartPage();
    EXPECT_EQ(dc.EndPage(), 1);
    dc.StartPage();
    EXPECT_EQ(dc.EndPage(), 1);
    EXPECT_EQ(dc.EndDoc(), 1);
    // One call for each of the two EndPage calls and one for EndDoc: 2 + 1 = 3.
    EXPECT_EQ(g_abortCalls, 3);
    ASSERT_EQ(dc.Documents().size(), 1u);
    EXPECT_TRUE(dc.Documents()[0].ended);
    EXPECT_EQ(dc.Documents()[0].pages.size(), 2u);
}

TEST_F(DeviceContextTest, AbortProcedureEndingTheJobAbortsTheDocumentAndLaterCallsFail)
{
    dc.SetAbortProc(CountingAbortProc);
    dc.StartDoc(u"doc");
    dc.StartPage();
    EXPECT_TRUE(dc.TextOut(0, 0, u"kept"));
    // The answer changes only after a text is on the page, so the refusal arrives at EndPage. That
    // text stays in the record, while the one drawn after the abort must not be added.
    g_abortAnswer = FALSE;
    EXPECT_EQ(dc.EndPage(), SP_APPABORT);
    EXPECT_EQ(dc.StartPage(), SP_ERROR);
    EXPECT_FALSE(dc.TextOut(0, 0, u"lost"));
    EXPECT_EQ(dc.EndPage(), SP_ERROR);
    EXPECT_EQ(dc.EndDoc(), SP_ERROR);
    ASSERT_EQ(dc.Documents().size(), 1u);
    EXPECT_TRUE(dc.Documents()[0].aborted);
    EXPECT_FALSE(dc.Documents()[0].ended);
    EXPECT_EQ(dc.Documents()[0].pages[0].texts.size(), 1u);
}

TEST_F(DeviceContextTest, SecondStartDocWhileOneIsOpenFails)
{
    EXPECT_GT(dc.StartDoc(u"first"), 0);
    EXPECT_EQ(dc.StartDoc(u"second"), SP_ERROR);
    dc.EndDoc();
    EXPECT_GT(dc.StartDoc(u"third"), 0);
}

TEST_F(DeviceContextTest, SelectedFontDecidesTheMeasuredCellAndIsKeptAfterDeletion)
{
    CFont font;
    ASSERT_TRUE(font.CreateFont(160, FW_BOLD, 0, 1));
    EXPECT_FALSE(font.CreateFont(10, FW_NORMAL, 0, 0)) << "one font at a time";
    SIZE size;
    dc.GetTextExtentPoint(u"abcd", &size);
    EXPECT_EQ(size.cy, 100);
    // Four characters of 50 units each, half the cell height of 100.
    EXPECT_EQ(size.cx, 200);
    HFONT stock = dc.SelectObject(font.GetSafeHandle());
    EXPECT_EQ(stock, dc.GetStockFont());
    dc.GetTextExtentPoint(u"", &size);
    EXPECT_EQ(size.cy, 160) << "an empty text still has the font's height";
    EXPECT_EQ(size.cx, 0);
    dc.StartDoc(u"doc");
    dc.StartPage();
    dc.TextOut(5, 6, u"x");
    // The font is deleted while still selected. The text already recorded must keep the font's
    // values, not a handle to it.
    font.DeleteObject();
    dc.SelectObject(stock);
    dc.TextOut(7, 8, u"y");
    const auto& texts = dc.Documents()[0].pages[0].texts;
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].font, (LOGFONT{160, FW_BOLD, 0, 1}));
    EXPECT_EQ(texts[1].font, LOGFONT{});
    EXPECT_EQ(dc.SelectObject(nullptr), nullptr);
}

TEST_F(DeviceContextTest, OnlyDeviceUnitsMapping)
{
    EXPECT_EQ(dc.SetMapMode(MM_TEXT), MM_TEXT);
    EXPECT_EQ(dc.SetMapMode(MM_TEXT + 1), 0);
}

}  // namespace
