/*
 * Checks how a chain of nested modal pages unwinds. Clicking Next on a page runs the following
 * page inside the click handler, so up to three DoModal calls are stacked, and each result passes
 * down through RunNextPage and ActOnNextPageResult. ModalScript plays the user by template id, and
 * the pages write to a shared log that shows which of them completed or was returned to, and in
 * what order.
 */
#include "platform/ui/Dialog.h"
#include "res/Resource.h"
#include "tests/support/DialogInput.h"
#include "tests/support/ModalScript.h"
#include "wizard/PageProtocol.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr ControlTemplate kPageControls[] = {
    {IDC_BACK, ControlKind::PushButton, u"< Back", 100, 219, 50, 14},
    {IDC_NEXT, ControlKind::PushButton, u"Next >", 150, 219, 50, 14},
    {IDCANCEL, ControlKind::DefPushButton, u"Register Later", 218, 219, 50, 14},
};
constexpr DialogTemplate kPage1{901, u"Page 1", 275, 240, u"MS Sans Serif", 8, DS_CENTER | DS_SYSMENU, kPageControls};
constexpr DialogTemplate kPage2{902, u"Page 2", 275, 240, u"MS Sans Serif", 8, DS_CENTER | DS_SYSMENU, kPageControls};
constexpr DialogTemplate kPage3{903, u"Page 3", 275, 240, u"MS Sans Serif", 8, DS_CENTER | DS_SYSMENU, kPageControls};
// Indexed from 0 while ids and log texts count from 1: index 0 is template 901, "page 1".
constexpr const DialogTemplate* kPages[] = {&kPage1, &kPage2, &kPage3};

// A page of the chain in the wizard's shape: Next runs the next page as a local object.
class ChainPage : public CDialog {
public:
    // The log is held by reference and handed on to each further page, so it must outlive the
    // whole chain.
    ChainPage(int index, std::vector<std::string>& log) : CDialog(*kPages[index]), m_index(index), m_log(log)
    {
        Bind(Notify::Clicked, IDC_NEXT, &ChainPage::OnNext);
        Bind(Notify::Clicked, IDC_BACK, [this] { EndDialog(IDC_BACK); });
    }

    // Static because the later pages are created inside OnNext, where a test cannot reach them. It
    // outlives a test, so the fixture's TearDown resets it.
    static bool refuseOk;

protected:
    void OnOK() override
    {
        // Logged before the refusal is considered, so a refused completion leaves its line too,
        // although the page stays open.
        m_log.push_back("page " + std::to_string(m_index + 1) + " completed");
        if (!refuseOk)
            CDialog::OnOK();
    }

private:
    void OnNext()
    {
        // Lives on this handler's stack until its DoModal returns, so each Next makes a fresh
        // page. kPages ends at index 2, so Next must not be clicked on page 3.
        ChainPage next(m_index + 1, m_log);
        const int result = RunNextPage(*this, next);
        // The actions are, in order, for completion, cancel and return to this page. OnOK and
        // OnCancel end this page in turn, which hands the same kind of result to the page below.
        ActOnNextPageResult(*this, result,
                            {[this] { OnOK(); }, [this] { OnCancel(); },
                             [this] { m_log.push_back("page " + std::to_string(m_index + 1) + " back"); }});
    }

    int m_index;
    std::vector<std::string>& m_log;
};

bool ChainPage::refuseOk = false;

class PageProtocol : public testing::Test {
protected:
    void TearDown() override { ChainPage::refuseOk = false; }

    // Next on pages 1 and 2; `last` acts on page 3; when page 2's Next has
    // returned and page 2 is still open, `afterNext` acts on it (default: cancel).
    int RunChain(const std::function<void(CDialog&)>& last)
    {
        ChainPage first(0, log);
        script.steps[901] = [](CDialog& d) { Click(d, IDC_NEXT); };
        script.steps[902] = [this](CDialog& d) {
            // Returns only after page 3 has closed and its result has been acted on, so IsEnding
            // tells whether page 2 is closing too or was shown again.
            Click(d, IDC_NEXT);
            if (!d.IsEnding())
                afterNext(d);
        };
        script.steps[903] = last;
        return first.DoModal();
    }

    ModalScript script;
    std::vector<std::string> log;
    // Some action must end page 2 when it is shown again, or RunChain would not return.
    std::function<void(CDialog&)> afterNext = [](CDialog& d) { d.SendCommand(IDCANCEL); };
};

TEST_F(PageProtocol, CompletionClosesEveryPageInnermostFirst)
{
    // Page 3 ends through EndDialog and not OnOK, so it leaves no line of its own in the log.
    EXPECT_EQ(RunChain([](CDialog& d) { d.EndDialog(IDOK); }), IDOK);
    EXPECT_EQ(log, (std::vector<std::string>{"page 2 completed", "page 1 completed"}));
}

TEST_F(PageProtocol, RegisterLaterClosesEveryPage)
{
    EXPECT_EQ(RunChain([](CDialog& d) { Click(d, IDCANCEL); }), IDCANCEL);
    EXPECT_TRUE(log.empty());
}

TEST_F(PageProtocol, BackShowsOnlyThePageBelowAgain)
{
    bool visible = false;
    // Visibility is noted inside the step, while page 2 is still open; by the time RunChain
    // returns it has closed.
    afterNext = [&](CDialog& d) {
        visible = d.IsWindowVisible();
        Click(d, IDC_NEXT);  // a new page 3 object, which cancels
    };
    // The first visit goes back, page 2 logs it and clicks Next again, and the second visit
    // cancels all three pages. That gives one "back" line and two entries to 903.
    int thirdVisits = 0;
    const int result = RunChain([&](CDialog& d) {
        if (++thirdVisits == 1)
            Click(d, IDC_BACK);
        else
            d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(visible);
    EXPECT_EQ(log, (std::vector<std::string>{"page 2 back"}));
    EXPECT_EQ(script.entered[903], 2);
}

TEST_F(PageProtocol, AnUnknownResultNeverLeavesThePageHidden)
{
    bool visible = false;
    afterNext = [&](CDialog& d) {
        visible = d.IsWindowVisible();
        d.SendCommand(IDCANCEL);
    };
    // -1 is neither IDOK nor IDCANCEL, and must take the same path as Back.
    const int result = RunChain([](CDialog& d) { d.EndDialog(-1); });  // as when a window cannot be made
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(visible);
    EXPECT_EQ(log, (std::vector<std::string>{"page 2 back"}));
}

TEST_F(PageProtocol, ARefusedCompletionShowsThePageAgain)
{
    // Page 3 completes but page 2 refuses to end with OK (its values do not
    // validate, say): the user sees page 2 again instead of nothing.
    ChainPage::refuseOk = true;
    bool visible = false;
    afterNext = [&](CDialog& d) {
        visible = d.IsWindowVisible();
        d.SendCommand(IDCANCEL);
    };
    // Page 2 logs its completion, refuses, is shown again and cancels. Page 1 then receives
    // IDCANCEL, so it logs nothing.
    EXPECT_EQ(RunChain([](CDialog& d) { d.EndDialog(IDOK); }), IDCANCEL);
    EXPECT_TRUE(visible);
    EXPECT_EQ(log, (std::vector<std::string>{"page 2 completed"}));
}

}  // namespace
