/*
 * Drives the Welcome page through its ways out, its window menu, its Next button and its drawing.
 * Apart from the first test, which gives its ways out to a shared helper, a test stores a step per
 * dialog id in a ModalScript before DoModal, and that step plays the user while the dialog runs.
 * What a step sees of another dialog is kept in locals and checked once DoModal has returned.
 */
#include "platform/ui/Menu.h"
#include "platform/ui/Render.h"
#include "platform/ui/UserInput.h"
#include "res/Images.h"
#include "res/Resource.h"
#include "tests/support/DialogInput.h"
#include "tests/support/ModalScript.h"
#include "wizard/WelcomeDlg.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(WelcomeDlg, RegisterLaterEscapeAndTheCloseBoxEndTheWizard)
{
    ExpectEachWayEndsWith<CWelcomeDlg>(IDD_WELCOME, {{[](CDialog& d) { Click(d, IDCANCEL); }, IDCANCEL},
                                                     {[](CDialog& d) { ui::PressEscape(d); }, IDCANCEL},
                                                     {[](CDialog& d) { ui::ClickCloseBox(d); }, IDCANCEL}});
}

TEST(WelcomeDlg, AboutFromTheWindowMenuShowsNameAndVersion)
{
    CWelcomeDlg welcome;
    ModalScript script;
    std::u16string caption;
    bool versionShown = false;
    script.steps[IDD_ABOUTBOX] = [&](CDialog& about) {
        caption = about.GetWindowText();
        versionShown = about.GetDlgItem(IDOK).IsWindowVisible();
        Click(about, IDOK);
    };
    bool stillOpen = false;
    script.steps[IDD_WELCOME] = [&](CDialog& d) {
        EXPECT_TRUE(ui::ChooseWindowMenuItem(d, u"&About KestrinRegMain..."));
        // Taken after the About box has closed: opening it must neither hide nor end the Welcome
        // page.
        stillOpen = d.IsWindowVisible() && !d.IsEnding();
        Click(d, IDCANCEL);
    };
    EXPECT_EQ(welcome.DoModal(), IDCANCEL);
    EXPECT_EQ(script.entered[IDD_ABOUTBOX], 1);
    EXPECT_EQ(caption, u"About KestrinRegMain");
    EXPECT_TRUE(versionShown);
    EXPECT_TRUE(stillOpen);
}

TEST(WelcomeDlg, NextRunsTheCustomerPageAndBackComesBack)
{
    CWelcomeDlg welcome;
    ModalScript script;
    bool hiddenMeanwhile = false;
    bool back = false;
    script.steps[IDD_WELCOME] = [&](CDialog& d) {
        // Installed from inside the outer step so that it can look at the Welcome page `d` while
        // the customer page runs.
        script.steps[IDD_CUSTOMER_INFO] = [&](CDialog& customer) {
            hiddenMeanwhile = !d.IsWindowVisible();
            Click(customer, IDC_BACK);
        };
        Click(d, IDC_NEXT);
        back = d.IsWindowVisible() && !d.IsEnding();
        Click(d, IDCANCEL);
    };
    EXPECT_EQ(welcome.DoModal(), IDCANCEL);
    EXPECT_EQ(script.entered[IDD_CUSTOMER_INFO], 1);
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_TRUE(back);
}

// The picture's own colour at (x, y), read from the resource's bottom-up rows.
std::uint32_t PictureColour(int x, int y)
{
    const std::uint8_t* dib = g_picture138.data;
    const std::size_t stride = 380;  // 379 bytes rounded up to 4
    // The last stored row is the top one, so y = 0 is row 282. For (5, 250) the row is 32 and the
    // byte 32 * 380 + 5 = 12165 past the palette.
    const std::uint8_t index = dib[40 + 1024 + std::size_t(282 - y) * stride + std::size_t(x)];
    const std::uint8_t* quad = dib + 40 + 4 * index;
    // A palette entry holds blue, green, red in that order; the result is 0xRRGGBB, the form
    // GrabPixel's values are compared in.
    return std::uint32_t(quad[2]) << 16 | std::uint32_t(quad[1]) << 8 | quad[0];
}

TEST(WelcomeDlg, DrawsThePictureAt12And0AndCarriesTheIcon)
{
    CWelcomeDlg welcome;
    ModalScript script;
    script.steps[IDD_WELCOME] = [&](CDialog& d) {
        for (const auto& [x, y] : {std::pair{0, 0}, {200, 100}, {378, 282}, {5, 250}})
            EXPECT_EQ(ui::GrabPixel(d, 12 + x, y), PictureColour(x, y)) << x << "," << y;
        // One pixel to the right of the picture's last column, where the picture must have
        // stopped.
        EXPECT_NE(ui::GrabPixel(d, 12 + 379, 10), PictureColour(378, 10));
        EXPECT_EQ(d.GetIcon(TRUE), &g_icon128);
        EXPECT_EQ(d.GetIcon(FALSE), &g_icon128);
        d.EndDialog(IDCANCEL);
    };
    welcome.DoModal();
}

}  // namespace
