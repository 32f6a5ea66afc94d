/*
 * Runs the completion page against scripted routes and checks which routes it offers, what each
 * result leads to, and when the routes are made and deleted. The fixture holds the shared state:
 * `routes` sets what the routes answer and journals the calls on them, `script` plays the user,
 * and `messages` collects the texts of the message boxes. A test sets up the routes first and then
 * runs the page, whose modal result tells how it ended. Later tests replace the route list itself,
 * to show that the page works from the list alone.
 */
#include "platform/ui/UserInput.h"
#include "res/Resource.h"
#include "res/StringTable.h"
#include "tests/support/DialogInput.h"
#include "tests/support/ModalScript.h"
#include "tests/support/RecordingRoutes.h"
#include "wizard/CompleteRegDlg.h"

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr LONG kNotImplemented = static_cast<LONG>(0x80004001);

BOOL Enabled(const CDialog& dialog, int id)
{
    return dialog.GetDlgItem(id).IsWindowEnabled();
}

// What pressing a route's button came to.
struct PageEnd {
    int pageResult;          // IDCANCEL: the page stayed open and Register Later ended it
    int thanks;              // thank-you dialogs shown
    unsigned messageString;  // 0: no message
};

class CompletePageTest : public testing::Test {
protected:
    CompletePageTest()
    {
        // Keeps the text before closing the box, so that tests can compare all messages in the
        // order they came.
        script.steps[IDD_MESSAGE] = [this](CDialog& box) {
            messages.push_back(box.GetDlgItemText(IDC_MESSAGE_TEXT));
            Click(box, IDOK);
        };
        script.steps[IDD_THANK_YOU] = [](CDialog& thanks) { Click(thanks, IDOK); };
        // Many cases expect neither box, so a run that opens none must not count as a missed step.
        script.optional = {IDD_MESSAGE, IDD_THANK_YOU};
    }

    int Run(const std::function<void(CDialog&)>& act)
    {
        // Replaces the step of an earlier call, so one test can run the page several times. The
        // page is a local: each call starts with a new one and destroys it before returning.
        script.steps[IDD_COMPLETE_REG] = act;
        CCompleteRegDlg page;
        return page.DoModal();
    }

    void AllAvailable()
    {
        routes.internet.available = 1;
        routes.print.available = 1;
        routes.dial.available = 1;
    }

    // Presses the button once (after `look`, when given) and checks how the page ended.
    void PressAndExpect(int button, const PageEnd& expected, const std::function<void(CDialog&)>& look = {})
    {
        const int result = Run([&](CDialog& page) {
            if (look)
                look(page);
            Click(page, button);
            // A route that succeeded has already ended the page, so Register Later must not be
            // pressed on top of it.
            if (page.IsEnding())
                return;
            // A failure leaves the page shown, with the route still offered.
            EXPECT_TRUE(page.IsWindowVisible());
            EXPECT_TRUE(Enabled(page, button));
            Click(page, IDCANCEL);
        });
        EXPECT_EQ(result, expected.pageResult);
        EXPECT_EQ(script.entered[IDD_THANK_YOU], expected.thanks);
        // The comparison below is with a list of exactly one text, so a message told twice fails
        // as well.
        if (expected.messageString == 0)
            EXPECT_TRUE(messages.empty());
        else
            EXPECT_EQ(messages, std::vector<std::u16string>{LoadResourceString(expected.messageString)});
    }

    RecordingRoutes routes;
    ModalScript script;
    std::vector<std::u16string> messages;
};

TEST_F(CompletePageTest, ShowsTheMailingNoteAndAddress)
{
    Run([](CDialog& page) {
        EXPECT_EQ(page.GetDlgItemText(IDC_MAILING_ADDRESS), LoadResourceString(IDS_MAILING_ADDRESS));
        EXPECT_EQ(page.GetDlgItemText(IDC_MAILING_NOTE), LoadResourceString(IDS_MAILING_NOTE));
        EXPECT_EQ(page.GetWindowText(), u"Complete Registration");
        Click(page, IDCANCEL);
    });
}

struct Availability {
    const char* name;
    // Kept apart from `internet` because a route that could not be made is never asked.
    // InternetNotCreated would answer 1, yet its button has to stay disabled.
    bool internetCreated;
    LONG internet, print, dial;
};

void PrintTo(const Availability& c, std::ostream* os)
{
    *os << c.name;
}

class RouteAvailability : public CompletePageTest, public testing::WithParamInterface<Availability> {};

TEST_P(RouteAvailability, EnablesExactlyTheAvailableRoutesAndTheirTexts)
{
    const Availability& a = GetParam();
    routes.internet = {a.internetCreated, a.internet, 0, {}};
    routes.print.available = a.print;
    routes.dial.available = a.dial;
    // For InternetNotCreated this is !(false && 1) && !0 && !0, which is true: the page has to
    // tell the user that nothing can be sent, although the scripted answer is 1.
    const bool none = !(a.internetCreated && a.internet) && !a.print && !a.dial;
    bool visibleWhenRun = false;
    const int result = Run([&](CDialog& page) {
        visibleWhenRun = page.IsWindowVisible();
        const BOOL internet = a.internetCreated && a.internet;
        EXPECT_EQ(Enabled(page, IDC_INTERNET), internet);
        EXPECT_EQ(Enabled(page, IDC_INTERNET_TEXT), internet);
        // The mailing note and address go with the print route: they are enabled and disabled
        // together with its button.
        for (const int id : {IDC_PRINT, IDC_PRINT_TEXT, IDC_MAILING_NOTE, IDC_MAILING_ADDRESS})
            EXPECT_EQ(Enabled(page, id), a.print != 0) << id;
        EXPECT_EQ(Enabled(page, IDC_DIAL), a.dial != 0);
        EXPECT_EQ(Enabled(page, IDC_DIAL_TEXT), a.dial != 0);
        EXPECT_TRUE(Enabled(page, IDC_BACK));
        EXPECT_TRUE(Enabled(page, IDCANCEL));
        Click(page, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(visibleWhenRun);
    if (none)
        EXPECT_EQ(messages, std::vector<std::u16string>{LoadResourceString(IDS_NO_TRANSMISSION)});
    else
        EXPECT_TRUE(messages.empty());

    // Each route is made and asked before the next one is made, and they are deleted in the order
    // of creation, not in reverse. An Internet route that was not created leaves no entry at all,
    // so the journal then has six entries instead of nine.
    std::vector<std::string> expected;
    if (a.internetCreated)
        expected.insert(expected.end(), {"Internet created", "Internet IsAvailable"});
    expected.insert(expected.end(), {"Print created", "Print IsAvailable", "Dial created", "Dial IsAvailable"});
    if (a.internetCreated)
        expected.push_back("Internet deleted");
    expected.insert(expected.end(), {"Print deleted", "Dial deleted"});
    EXPECT_EQ(routes.journal, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Combinations, RouteAvailability,
    testing::Values(Availability{"None", true, 0, 0, 0}, Availability{"InternetNotCreated", false, 1, 0, 0},
                    Availability{"InternetOnly", true, 1, 0, 0}, Availability{"PrinterOnly", true, 0, 1, 0},
                    Availability{"DialOnly", true, 0, 0, 1}, Availability{"InternetAndPrinter", true, 1, 1, 0},
                    Availability{"All", true, 1, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct SendCase {
    const char* name;
    int button;
    // What the route's Send returns. The same number differs in meaning by route: 0 is success for
    // Internet and dial but a failure for print, and 2 is a failure for Internet but a silent
    // cancel for print.
    LONG result;
    PageEnd end;
};

void PrintTo(const SendCase& c, std::ostream* os)
{
    *os << c.name;
}

class RouteResult : public CompletePageTest, public testing::WithParamInterface<SendCase> {};

TEST_P(RouteResult, ActsOnTheRoutesResult)
{
    const SendCase& c = GetParam();
    AllAvailable();
    RouteScript& route = c.button == IDC_INTERNET ? routes.internet
                         : c.button == IDC_PRINT  ? routes.print
                                                  : routes.dial;
    // Only the pressed route gets the case's result. The Sends of all three must add up to 1, so
    // after a failure the page may not go on to another route by itself.
    route.result = c.result;
    PressAndExpect(c.button, c.end);
    EXPECT_EQ(routes.Count("Internet Send") + routes.Count("Print Send") + routes.Count("Dial Send"), 1);
    EXPECT_EQ(routes.journal.back(), "Dial deleted") << "routes go with the window, whatever the way out";
}

// Print tells a cancelled dialog (2, no message) from a cancelled job (3, the failure message). A
// printed or dialled registration shows the thank-you dialog, while one sent over the Internet
// ends the page without it. Result 122 is the one failure here with a text of its own.
INSTANTIATE_TEST_SUITE_P(
    Table, RouteResult,
    testing::Values(SendCase{"InternetSent", IDC_INTERNET, 0, {IDOK, 0, 0}},
                    SendCase{"InternetTooMuchData", IDC_INTERNET, 122, {IDCANCEL, 0, IDS_TOO_MUCH_DATA}},
                    SendCase{"InternetBrowserNotStarted", IDC_INTERNET, 2, {IDCANCEL, 0, IDS_REGISTRATION_FAILED}},
                    SendCase{"InternetOutOfMemory",
                             IDC_INTERNET,
                             static_cast<LONG>(0x8007000E),
                             {IDCANCEL, 0, IDS_REGISTRATION_FAILED}},
                    SendCase{"Printed", IDC_PRINT, 1, {IDOK, 1, 0}},
                    SendCase{"PrintDialogCancelled", IDC_PRINT, 2, {IDCANCEL, 0, 0}},
                    SendCase{"PrintJobCancelled", IDC_PRINT, 3, {IDCANCEL, 0, IDS_REGISTRATION_FAILED}},
                    SendCase{"PrintDialogFailed", IDC_PRINT, 0, {IDCANCEL, 0, IDS_REGISTRATION_FAILED}},
                    SendCase{"PrintDocumentFailed", IDC_PRINT, -1, {IDCANCEL, 0, IDS_REGISTRATION_FAILED}},
                    SendCase{"Dialled", IDC_DIAL, 0, {IDOK, 1, 0}},
                    SendCase{"DialNotImplemented", IDC_DIAL, kNotImplemented, {IDCANCEL, 0, IDS_REGISTRATION_FAILED}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompletePageTest, PrintCanBePressedAgainAfterTheDialogWasCancelled)
{
    routes.print.available = 1;
    int sends = 0;
    // The first Send gives 2, which leaves the page open without a message, and the second gives
    // 1, which ends it. This relies on the route reading `result` after the hook has run.
    routes.print.onSend = [&] { routes.print.result = ++sends == 1 ? 2 : 1; };
    EXPECT_EQ(Run([](CDialog& page) {
                  Click(page, IDC_PRINT);
                  ASSERT_FALSE(page.IsEnding());
                  Click(page, IDC_PRINT);
              }),
              IDOK);
    EXPECT_EQ(sends, 2);
    EXPECT_EQ(script.entered[IDD_THANK_YOU], 1);
    EXPECT_TRUE(messages.empty());
}

TEST_F(CompletePageTest, NoOtherRouteStartsWhileAPrintJobRuns)
{
    AllAvailable();
    // A cancelled print keeps the page open, so that it can still be tried after the job.
    routes.print.result = 2;
    // The hook gets no page argument, so the page's step stores the address here before it presses
    // Print.
    CDialog* running = nullptr;
    routes.print.onSend = [&] {
        // The job pumps events: what the user clicks on the page meanwhile does nothing.
        Click(*running, IDC_INTERNET);
        Click(*running, IDC_PRINT);
        Click(*running, IDC_DIAL);
        Click(*running, IDC_BACK);
    };
    const int result = Run([&](CDialog& page) {
        running = &page;
        Click(page, IDC_PRINT);
        EXPECT_FALSE(page.IsEnding());
        // Once the job is over the page takes clicks again.
        Click(page, IDC_INTERNET);
    });
    // IDOK comes from the Internet click made after the job. The one made during the job was
    // dropped, which is why one Internet Send is counted and not two.
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(routes.Count("Print Send"), 1);
    EXPECT_EQ(routes.Count("Internet Send"), 1);
    EXPECT_EQ(routes.Count("Dial Send"), 0);
}

// The routes' slow questions are asked on a worker: the page is on screen before
// any route is made or asked, and offers them once the answer has come.
TEST_F(CompletePageTest, ShowsBeforeItsRoutesAreAskedAndOffersThemOnceAnswered)
{
    AllAvailable();
    std::promise<void> answer;
    // Holds the worker back until the promise is fulfilled. The future is shared because
    // std::function needs a copyable callable, and a lambda that owns a plain std::future is not
    // one.
    routes.askAhead = [asked = answer.get_future().share()] { asked.wait(); };
    bool shownFirst = false;
    SetShownTestHook([&](CDialog& page, unsigned id) {
        // Other dialogs must not get past this point: a promise can be fulfilled only once, and a
        // second set_value would throw.
        if (id != IDD_COMPLETE_REG)
            return;
        shownFirst = page.IsWindowVisible() && !Enabled(page, IDC_PRINT) && !Enabled(page, IDC_INTERNET) &&
                     routes.journal.empty();
        // Comes after the look at the page, so the worker's answer cannot enable a button before
        // the check is made.
        answer.set_value();
    });
    Run([](CDialog& page) {
        for (const int id : {IDC_INTERNET, IDC_PRINT, IDC_PRINT_TEXT, IDC_DIAL})
            EXPECT_TRUE(Enabled(page, id)) << id;
        Click(page, IDCANCEL);
    });
    // The hook refers to locals of this test, so it has to be removed before they go out of scope.
    SetShownTestHook({});
    EXPECT_TRUE(shownFirst);
    EXPECT_EQ(routes.Count("Print IsAvailable"), 1);
}

TEST_F(CompletePageTest, BackEndsThePageWith1016AndDeletesTheRoutes)
{
    AllAvailable();
    EXPECT_EQ(Run([](CDialog& page) { Click(page, IDC_BACK); }), IDC_BACK);
    // All three routes were made, so the journal is long enough for `end() - 3`, and their
    // deletions must be the last things in it.
    const std::vector<std::string> tail(routes.journal.end() - 3, routes.journal.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Internet deleted", "Print deleted", "Dial deleted"}));
}

TEST_F(CompletePageTest, EscapeAndTheCloseBoxActAsRegisterLater)
{
    AllAvailable();
    EXPECT_EQ(Run([](CDialog& page) { ui::PressEscape(page); }), IDCANCEL);
    EXPECT_EQ(Run([](CDialog& page) { ui::ClickCloseBox(page); }), IDCANCEL);
    // The journal covers both runs, so this one check holds for Escape and for the close box.
    EXPECT_EQ(routes.Count("Internet Send") + routes.Count("Print Send"), 0);
}

TEST_F(CompletePageTest, EachRunMakesAndAsksItsRoutesAfresh)
{
    routes.print.available = 1;
    // One page object is run twice here, unlike in Run. Routes or answers kept from the first run
    // would show as an Internet button that is still disabled in the second.
    CCompleteRegDlg page;
    script.steps[IDD_COMPLETE_REG] = [](CDialog& p) { Click(p, IDC_BACK); };
    page.DoModal();
    routes.internet.available = 1;
    script.steps[IDD_COMPLETE_REG] = [](CDialog& p) {
        EXPECT_TRUE(Enabled(p, IDC_INTERNET));
        Click(p, IDCANCEL);
    };
    page.DoModal();
    EXPECT_EQ(routes.Count("Internet created"), 2);
    // `page` is still alive at this point, so the second deletion came with the end of the run and
    // not with the page's destructor.
    EXPECT_EQ(routes.Count("Internet deleted"), 2);
}

// A route the page knows nothing of: it has only its entry in the list, with its
// button, its texts and what its results mean.
class CStandInRoute : public CTransmitMechanism {
public:
    explicit CStandInRoute(std::vector<std::string>& journal) : m_journal(journal) {}
    ~CStandInRoute() override { m_journal.push_back("stand-in deleted"); }

    LONG Send() override
    {
        m_journal.push_back("stand-in Send");
        return 0;
    }
    LONG IsAvailable() override { return TRUE; }

private:
    // Owned by the test, and it has to outlive the route, whose destructor still writes to it.
    std::vector<std::string>& m_journal;
};

struct OutcomeCase {
    const char* name;
    RouteOutcome outcome;
    PageEnd end;
};

void PrintTo(const OutcomeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ListedRoute : public CompletePageTest, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(ListedRoute, IsTheOnlyRouteOfferedAndItsOutcomeIsActedOn)
{
    const OutcomeCase& c = GetParam();
    // The recording routes stand ready: were any route but the list's offered, they would be.
    AllAvailable();
    std::vector<std::string> journal;
    SetCompletionRoutesForTest({{IDC_DIAL,
                                 {IDC_DIAL_TEXT},
                                 [&journal] { return std::make_unique<CStandInRoute>(journal); },
                                 [&c](CTransmitMechanism& route) {
                                     // The number Send returns is dropped: the page acts on the
                                     // RouteOutcome alone, so it needs no knowledge of a route's
                                     // own result codes.
                                     route.Send();
                                     return c.outcome;
                                 },
                                 {}}});
    PressAndExpect(IDC_DIAL, c.end, [](CDialog& page) {
        for (const int id : {IDC_INTERNET, IDC_INTERNET_TEXT, IDC_PRINT, IDC_PRINT_TEXT, IDC_MAILING_NOTE})
            EXPECT_FALSE(Enabled(page, id)) << id;
        EXPECT_TRUE(Enabled(page, IDC_DIAL));
        EXPECT_TRUE(Enabled(page, IDC_DIAL_TEXT));
    });
    // One Send and one deletion, whatever the outcome. Creation and IsAvailable write nothing to
    // this journal, so they are not expected in it.
    EXPECT_EQ(journal, (std::vector<std::string>{"stand-in Send", "stand-in deleted"}));
    EXPECT_TRUE(routes.journal.empty());
}

// Sent(true) and Sent(false) differ only in the thank-you dialog, and Failed() without a text
// falls back to IDS_REGISTRATION_FAILED. The cancelled and failed cases leave the page open, so
// they end with IDCANCEL.
INSTANTIATE_TEST_SUITE_P(Outcomes, ListedRoute,
                         testing::Values(OutcomeCase{"SentWithThanks", RouteOutcome::Sent(true), {IDOK, 1, 0}},
                                         OutcomeCase{"SentQuietly", RouteOutcome::Sent(false), {IDOK, 0, 0}},
                                         OutcomeCase{"Cancelled", RouteOutcome::Cancelled(), {IDCANCEL, 0, 0}},
                                         OutcomeCase{"FailedWithItsText",
                                                     RouteOutcome::Failed(IDS_ADD_DEVICE_FAILED),
                                                     {IDCANCEL, 0, IDS_ADD_DEVICE_FAILED}},
                                         OutcomeCase{"FailedWithTheDefaultText",
                                                     RouteOutcome::Failed(),
                                                     {IDCANCEL, 0, IDS_REGISTRATION_FAILED}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CompletePageTest, AnEmptyListOffersNoRoute)
{
    AllAvailable();
    SetCompletionRoutesForTest({});
    EXPECT_EQ(Run([](CDialog& page) {
                  for (const int id : {IDC_INTERNET, IDC_PRINT, IDC_DIAL})
                      EXPECT_FALSE(Enabled(page, id)) << id;
                  Click(page, IDCANCEL);
              }),
              IDCANCEL);
    // An empty list is told to the user just like a list whose routes are all unavailable.
    EXPECT_EQ(messages, std::vector<std::u16string>{LoadResourceString(IDS_NO_TRANSMISSION)});
    EXPECT_TRUE(routes.journal.empty());
}

}  // namespace
