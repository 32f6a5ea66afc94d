/*
 * Plays a user on the wizard's contact page and checks what the page shows, what it asks of the
 * recording agent and what ends up stored. A test fills agent.customer, puts a lambda in
 * script.steps under a dialog's ID, and only then calls RunPage, which runs the lambda while the
 * page is open. The lambda has to bring the page to its end, so most finish with RegisterLater.
 * Checks inside a lambda see the live controls; checks after RunPage see the agent's record and
 * its list of calls.
 */
#include "data/CustomerFields.h"
#include "tests/wizard_customer/PageFixture.h"

#include "platform/ui/UserInput.h"
#include "tests/support/DialogInput.h"
#include "wizard/ContactInfoDlg.h"

#include <string>
#include <vector>

namespace {

using ContactInfoTest = PageTest;

// Cancel does not discard anything on this page: closing it this way still sends the fields
// through SetCustomer and SaveCustomer, and many tests below rely on that to examine stored
// values.
void RegisterLater(CDialog& page)
{
    Click(page, IDCANCEL);
}

TEST_F(ContactInfoTest, FirstRunShowsEmptyFieldsAndOffersTheNewsletter)
{
    script.steps[IDD_CONTACT_INFO] = [](CDialog& page) {
        for (int id : {IDC_PHONE, IDC_FAX, IDC_EMAIL, IDC_COMMENTS})
            EXPECT_EQ(page.GetDlgItemText(id), u"") << "control " << id;
        EXPECT_EQ(page.IsDlgButtonChecked(IDC_MAIL_LIST), UINT(BST_CHECKED));
        RegisterLater(page);
    };
    EXPECT_EQ(RunPage<CContactInfoDlg>(), IDCANCEL);
    // The whole call list is compared, so an extra call or a changed order fails. The comment is
    // missing from GetCustomer but present in SetCustomer: it is written and not read.
    // mailList=Yes comes from the box's initial state, as the user touched nothing.
    const std::vector<std::string> expected = {
        "LoadCustomer()",
        "GetCustomer(phone, fax, eMail, mailList)",
        "SetCustomer(phone=, fax=, eMail=, comment=, mailList=Yes)",
        "SaveCustomer()",
    };
    EXPECT_EQ(agent.Calls(), expected);
}

// The old comment is in the record, yet the box opens empty because the page does not request that
// property. Closing then writes the empty box over the old text, while firstName, which this page
// does not handle, survives.
TEST_F(ContactInfoTest, LoadsTrimmedValuesButNeverTheComment)
{
    agent.customer = {{u"phone", u" 555-0100 "},       {u"fax", u"\t555-0101"}, {u"eMail", u"ann@example.com  "},
                      {u"comment", u"from last time"}, {u"mailList", u"Yes"},   {u"firstName", u"Ann"}};
    script.steps[IDD_CONTACT_INFO] = [](CDialog& page) {
        EXPECT_EQ(page.GetDlgItemText(IDC_PHONE), u"555-0100");
        EXPECT_EQ(page.GetDlgItemText(IDC_FAX), u"555-0101");
        EXPECT_EQ(page.GetDlgItemText(IDC_EMAIL), u"ann@example.com");
        EXPECT_EQ(page.GetDlgItemText(IDC_COMMENTS), u"");
        RegisterLater(page);
    };
    RunPage<CContactInfoDlg>();
    // The page closes with an empty comment and leaves the rest of the record alone.
    EXPECT_EQ(Stored(u"comment"), u"");
    EXPECT_EQ(Stored(u"firstName"), u"Ann");
}

// One stored mailList text and the button state the page must derive from it.
struct MailListCase {
    const char* name;
    const char16_t* stored;
    UINT shown;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MailListCase. Failures then print the case name instead of raw bytes.
void PrintTo(const MailListCase& c, std::ostream* os)
{
    *os << c.name;
}

class MailListLoadTest : public PageTest, public ::testing::WithParamInterface<MailListCase> {};

// The comparison is case-sensitive: only the exact text "No" clears the box, while "no", "NO" and
// an empty value leave it checked.
TEST_P(MailListLoadTest, OnlyAnExactNoUnchecks)
{
    agent.customer = {{u"mailList", GetParam().stored}};
    // 99 is no button state, so the test fails if the step never runs and leaves the variable
    // untouched.
    UINT shown = 99;
    script.steps[IDD_CONTACT_INFO] = [&shown](CDialog& page) {
        shown = page.IsDlgButtonChecked(IDC_MAIL_LIST);
        RegisterLater(page);
    };
    RunPage<CContactInfoDlg>();
    EXPECT_EQ(shown, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Values, MailListLoadTest,
                         ::testing::Values(MailListCase{"No", u"No", BST_UNCHECKED},
                                           MailListCase{"LowerCaseNo", u"no", BST_CHECKED},
                                           MailListCase{"UpperCaseNo", u"NO", BST_CHECKED},
                                           MailListCase{"Yes", u"Yes", BST_CHECKED},
                                           MailListCase{"Empty", u"", BST_CHECKED}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ContactInfoTest, NextStoresTheNewsletterChoiceAsYesOrNo)
{
    // The record starts with the opposite answer, so a single click reaches the wanted state. For
    // BST_UNCHECKED the record says Yes, the box opens checked, the click clears it, and "No" must
    // be stored.
    for (const auto& [check, expected] : {std::pair{BST_UNCHECKED, u"No"}, std::pair{BST_CHECKED, u"Yes"}}) {
        AcknowledgeMessages();
        agent.customer = {{u"mailList", check == BST_CHECKED ? u"No" : u"Yes"}};
        // The init-capture copies the structured binding into an ordinary lambda member.
        script.steps[IDD_CONTACT_INFO] = [this, check = check](CDialog& page) {
            page.SetDlgItemText(IDC_PHONE, u"555-0100");
            Click(page, IDC_MAIL_LIST);
            ASSERT_EQ(page.IsDlgButtonChecked(IDC_MAIL_LIST), UINT(check));
            // Drops the calls made while loading, so index 0 is the first call caused by Next,
            // both here and in the check after RunPage.
            agent.ClearCalls();
            Click(page, IDC_NEXT);
            EXPECT_EQ(agent.CallNames().at(0), "SetCustomer");
            RegisterLater(page);
        };
        RunPage<CContactInfoDlg>();
        EXPECT_EQ(Stored(u"mailList"), expected);
        EXPECT_EQ(agent.Calls().at(0), "SetCustomer(phone=555-0100, fax=, eMail=, comment=, mailList=" +
                                           std::string(check == BST_CHECKED ? "Yes" : "No") + ")");
    }
}

TEST_F(ContactInfoTest, TelephoneIsTheOneRequiredValue)
{
    AcknowledgeMessages();
    script.steps[IDD_CONTACT_INFO] = [this](CDialog& page) {
        // Blanks alone do not count as a telephone number: the value is trimmed to nothing, and
        // the page shows the trimmed, empty field when it comes back. The e-mail typed beside it
        // is kept.
        page.SetDlgItemText(IDC_PHONE, u"   ");
        page.SetDlgItemText(IDC_EMAIL, u"ann@example.com");
        Click(page, IDC_NEXT);
        ASSERT_EQ(messages, std::vector<std::u16string>{kRequiredFieldsText});
        EXPECT_TRUE(page.IsWindowVisible());
        EXPECT_EQ(page.GetDlgItemText(IDC_EMAIL), u"ann@example.com");
        EXPECT_EQ(page.GetDlgItemText(IDC_PHONE), u"");

        // Only the telephone: accepted, and the next page runs.
        page.SetDlgItemText(IDC_EMAIL, u"");
        page.SetDlgItemText(IDC_PHONE, u"555-0100");
        Click(page, IDC_NEXT);
        EXPECT_EQ(messages.size(), 1u);
        // Click returns after the next page has run and handed control back, so its entry count
        // can be checked while this page is still open.
        EXPECT_EQ(script.entered[IDD_APPLICATION_REG], 1);
        RegisterLater(page);
    };
    RunPage<CContactInfoDlg>();
}

TEST_F(ContactInfoTest, NextPageComingBackKeepsTheComments)
{
    AcknowledgeMessages();
    script.steps[IDD_CONTACT_INFO] = [](CDialog& page) {
        page.SetDlgItemText(IDC_PHONE, u"555-0100");
        // Only the outer blanks are trimmed; the line break inside stays. The text must survive
        // the trip to the next page even though a newly opened page shows no comment.
        page.SetDlgItemText(IDC_COMMENTS, u"  line one\nline two  ");
        Click(page, IDC_NEXT);
        EXPECT_TRUE(page.IsWindowVisible());
        EXPECT_EQ(page.GetDlgItemText(IDC_COMMENTS), u"line one\nline two");
        RegisterLater(page);
    };
    RunPage<CContactInfoDlg>();
    EXPECT_EQ(Stored(u"comment"), u"line one\nline two");
}

TEST_F(ContactInfoTest, FieldsLimitTyping)
{
    script.steps[IDD_CONTACT_INFO] = [](CDialog& page) {
        // Each control holds what the field table allows.
        const std::pair<int, const char16_t*> controls[] = {
            {IDC_COMMENTS, kPropComment}, {IDC_EMAIL, kPropEMail}, {IDC_FAX, kPropFax}, {IDC_PHONE, kPropPhone}};
        for (const auto& [id, name] : controls) {
            // The result of FindCustomerField is dereferenced directly, so each name in this list
            // has to exist in the field table.
            EXPECT_EQ(CEdit(page.GetDlgItem(id)).GetLimitText(), static_cast<UINT>(FindCustomerField(name)->maxLength))
                << "control " << id;
        }
        RegisterLater(page);
    };
    RunPage<CContactInfoDlg>();
    // Setting up the limits must not count as a refused entry.
    EXPECT_TRUE(beeps.empty());
}

TEST_F(ContactInfoTest, FullCommentsBoxRefusesAndBeeps)
{
    script.steps[IDD_CONTACT_INFO] = [this](CDialog& page) {
        CEdit comments(page.GetDlgItem(IDC_COMMENTS));
        // Over 256 characters (short words wrap, so lines are not the limit here).
        comments.SetWindowText(u"");
        // 51 passes of five characters make 255. The "z" below is then the 256th and is accepted
        // silently, and the "y" would be the 257th and is refused with one beep.
        for (int i = 0; i < 255; i += 5)
            comments.ReplaceSel(u"abcd ");
        EXPECT_TRUE(beeps.empty());
        comments.ReplaceSel(u"z");
        EXPECT_TRUE(beeps.empty());
        EXPECT_EQ(comments.GetWindowText().size(), 256u);
        comments.ReplaceSel(u"y");
        EXPECT_EQ(comments.GetWindowText().size(), 256u);
        ASSERT_EQ(beeps.size(), 1u);
        EXPECT_EQ(beeps[0], (std::pair<DWORD, DWORD>{2000, 50}));

        // Below the last visible line: Enter makes lines until the box is full.
        comments.SetWindowText(u"");
        int lines = 0;
        // One beep is already recorded, so the loop ends at the second, which is the first refused
        // Enter. The cap of 100 turns a box that never fills into a failure instead of an endless
        // loop.
        while (beeps.size() == 1 && lines < 100) {
            ui::TypeText(comments, u"\n");
            ++lines;
        }
        ASSERT_EQ(beeps.size(), 2u) << "the box never filled";
        EXPECT_GT(lines, 2);
        const std::u16string kept = comments.GetWindowText();
        // The refused Enter was counted too, hence the minus one: if the fifth is refused, lines
        // is 5 and the text holds 4 breaks.
        EXPECT_EQ(kept, std::u16string(lines - 1, u'\n'));
        ui::TypeText(comments, u"\n");
        EXPECT_EQ(comments.GetWindowText(), kept);
        EXPECT_EQ(beeps.size(), 3u);
        RegisterLater(page);
    };
    EXPECT_EQ(RunPage<CContactInfoDlg>(), IDCANCEL);
}

// Compose key, dead keys and IBus or Fcitx commit their text through the input
// method's events: the comments box takes it as it takes typing.
TEST_F(ContactInfoTest, InputMethodTextInTheCommentsObeysTheLimitAndTheLastLine)
{
    script.steps[IDD_CONTACT_INFO] = [this](CDialog& page) {
        CEdit comments(page.GetDlgItem(IDC_COMMENTS));
        // Composed text is only pending: it must not show up in the window text until it is
        // committed.
        ui::ComposeText(comments, u"\u00B4");  // a dead key waits for its letter
        EXPECT_EQ(comments.GetWindowText(), u"");
        ui::CommitText(comments, u"\u00E9");
        ui::ComposeText(comments, u"nihao");
        ui::CommitText(comments, u"\u4F60\u597D");
        EXPECT_EQ(comments.GetWindowText(), u"\u00E9\u4F60\u597D");
        EXPECT_TRUE(beeps.empty());

        // A phrase that would make 257 characters is refused whole.
        std::u16string text;
        // The text ends at 255 characters, leaving one place. The two-character phrase does not
        // fit and no half of it may be inserted, while the single character committed afterwards
        // brings the box to 256.
        while (text.size() < 255)
            text += u"abcd ";
        text.resize(255);
        comments.SetWindowText(text);
        comments.SetSel(-1, -1);
        ui::ComposeText(comments, u"dongjing");
        ui::CommitText(comments, u"\u6771\u4EAC");
        EXPECT_EQ(comments.GetWindowText(), text);
        EXPECT_EQ(beeps.size(), 1u);
        ui::CommitText(comments, u"\u6771");
        EXPECT_EQ(comments.GetWindowText().size(), 256u);

        // Below the last visible line: Enter fills the lines, then a long phrase
        // committed on the last one would need more.
        comments.SetWindowText(u"");
        // The refused phrase already caused one beep, so the second marks the first Enter that no
        // longer fits.
        while (beeps.size() == 1 && comments.GetWindowText().size() < 100)
            ui::TypeText(comments, u"\n");
        ASSERT_EQ(beeps.size(), 2u) << "the box never filled";
        const std::u16string lines = comments.GetWindowText();
        ui::CommitText(comments, u"\u4F60\u597D");
        EXPECT_EQ(comments.GetWindowText(), lines + u"\u4F60\u597D");
        // At most 100 breaks, 2 characters and these 80 make 182, well below 256, so only the
        // number of lines can cause this refusal.
        ui::CommitText(comments, std::u16string(80, u'\u6771'));
        EXPECT_EQ(comments.GetWindowText(), lines + u"\u4F60\u597D");
        EXPECT_EQ(beeps.size(), 3u);
        EXPECT_EQ(comments.GetLineCount(), static_cast<int>(lines.size()) + 1);
        RegisterLater(page);
    };
    RunPage<CContactInfoDlg>();
    // Storing trims the leading line breaks as well, so just the two characters remain.
    EXPECT_EQ(Stored(u"comment"), std::u16string(u"\u4F60\u597D"));
}

// A comment over its limit (only the program can put one there now) is refused
// when Next reads the page; the telephone, fax and e-mail typed on this visit are
// read all the same, stored, and still there when the page comes back.
TEST_F(ContactInfoTest, ARefusedCommentCostsNothingTypedInTheOtherFields)
{
    AcknowledgeMessages();
    std::vector<std::u16string> refusals;
    // The refusal appears in its own message box, which needs a step to record the text and press
    // button 1, the value of IDOK.
    script.steps[IDD_FRAMEWORK_MESSAGE] = [&refusals](CDialog& box) {
        refusals.push_back(box.GetDlgItemText(IDC_FRAMEWORK_MESSAGE_TEXT));
        Click(box, 1);
    };
    script.steps[IDD_CONTACT_INFO] = [this](CDialog& page) {
        // Setting the text from code goes past the typing limit, which is how 300 characters get
        // into a box that holds 256.
        page.SetDlgItemText(IDC_COMMENTS, std::u16string(300, u'c'));
        ui::TypeText(page.GetDlgItem(IDC_PHONE), u"555-0100");
        ui::TypeText(page.GetDlgItem(IDC_FAX), u"555-0101");
        ui::TypeText(page.GetDlgItem(IDC_EMAIL), u"ann@example.com");
        Click(page, IDC_NEXT);
        EXPECT_EQ(script.entered[IDD_APPLICATION_REG], 1);
        EXPECT_EQ(page.GetDlgItemText(IDC_PHONE), u"555-0100");
        EXPECT_EQ(page.GetDlgItemText(IDC_FAX), u"555-0101");
        EXPECT_EQ(page.GetDlgItemText(IDC_EMAIL), u"ann@example.com");
        // Checked before the page closes, so these values must have been stored by Next and not by
        // the closing click.
        EXPECT_EQ(Stored(u"phone"), u"555-0100");
        EXPECT_EQ(Stored(u"eMail"), u"ann@example.com");
        RegisterLater(page);
    };
    RunPage<CContactInfoDlg>();
    ASSERT_FALSE(refusals.empty());
    EXPECT_EQ(refusals.front(), u"Enter no more than 256 characters.");
    EXPECT_TRUE(messages.empty()) << "the telephone was typed: no required-fields message";
    EXPECT_EQ(Stored(u"fax"), u"555-0101");
}

TEST_F(ContactInfoTest, AfterTheMessageTheFocusGoesToTheTelephone)
{
    AcknowledgeMessages();
    script.steps[IDD_CONTACT_INFO] = [this](CDialog& page) {
        // Fills a field other than the telephone, so the required-field check fails and the focus
        // has to end up in the telephone field.
        ui::TypeText(page.GetDlgItem(IDC_FAX), u"555-0101");
        Click(page, IDC_NEXT);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(page.GetDlgItem(IDC_PHONE).HasFocus());
        RegisterLater(page);
    };
    RunPage<CContactInfoDlg>();
}

TEST_F(ContactInfoTest, EnterBreaksALineInCommentsAndActsAsRegisterLaterElsewhere)
{
    script.steps[IDD_CONTACT_INFO] = [](CDialog& page) {
        ui::TypeText(page.GetDlgItem(IDC_COMMENTS), u"a\nb");
        EXPECT_TRUE(page.IsWindowVisible());
        EXPECT_EQ(page.GetDlgItemText(IDC_COMMENTS), u"a\nb");
        // In a single-line field the line break is not inserted but closes the page, so this step
        // needs no RegisterLater, and the fax is stored as "1".
        ui::TypeText(page.GetDlgItem(IDC_FAX), u"1\n");
    };
    EXPECT_EQ(RunPage<CContactInfoDlg>(), IDCANCEL);
    EXPECT_EQ(Stored(u"comment"), u"a\nb");
    EXPECT_EQ(Stored(u"fax"), u"1");
}

}  // namespace
