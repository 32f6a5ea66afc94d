/*
 * Checks on which page, at which position and in which font CRegPrinter draws each piece of a list
 * of report lines. A case gives the page size, the lines and the expected drawing; the printer
 * draws on a recording device context, and Layout flattens that record into values that compare
 * directly. Line heights add up to the vertical position, while tabs choose the horizontal one by
 * column. Two further tests call the printer directly for its font rules and for a null device
 * context.
 */
#include "print/RegPrinter.h"

#include "platform/gdi/RecordingDC.h"
#include "res/Resource.h"
#include "res/StringTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Drawn {
    int page;
    int x;
    int y;
    std::u16string text;
    LOGFONT font;

    // Compares every field, so a piece in the right place but in the wrong font still fails the
    // case.
    bool operator==(const Drawn&) const = default;
};

// GoogleTest finds this by argument type and uses it in failure messages. Each character is cut to
// one byte, which is enough for the ASCII text of the cases.
void PrintTo(const Drawn& d, std::ostream* os)
{
    *os << "{page " << d.page << ", " << d.x << ", " << d.y << ", \"" << std::string(d.text.begin(), d.text.end())
        << "\", font " << d.font.lfHeight << "/" << d.font.lfWeight << "/" << int(d.font.lfItalic) << "/"
        << int(d.font.lfUnderline) << "}";
}

std::vector<Drawn> Layout(const CRecordingDC& dc)
{
    std::vector<Drawn> drawn;
    for (const auto& document : dc.Documents()) {
        // Pages are numbered from 1 in the result. The document a piece came from is not kept, so
        // the test checks separately that there is just one.
        for (std::size_t page = 0; page < document.pages.size(); ++page) {
            for (const auto& call : document.pages[page].texts)
                drawn.push_back(Drawn{int(page) + 1, call.x, call.y, call.text, call.font});
        }
    }
    return drawn;
}

// Expected for text drawn without a font of its own: all fields zero.
const LOGFONT kStock{};
LOGFONT Underlined(LONG height)
{
    // The fields are height, weight, italic and underline, in that order.
    return LOGFONT{height, FW_NORMAL, 0, 1};
}

// The recording device's page: its size and the height of a line in its stock font.
struct Page {
    int width;
    int height;
    // Height of a line that names none, as with an item whose height is 0.
    int defaultCell;
};
// Round numbers keep the cases easy to follow: ten default lines fill the page, and one of eight
// columns is 100 wide.
constexpr Page kPage{800, 1000, 100};

struct LayoutCase {
    const char* name;
    Page page;
    std::vector<CReportLine> items;
    std::vector<Drawn> expected;
    // Counted apart from the expected pieces, which would not show a page that has no text on it.
    int pages;
};

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << c.name;
}

class LayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTest, DrawsEveryPieceWhereItBelongs)
{
    const LayoutCase& c = GetParam();
    CReportLineList list;
    // The list takes the address of each item, so the copies must stay where they are until Print
    // has returned.
    std::vector<CReportLine> items = c.items;
    for (CReportLine& item : items)
        list.insert(&item);
    CRecordingDC dc(c.page.width, c.page.height, c.page.defaultCell);
    CRegPrinter printer;
    printer.Print(list, &dc);

    EXPECT_EQ(Layout(dc), c.expected);
    // Has to stop the test on failure, since the checks below index the first document.
    ASSERT_EQ(dc.Documents().size(), 1u);
    EXPECT_EQ(int(dc.Documents()[0].pages.size()), c.pages);
    EXPECT_TRUE(dc.Documents()[0].ended);
    EXPECT_EQ(dc.Documents()[0].name, LoadResourceString(IDS_REPORT_TITLE));
    EXPECT_EQ(printer.GetPrinterDC()->GetSafeHdc(), nullptr) << "detached after the copy";
}

// Takes the columns before bold and italic, unlike the CReportLine constructor it calls, so
// arguments cannot be moved from one to the other unchanged.
CReportLine Line(std::u16string text, LONG height = 0, LONG underline = 0, LONG columns = 1, LONG bold = 0,
                 LONG italic = 0)
{
    return CReportLine(std::move(text), height, underline, bold, italic, columns);
}

// Heights of 600 and 400 fill a page of 1000 exactly and stay on it; 600 and 401 make 1001, so the
// second line opens page 2. Tabs count columns from the left edge, not from the end of the text:
// 803 / 8 gives whole columns of 100, and three tabs lead to 300. Zero columns count as one, so a
// tab leads to 800. A trailing newline adds an empty line, which puts the next item at 200 instead
// of 100. A height of 1500 exceeds the page, so that item's two lines take the default height of
// 100 each.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutTest,
    testing::Values(
        LayoutCase{"LineThatFitsExactlyStays",
                   kPage,
                   {Line(u"a", 600, 1), Line(u"b", 400, 1)},
                   {{1, 0, 0, u"a", Underlined(600)}, {1, 0, 600, u"b", Underlined(400)}},
                   1},
        LayoutCase{
            "OneUnitMoreStartsANewPage",
            kPage,
            {Line(u"a", 600, 1), Line(u"b", 401, 1), Line(u"c", 100, 1)},
            {{1, 0, 0, u"a", Underlined(600)}, {2, 0, 0, u"b", Underlined(401)}, {2, 0, 401, u"c", Underlined(100)}},
            2},
        LayoutCase{"EightColumnsAndThreeTabs",
                   {803, 1000, 100},
                   {Line(u"first\t\t\tsecond", 0, 0, 8)},
                   {{1, 0, 0, u"first", kStock}, {1, 300, 0, u"second", kStock}},
                   1},
        LayoutCase{
            "ApplicationRowColumns",
            kPage,
            {Line(u"Monitor 5.1\t\t\tLinux\t\t12/16/2026", 0, 0, 8)},
            {{1, 0, 0, u"Monitor 5.1", kStock}, {1, 300, 0, u"Linux", kStock}, {1, 500, 0, u"12/16/2026", kStock}},
            1},
        LayoutCase{"TrailingNewlineAdvancesAnEmptyLine",
                   kPage,
                   {Line(u"one\n"), Line(u"a\n\nb")},
                   {{1, 0, 0, u"one", kStock}, {1, 0, 200, u"a", kStock}, {1, 0, 400, u"b", kStock}},
                   1},
        LayoutCase{"UnderlineOnlyGetsTheDefaultHeightAndTheNextItemTheKeptFont",
                   kPage,
                   {Line(u"u", 0, 1), Line(u"plain"), Line(u"bold", 0, 0, 1, 1), Line(u"italic", 0, 0, 1, 0, 1)},
                   {{1, 0, 0, u"u", Underlined(0)},
                    {1, 0, 100, u"plain", kStock},
                    {1, 0, 200, u"bold", LOGFONT{0, FW_BOLD, 0, 0}},
                    {1, 0, 300, u"italic", LOGFONT{0, FW_NORMAL, 1, 0}}},
                   1},
        LayoutCase{"SixColumnsLabelAndValue",
                   {600, 1000, 100},
                   {Line(u"Mail:\tKestrin\n\tSuite 400", 0, 0, 6)},
                   {{1, 0, 0, u"Mail:", kStock}, {1, 100, 0, u"Kestrin", kStock}, {1, 100, 100, u"Suite 400", kStock}},
                   1},
        LayoutCase{"ZeroColumnsCountAsOne",
                   kPage,
                   {Line(u"a\tb", 0, 0, 0)},
                   {{1, 0, 0, u"a", kStock}, {1, 800, 0, u"b", kStock}},
                   1},
        LayoutCase{"FontTallerThanThePageFallsBackToTheKeptFont",
                   kPage,
                   {Line(u"x", 100, 1), Line(u"huge\nrest", 1500, 1), Line(u"after", 200, 1)},
                   {{1, 0, 0, u"x", Underlined(100)},
                    {1, 0, 100, u"huge", kStock},
                    {1, 0, 200, u"rest", kStock},
                    {1, 0, 300, u"after", Underlined(200)}},
                   1},
        LayoutCase{"LineTallerThanThePageInAnyFontPrintsAtTheTopOfAPage",
                   {800, 1000, 1500},
                   {Line(u"small", 100, 1), Line(u"tall"), Line(u"tall again"), Line(u"small again", 100, 1)},
                   {{1, 0, 0, u"small", Underlined(100)},
                    {2, 0, 0, u"tall", kStock},
                    {3, 0, 0, u"tall again", kStock},
                    {4, 0, 0, u"small again", Underlined(100)}},
                   4}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(RegPrinterTest, PlainItemsCreateNoFontAndOthersGetTheirFields)
{
    CRegPrinter printer;
    // Six columns alone do not call for a font; only the style fields and the height do.
    const CReportLine plain(u"p", 0, 0, 0, 0, 6);
    EXPECT_EQ(printer.CreateLineFont(&plain), nullptr);
    EXPECT_EQ(printer.CreateLineFont(nullptr), nullptr);
    // Underline 0x101 and italic 0x201 both have the low byte 1, hence the two flags of 1 in the
    // expected font.
    const CReportLine styled(u"s", 160, 0x101, 1, 0x201, 1);
    CFont* font = printer.CreateLineFont(&styled);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(*font->GetSafeHandle(), (LOGFONT{160, FW_BOLD, 1, 1})) << "flags keep their low byte";
    font->DeleteObject();
}

TEST(RegPrinterTest, NoDeviceContextPrintsNothing)
{
    CRegPrinter printer;
    CReportLineList list;
    printer.Print(list, nullptr);
    EXPECT_EQ(printer.GetPrinterDC()->GetSafeHdc(), nullptr);
}

}  // namespace
