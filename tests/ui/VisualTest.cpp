#include "TestDialogs.h"

#include "platform/ui/Render.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/UserInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Puts the application in each style the toolkit offers here, then back in Fusion.
class EveryStyle : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override { ASSERT_TRUE(ui::UseStyle(GetParam())); }
    void TearDown() override { ui::UseStyle("Fusion"); }
};

RECT Grown(RECT box, int by)
{
    return {box.left - by, box.top - by, box.right + by, box.bottom + by};
}

// Which sides of the band `width` pixels wide around the inside edge of two
// pictures of the same area differ: left, top, right, bottom.
std::vector<bool> SidesThatDiffer(const ui::Picture& a, const ui::Picture& b, int width)
{
    std::vector<bool> sides(4, false);
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (a.At(x, y) == b.At(x, y))
                continue;
            sides[0] = sides[0] || x < width;
            sides[1] = sides[1] || y < width;
            sides[2] = sides[2] || x >= a.width - width;
            sides[3] = sides[3] || y >= a.height - width;
        }
    }
    return sides;
}

constexpr int kRing = 2;

TEST_P(EveryStyle, TheFocusedControlIsMarkedAllRound)
{
    CDialog dialog(kFormTemplate);
    ModalScript script;
    script.steps[500] = [&](CDialog& d) {
        CCheckListBox(d.GetDlgItem(IDC_ITEMS)).AddString(u"One");
        for (int id : {IDC_NAME, IDC_COMMENTS, IDC_FLAVOUR, IDC_PRODUCT, IDC_ITEMS, IDC_AGREE, IDC_NEXT, IDCANCEL}) {
            const int elsewhere = id == IDC_NAME ? IDCANCEL : IDC_NAME;
            RECT box = d.GetDlgItem(id).GetRectInDialog();
            if (id == IDC_AGREE)
                box.right = box.left + 20;  // the ring hugs the box and its text; its left end is enough
            d.GetDlgItem(elsewhere).SetFocus();
            const ui::Picture unfocused = ui::GrabArea(d, Grown(box, kRing));
            d.GetDlgItem(id).SetFocus();
            const ui::Picture focused = ui::GrabArea(d, Grown(box, kRing));
            ASSERT_FALSE(focused.pixels.empty());
            std::vector<bool> sides = SidesThatDiffer(focused, unfocused, kRing);
            if (id == IDC_AGREE)
                sides[2] = true;  // cut short above
            EXPECT_EQ(sides, std::vector<bool>(4, true)) << "control " << id;
        }
        d.EndDialog(1);
    };
    dialog.DoModal();
}

// Two buttons, the first taking the focus as the page opens, as on the wizard's
// first page: Space would press it, so it shows.
constexpr ControlTemplate kTwoButtons[] = {
    {IDC_NEXT, ControlKind::PushButton, u"Next >", 10, 10, 50, 14, WS_TABSTOP},
    {IDCANCEL, ControlKind::DefPushButton, u"Later", 70, 10, 50, 14, WS_TABSTOP},
};
constexpr DialogTemplate kTwoButtonsTemplate{
    502, u"Buttons", 130, 34, u"MS Sans Serif", 8, DS_CENTER | DS_SYSMENU, kTwoButtons};

TEST_P(EveryStyle, TheButtonFocusedAsThePageOpensIsMarked)
{
    CDialog dialog(kTwoButtonsTemplate);
    ModalScript script;
    script.steps[502] = [&](CDialog& d) {
        EXPECT_TRUE(d.GetDlgItem(IDC_NEXT).HasFocus());
        const RECT area = Grown(d.GetDlgItem(IDC_NEXT).GetRectInDialog(), kRing);
        const ui::Picture atOpen = ui::GrabArea(d, area);
        d.GetDlgItem(IDCANCEL).SetFocus();
        const ui::Picture unfocused = ui::GrabArea(d, area);
        EXPECT_EQ(SidesThatDiffer(atOpen, unfocused, kRing), std::vector<bool>(4, true));
        if (const char* folder = std::getenv("KESTRIN_RENDER_DIR")) {
            d.GetDlgItem(IDC_NEXT).SetFocus();
            ui::RenderToPng(d, std::string(folder) + "/focus-" + GetParam() + ".png");
        }
        d.EndDialog(1);
    };
    dialog.DoModal();
}

TEST(Keyboard, AltWithALetterNeverTypesButItsMnemonicStillWorks)
{
    CDialog dialog(kFormTemplate);
    ModalScript script;
    script.steps[500] = [&](CDialog& d) {
        CComboBox flavour(d.GetDlgItem(IDC_FLAVOUR));
        flavour.SetCurSel(0);
        for (int id : {IDC_NAME, IDC_COMMENTS, IDC_PRODUCT, IDC_FLAVOUR, IDC_ITEMS}) {
            ui::TypeText(d.GetDlgItem(id), u"Zo");
            ui::PressAltWith(d, u'z');  // no mnemonic
            ui::PressAltWith(d, u'c');  // would pick "Cherry" in the list by typing
            EXPECT_TRUE(d.GetDlgItem(id).HasFocus()) << "control " << id;
        }
        EXPECT_EQ(d.GetDlgItemText(IDC_NAME), u"Zo");
        EXPECT_EQ(d.GetDlgItemText(IDC_COMMENTS), u"Zo");
        EXPECT_EQ(d.GetDlgItemText(IDC_PRODUCT), u"Zo");
        EXPECT_EQ(flavour.GetLBText(flavour.GetCurSel()), u"apple");
        // "I &agree": Alt+A goes to the check box from inside a field, and types nothing.
        ui::TypeText(d.GetDlgItem(IDC_NAME), u"e");
        ui::PressAltWith(d, u'a');
        EXPECT_TRUE(d.GetDlgItem(IDC_AGREE).HasFocus());
        EXPECT_EQ(d.GetDlgItemText(IDC_NAME), u"Zoe");
        d.EndDialog(1);
    };
    dialog.DoModal();
}

TEST(Fields, ShowTheStartOfALongTextTheProgramGives)
{
    CDialog dialog(kFormTemplate);
    ModalScript script;
    script.steps[500] = [&](CDialog& d) {
        d.GetDlgItem(IDCANCEL).SetFocus();  // no caret in the fields
        const std::u16string start = u"Kestrin Avionics Holdings";
        for (int id : {IDC_NAME, IDC_PRODUCT}) {
            CWnd field = d.GetDlgItem(id);
            const RECT box = field.GetRectInDialog();
            const RECT front{box.left, box.top, box.left + (box.right - box.left) / 2, box.bottom};
            field.SetWindowText(start);
            const ui::Picture shortText = ui::GrabArea(d, front);
            field.SetWindowText(start + u", Engineering and Field Service Division, Northern Region");
            const ui::Picture longText = ui::GrabArea(d, front);
            ASSERT_FALSE(shortText.pixels.empty());
            EXPECT_TRUE(longText.pixels == shortText.pixels) << "control " << id;
        }
        d.EndDialog(1);
    };
    dialog.DoModal();
}

TEST_P(EveryStyle, TheDroppedListIsAsTallAsTheTemplateGives)
{
    CDialog dialog(kFormTemplate);
    ModalScript script;
    script.steps[500] = [&](CDialog& d) {
        CComboBox flavour(d.GetDlgItem(IDC_FLAVOUR));  // 60 units tall in the template
        const RECT closed = flavour.GetRectInDialog();
        RECT full{0, 0, 0, 60};
        d.MapDialogRect(full);
        const int allowed = full.bottom - (closed.bottom - closed.top);

        flavour.ResetContent();
        flavour.AddString(u"Vanilla");
        flavour.AddString(u"Cherry");
        flavour.ShowDropDown();
        ASSERT_TRUE(flavour.GetDroppedState());
        const RECT few = flavour.GetDroppedControlRect();
        EXPECT_GT(few.bottom - few.top, 0);
        EXPECT_LT(few.bottom - few.top, allowed);  // two entries need less
        flavour.ShowDropDown(FALSE);
        EXPECT_FALSE(flavour.GetDroppedState());

        for (int i = 0; i < 60; ++i)
            flavour.AddString(u"Flavour " + std::u16string(1, char16_t(u'A' + i % 26)));
        flavour.SetCurSel(40);
        flavour.ShowDropDown();
        const RECT many = flavour.GetDroppedControlRect();
        EXPECT_EQ(many.bottom - many.top, allowed);
        flavour.ShowDropDown(FALSE);
        d.EndDialog(1);
    };
    dialog.DoModal();
}

// Ink: the rows of a part of the dialog holding pixels much darker than its background.
struct Ink {
    int top = -1;
    int bottom = -1;
};

Ink InkRows(const ui::Picture& picture)
{
    Ink ink;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t c = picture.At(x, y);
            const int luminance = (((c >> 16) & 0xFF) * 3 + ((c >> 8) & 0xFF) * 6 + (c & 0xFF)) / 10;
            if (luminance < 96) {
                if (ink.top < 0)
                    ink.top = y;
                ink.bottom = y;
                break;
            }
        }
    }
    return ink;
}

constexpr int IDC_MONTH = 1020;
constexpr int IDC_DAY = 1021;
constexpr const char16_t* kMonths[] = {u"March", u"April"};
constexpr const char16_t* kDays[] = {u"14", u"15"};
// The manual device dialog's date: lists with "/" labels between them, and a
// label before them at the same top.
constexpr ControlTemplate kDateControls[] = {
    {IDC_STATIC, ControlKind::Static, u"Purchase Date:", 7, 10, 53, 12, SS_CENTERIMAGE},
    {IDC_MONTH, ControlKind::ComboDropDownList, u"", 63, 10, 57, 141, WS_VSCROLL | WS_TABSTOP, kMonths},
    {IDC_DAY, ControlKind::ComboDropDownList, u"", 130, 10, 27, 158, WS_VSCROLL | WS_TABSTOP, kDays},
    {IDC_STATIC, ControlKind::Static, u"/", 121, 10, 8, 12},
    {IDOK, ControlKind::DefPushButton, u"OK", 60, 30, 50, 14, WS_TABSTOP},
};
constexpr DialogTemplate kDateTemplate{503,          u"Date", 170, 50, u"MS Sans Serif", 8, DS_CENTER | DS_SYSMENU,
                                       kDateControls};

TEST_P(EveryStyle, LabelsBesideAListSitOnItsTextLine)
{
    CDialog dialog(kDateTemplate);
    ModalScript script;
    script.steps[503] = [&](CDialog& d) {
        CComboBox(d.GetDlgItem(IDC_MONTH)).SetCurSel(0);
        CComboBox(d.GetDlgItem(IDC_DAY)).SetCurSel(0);
        d.GetDlgItem(IDOK).SetFocus();
        const RECT day = d.GetDlgItem(IDC_DAY).GetRectInDialog();
        const RECT month = d.GetDlgItem(IDC_MONTH).GetRectInDialog();
        // The lists' text, inside their frames; the labels' columns over the whole row.
        const auto text = [&](RECT box) {
            return InkRows(ui::GrabArea(d, {box.left + 4, box.top + 3, box.left + 16, box.bottom - 3}));
        };
        const auto column = [&](int left, int right) {
            return InkRows(ui::GrabArea(d, {left, month.top - 6, right, month.bottom + 6}));
        };
        const Ink digits = text(day);
        const Ink slash = column(month.right + 2, day.left - 2);
        RECT labelBox{7, 10, 40, 22};
        d.MapDialogRect(labelBox);
        const Ink label = column(labelBox.left, labelBox.right);
        ASSERT_GE(digits.top, 0);
        ASSERT_GE(slash.top, 0);
        ASSERT_GE(label.top, 0);
        const int digitsTop = digits.top + day.top + 3;
        const int digitsBottom = digits.bottom + day.top + 3;
        // "/" rises a little above the digits and ends on or just below their line.
        EXPECT_NEAR(slash.bottom + month.top - 6, digitsBottom, 2);
        EXPECT_NEAR(slash.top + month.top - 6, digitsTop, 2);
        EXPECT_NEAR(label.top + month.top - 6, digitsTop, 2);  // "P" and "1" stand as tall
        EXPECT_NEAR(text(month).top + month.top + 3, digitsTop, 1);
        d.EndDialog(1);
    };
    dialog.DoModal();
}

// The welcome page's: a centred line whose text is wider in the fonts here than
// its box, and labels at the template's left margin.
constexpr ControlTemplate kWelcomeControls[] = {
    {IDOK, ControlKind::DefPushButton, u"Next >", 150, 40, 50, 14, WS_TABSTOP},
    {IDC_STATIC, ControlKind::Static,
     u"By registering your Kestrin products you become eligible for many benefits including:", 7, 10, 255, 8,
     SS_CENTER},
    {IDC_STATIC, ControlKind::Static, u"- Free Kestrin newsletters", 7, 25, 72, 8},
};
constexpr DialogTemplate kWelcomeTemplate{
    504, u"Welcome", 275, 60, u"MS Sans Serif", 8, DS_CENTER | DS_SYSMENU, kWelcomeControls};

TEST(Labels, AWidenedLineKeepsTheTemplatesMarginsAndAllItsText)
{
    CDialog dialog(kWelcomeTemplate);
    ModalScript script;
    script.steps[504] = [&](CDialog& d) {
        RECT line{7, 10, 262, 18};
        RECT item{7, 25, 79, 33};
        d.MapDialogRect(line);
        d.MapDialogRect(item);
        const int margin = line.left;
        const RECT client = d.GetClientRect();
        const ui::Picture row = ui::GrabArea(d, {0, line.top, client.right, line.bottom});
        int first = row.width;
        int last = -1;
        for (int y = 0; y < row.height; ++y) {
            for (int x = 0; x < row.width; ++x) {
                if ((row.At(x, y) & 0xFF) < 96) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
        ASSERT_GE(last, 0);
        EXPECT_GE(first, margin);
        EXPECT_LT(last, client.right - margin);
        EXPECT_TRUE(ui::FindCutTexts(d).empty());
        // The list beneath starts at the same margin.
        const ui::Picture itemRow = ui::GrabArea(d, item);
        int itemFirst = itemRow.width;
        for (int y = 0; y < itemRow.height; ++y) {
            for (int x = 0; x < itemRow.width; ++x) {
                if ((itemRow.At(x, y) & 0xFF) < 96)
                    itemFirst = std::min(itemFirst, x);
            }
        }
        EXPECT_LE(std::abs(first - (item.left + itemFirst)), 2);
        d.EndDialog(1);
    };
    dialog.DoModal();
}

INSTANTIATE_TEST_SUITE_P(Styles, EveryStyle, testing::ValuesIn(ui::AvailableStyles()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
