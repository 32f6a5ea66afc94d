#include "TestDialogs.h"

#include "platform/ui/Render.h"
#include "platform/ui/UserInput.h"

#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(Styles, EveryStyle, testing::ValuesIn(ui::AvailableStyles()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
