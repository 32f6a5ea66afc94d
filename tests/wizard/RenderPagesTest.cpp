#include "platform/ui/Render.h"
#include "res/Resource.h"
#include "tests/support/ModalScript.h"
#include "wizard/AboutDlg.h"
#include "wizard/MessageDlg.h"
#include "wizard/ThankYouDlg.h"
#include "wizard/WelcomeDlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Writes <template id>.png of every page and dialog into the build tree, so a
// person can look at them: build/pages/. New pages add themselves here.
TEST(RenderPages, EveryDialogBecomesAPng)
{
    const std::filesystem::path folder = KESTRIN_PAGES_DIR;
    ModalScript script;
    const auto render = [&](CDialog& d) {
        EXPECT_TRUE(ui::RenderToFolder(d, folder)) << d.GetTemplateId();
        d.EndDialog(IDCANCEL);
    };
    for (unsigned id : {IDD_ABOUTBOX, IDD_WELCOME, IDD_THANK_YOU, IDD_MESSAGE})
        script.steps[id] = render;

    CWelcomeDlg().DoModal();
    CAboutDlg().DoModal();
    CThankYouDlg().DoModal();
    CMessageDlg().DoModal();
    for (unsigned id : {IDD_ABOUTBOX, IDD_WELCOME, IDD_THANK_YOU, IDD_MESSAGE})
        EXPECT_TRUE(std::filesystem::exists(folder / (std::to_string(id) + ".png"))) << id;
}

}  // namespace
