/*
 * Checks which lines CRegReport composes and what it asks of its agent, without printing anything.
 * The fixture puts a CRecordingAgent behind the global g_pAgent and installs a hook that cancels
 * the print dialog, so Send composes the form and returns. A test fills the agent's records, calls
 * Send, then compares the report's lines, flattened by Items, with the ones Form builds. The agent
 * has to be in place before Send, because the report reaches its data through that global. The
 * last two tests need no agent and stand outside the fixture.
 */
#include "data/CustomerFields.h"
#include "print/RegReport.h"
#include "tests/support/FieldLists.h"

#include "data/RegPropertyList.h"
#include "platform/gdi/PrintDialogTesting.h"
#include "res/Resource.h"
#include "res/StringTable.h"
#include "tests/support/RecordingAgent.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

namespace {

// Holds the parts of a report line that differ from row to row. Bold and italic are left out
// because Items checks that they are 0.
struct Item {
    std::u16string text;
    LONG height;
    LONG underline;
    LONG columns;

    bool operator==(const Item&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails. Tabs and newlines
// are written as escapes, since the columns of a row differ only in their number of tabs.
void PrintTo(const Item& item, std::ostream* os)
{
    std::string text;
    for (char16_t ch : item.text)
        text += ch == u'\t' ? std::string("\\t") : ch == u'\n' ? std::string("\\n") : std::string(1, char(ch));
    *os << "{\"" << text << "\", " << item.height << ", " << item.underline << ", " << item.columns << "}";
}

// Copies the lines into comparable values. The bold and italic checks use EXPECT, so a wrong line
// fails the calling test but the rows are still gathered for the full comparison.
std::vector<Item> Items(const CRegReport& report)
{
    std::vector<Item> items;
    const CReportLineList& lines = report.Lines();
    for (UINT i = 0; i < lines.entries(); ++i) {
        const CReportLine& line = *lines[i];
        EXPECT_EQ(line.bold, 0);
        EXPECT_EQ(line.italic, 0);
        items.push_back(Item{line.text, line.height, line.underline, line.columns});
    }
    return items;
}

// An empty row carries one space, not empty text. The spacer has the height of a section heading,
// 120, where the blank keeps 0.
const Item kBlank{u" ", 0, 0, 1};
const Item kSpacer{u" ", 120, 0, 1};

std::vector<Item> Header()
{
    return {{LoadResourceString(IDS_REPORT_TITLE), 160, 1, 1},
            kBlank,
            {LoadResourceString(IDS_MAILING_NOTE), 0, 0, 6},
            kBlank,
            {LoadResourceString(IDS_MAILING_ADDRESS), 0, 0, 6}};
}

Item Heading(unsigned id)
{
    return {LoadResourceString(id), 120, 1, 1};
}

// Builds the whole expected form in print order. A section adds spacer, heading and blank before
// its rows, so a form without rows has 5 + 3 * 3 = 14 lines.
std::vector<Item> Form(const std::vector<Item>& customer, const std::vector<Item>& applications,
                       const std::vector<Item>& devices)
{
    std::vector<Item> form = Header();
    auto section = [&form](unsigned heading, const std::vector<Item>& rows) {
        form.push_back(kSpacer);
        form.push_back(Heading(heading));
        form.push_back(kBlank);
        form.insert(form.end(), rows.begin(), rows.end());
    };
    section(IDS_CUSTOMER_INFORMATION, customer);
    section(IDS_APPLICATION_INFORMATION, applications);
    section(IDS_DEVICE_INFORMATION, devices);
    return form;
}

class ReportCompositionTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_pAgent = &agent;
        // Without the hook Send would wait on a real dialog. Cancelling makes it return IDCANCEL,
        // and the counter shows how often a dialog was asked for.
        SetPrintDialogTestHook([this](CPrintDialogDriver& dialog) {
            ++dialogs;
            dialog.Cancel();
        });
    }
    void TearDown() override
    {
        // The hook captures this and g_pAgent points at a member, so both are cleared before the
        // fixture is destroyed.
        SetPrintDialogTestHook({});
        g_pAgent = nullptr;
    }

    CRecordingAgent agent;
    int dialogs = 0;
};

TEST_F(ReportCompositionTest, KnownAgentGivesTheFormItemByItem)
{
    // The empty mi gives no line: 13 fields go in and 12 lines come out. The tab inside comment is
    // kept as it is.
    agent.customer = {{u"firstName", u"Ada"},
                      {u"mi", u""},
                      {u"lastName", u"Lovelace"},
                      {u"company", u"Analytical"},
                      {u"address1", u"12 St James's Square"},
                      {u"city", u"London"},
                      {u"state", u"NY"},
                      {u"province", u"ON"},
                      {u"country", u"UNITED KINGDOM"},
                      {u"postalCode", u"SW1Y 4JH"},
                      {u"eMail", u"ada@example.org"},
                      {u"mailList", u"Yes"},
                      {u"comment", u"First\tsecond"}};
    // Only records whose registered text is exactly "Pending" are printed, so Yes, No and the
    // lower-case "pending" drop out and five records give two rows. Missing fields leave their
    // separators: NoRevisions keeps the dot between its revisions, and the three tabs before os
    // and two before the date run together as five.
    agent.applications = {
        CRecordingAgent::PendingApplication(u"Monitor"),
        {{u"ID", u"Old"}, {u"majorRev", u"1"}, {u"minorRev", u"0"}, {u"registered", u"Yes"}},
        {{u"ID", u"Skipped"}, {u"registered", u"No"}},
        {{u"ID", u"Lower"}, {u"registered", u"pending"}},
        {{u"ID", u"NoRevisions"}, {u"registered", u"Pending"}},
    };
    // A device row is make, a space, model, three tabs, ID, two tabs and the purchase date. The
    // Docking Station has no model or date, so the space after its make and the last two tabs
    // remain.
    agent.devices = {
        CRecordingAgent::PendingDevice(u"SN1"),
        {{u"make", u"Data Logger"}, {u"model", u"DL-8"}, {u"ID", u"SN2"}, {u"registered", u"Yes"}},
        {{u"make", u"Docking Station"}, {u"ID", u"SN3"}, {u"registered", u"Pending"}},
    };

    CRegReport report;
    // The cancelled dialog ends Send, yet the composed lines stay in the report and can be read
    // below.
    EXPECT_EQ(report.Send(), IDCANCEL);
    EXPECT_EQ(dialogs, 1);

    const std::vector<Item> expected = Form(
        {
            {u"firstName:\tAda", 0, 0, 6},
            {u"lastName:\tLovelace", 0, 0, 6},
            {u"company:\tAnalytical", 0, 0, 6},
            {u"address1:\t12 St James's Square", 0, 0, 6},
            {u"city:\tLondon", 0, 0, 6},
            {u"state:\tNY", 0, 0, 6},
            {u"province:\tON", 0, 0, 6},
            {u"country:\tUNITED KINGDOM", 0, 0, 6},
            {u"postalCode:\tSW1Y 4JH", 0, 0, 6},
            {u"eMail:\tada@example.org", 0, 0, 6},
            {u"mailList:\tYes", 0, 0, 6},
            {u"comment:\tFirst\tsecond", 0, 0, 6},
        },
        {
            {u"Monitor 5.1\t\t\tLinux\t\t12/16/2026", 0, 0, 8},
            {u"NoRevisions .\t\t\t\t\t", 0, 0, 8},
        },
        {
            {u"Label Printer LP-620\t\t\tSN1\t\t01/02/2026", 0, 0, 8},
            {u"Docking Station \t\t\tSN3\t\t", 0, 0, 8},
        });
    EXPECT_EQ(Items(report), expected);
}

TEST_F(ReportCompositionTest, AgentIsAskedWithTheFixedNamesInOrder)
{
    // Two application records and one device are enough to show that each index is asked for once,
    // after its count, and that the field names come in a fixed order.
    agent.applications.resize(2);
    agent.devices.resize(1);
    CRegReport report;
    report.Send();
    EXPECT_EQ(agent.Calls(), (std::vector<std::string>{
                                 "GetCustomer(" + JoinNames(kCustomerFormOrder, ", ") + ")",
                                 "GetApplicationCount()",
                                 "GetApplication(0: ID, majorRev, minorRev, os, installDate, registered)",
                                 "GetApplication(1: ID, majorRev, minorRev, os, installDate, registered)",
                                 "GetDeviceCount()",
                                 "GetDevice(0: make, model, ID, purchaseDate, registered)",
                             }));
}

TEST_F(ReportCompositionTest, NothingPendingLeavesHeadingsAndBlanksOnly)
{
    // None of Yes, No and the empty text counts as pending, so the three headings stand with no
    // rows beneath them.
    agent.applications = {{{u"ID", u"A"}, {u"registered", u"Yes"}}, {{u"ID", u"B"}, {u"registered", u"No"}}};
    agent.devices = {{{u"make", u"M"}, {u"registered", u""}}};
    CRegReport report;
    report.Send();
    EXPECT_EQ(Items(report), Form({}, {}, {}));
}

TEST_F(ReportCompositionTest, EveryPressComposesTheFormOnceFromTheAgentsCurrentData)
{
    CRegReport report;
    agent.customer = {{u"firstName", u"Ada"}};
    report.Send();
    // The same report is sent again with other data. Only Grace may appear afterwards, so Send has
    // to clear the earlier lines and read the agent afresh.
    agent.customer = {{u"firstName", u"Grace"}};
    report.Send();
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(Items(report), Form({{u"firstName:\tGrace", 0, 0, 6}}, {}, {}));
}

TEST_F(ReportCompositionTest, AnAgentThatDropsARecordCostsOnlyThatRow)
{
    struct CDroppingAgent : CRecordingAgent {
        LONG GetDevice(CRegPropertyList* list, LONG index) override
        {
            // The base class fills the list first, then the model entry is taken out. Remove hands
            // the entry back, and it is deleted here because the list no longer holds it.
            CRecordingAgent::GetDevice(list, index);
            delete list->Remove(list->Find(u"model"));
            return 0;
        }
    } dropping;
    dropping.devices = {{{u"make", u"M"}, {u"model", u"X"}, {u"ID", u"S"}, {u"registered", u"Pending"}}};
    g_pAgent = &dropping;
    CRegReport report;
    report.Send();
    // Devices form the last section, so back() is the device row. It is still printed, with
    // nothing between the space after the make and the tabs.
    EXPECT_EQ(Items(report).back(), (Item{u"M \t\t\tS\t\t", 0, 0, 8}));
}

// The route is called by slot by the completion page: the sections keep their places
// after the destructor's two entries, Send, IsAvailable and PrintReport.
TEST_F(ReportCompositionTest, SectionsKeepTheirSlots)
{
    using Add = void (*)(CRegReport*);
    CRegReport report;
    // Reads the virtual table through the object's first word, as the Itanium C++ ABI lays it out.
    // The destructor takes slots 0 and 1, Send 2, IsAvailable 3 and PrintReport 4, so the loop
    // calls the header at 5 and the three sections at 6 to 8.
    void* const* table = *reinterpret_cast<void* const* const*>(&report);
    for (int slot = 5; slot <= 8; ++slot)
        reinterpret_cast<Add>(table[slot])(&report);
    std::vector<Item> expected = Header();
    for (unsigned id : {IDS_CUSTOMER_INFORMATION, IDS_APPLICATION_INFORMATION, IDS_DEVICE_INFORMATION}) {
        // No spacer is expected here, unlike in Form: the section methods don't add it themselves.
        expected.push_back(Heading(id));
        expected.push_back(kBlank);
    }
    EXPECT_EQ(Items(report), expected);
}

TEST(RegReportTest, NotOfferedWhenNoPrintSchedulerAnswers)
{
    // Points the CUPS client at a local port where no scheduler is expected to listen, so the
    // answer doesn't depend on the machine's own printers.
    setenv("CUPS_SERVER", "127.0.0.1:1", 1);
    CRegReport report;
    EXPECT_EQ(report.IsAvailable(), 0);
    unsetenv("CUPS_SERVER");
}

TEST(ReportLineTest, EqualityTakesTextAndAllFiveNumbers)
{
    const CReportLine base(u"a", 1, 2, 3, 4, 5);
    EXPECT_EQ(base, CReportLine(u"a", 1, 2, 3, 4, 5));
    // Each variant differs from base in exactly one constructor argument, so leaving any one of
    // the six out of the comparison fails the test. The first shows that case counts.
    for (const CReportLine& other :
         {CReportLine(u"A", 1, 2, 3, 4, 5), CReportLine(u"a", 0, 2, 3, 4, 5), CReportLine(u"a", 1, 0, 3, 4, 5),
          CReportLine(u"a", 1, 2, 0, 4, 5), CReportLine(u"a", 1, 2, 3, 0, 5), CReportLine(u"a", 1, 2, 3, 4, 0)})
        EXPECT_FALSE(base == other);
    CReportLineList list;
    CReportLine copy(u"a", 1, 2, 3, 4, 5);
    list.insert(&copy);
    // base was never inserted; it is found at 0 because index compares by value, not by address.
    EXPECT_EQ(list.index(&base), 0u);
}

}  // namespace
