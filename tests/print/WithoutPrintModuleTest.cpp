// The wizard's completion page when the print module named by
// KESTRIN_PRINT_MODULE is missing or broken (ctest runs this twice, once each
// way): printing is not offered, one line on stderr says why, and the other
// routes work as ever.

#include "platform/ui/UserInput.h"
#include "res/Resource.h"
#include "tests/support/ModalScript.h"
#include "wizard/CompleteRegDlg.h"
#include "wizard/CompletionRoutes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// An Internet route that is offered and always hands its packet on.
class CSendingRoute : public CTransmitMechanism {
public:
    LONG Send() override { return 0; }
    LONG IsAvailable() override { return TRUE; }
};

TEST(WithoutPrintModule, PrintIsNotOfferedAndTheInternetRouteStillCompletes)
{
    std::vector<CompletionRoute> routes = RealCompletionRoutes();
    for (CompletionRoute& route : routes) {
        if (route.button == IDC_INTERNET)
            route.make = [] { return std::make_unique<CSendingRoute>(); };
    }
    SetCompletionRoutesForTest(std::move(routes));
    ModalScript script;
    int shown = 0;
    script.steps[IDD_COMPLETE_REG] = [&](CDialog& page) {
        ++shown;
        EXPECT_FALSE(page.GetDlgItem(IDC_PRINT).IsWindowEnabled());
        EXPECT_FALSE(page.GetDlgItem(IDC_PRINT_TEXT).IsWindowEnabled());
        EXPECT_TRUE(page.GetDlgItem(IDC_INTERNET).IsWindowEnabled());
        CButton(page.GetDlgItem(IDC_INTERNET)).Click();
    };

    testing::internal::CaptureStderr();
    for (int visit = 0; visit < 2; ++visit) {
        CCompleteRegDlg page;
        EXPECT_EQ(page.DoModal(), IDOK) << "visit " << visit;
    }
    const std::string said = testing::internal::GetCapturedStderr();
    RestoreRealCompletionRoutes();

    EXPECT_EQ(shown, 2);
    EXPECT_EQ(script.entered[IDD_MESSAGE], 0) << "a missing printer is no failure to report";
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << "said once, not on every visit: " << said;
    EXPECT_NE(said.find(std::getenv("KESTRIN_PRINT_MODULE")), std::string::npos) << said;
}

}  // namespace
