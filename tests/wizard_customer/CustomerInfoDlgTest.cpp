/*
 * Plays a user on the wizard's name and address page and checks its lists, its country-dependent
 * region fields, its required values and what reaches the agent. Each test prepares
 * agent.customer, sets a step for every dialog it expects to open, and calls RunPage. The country
 * decides whether the state list or the province field is in use, and many expectations follow
 * from that. The agent's record outlives a single RunPage, so a second run in the same test loads
 * what the first one stored.
 */
#include "data/CustomerFields.h"
#include "tests/support/FieldLists.h"
#include "tests/wizard_customer/PageFixture.h"

#include "data/RegPropertyList.h"
#include "platform/ui/UserInput.h"
#include "tests/support/DialogInput.h"
#include "wizard/CustomerInfoDlg.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using CustomerInfoTest = PageTest;

// This text stands in the country list twice, at index 0 and index 217, and is also the page's
// fallback when the record names no country.
constexpr char16_t kUnitedStates[] = u"UNITED STATES OF AMERICA";

// Copies the list in display order, so tests can check positions as well as contents.
std::vector<std::u16string> Entries(const CComboBox& list)
{
    std::vector<std::u16string> entries;
    for (int i = 0; i < list.GetCount(); ++i)
        entries.push_back(list.GetLBText(i));
    return entries;
}

// An empty result means that nothing is selected. CB_ERR is tested first because it is no valid
// index for GetLBText.
std::u16string Selected(const CComboBox& list)
{
    const int selected = list.GetCurSel();
    return selected == CB_ERR ? u"" : list.GetLBText(selected);
}

TEST_F(CustomerInfoTest, LoadsInCustomerOrderShowsTrimmedValuesAndStoresOnRegisterLater)
{
    // Starts from a record with all required values filled, so a test changes only the values it
    // is about.
    agent.customer = CRecordingAgent::CompleteCustomer();
    Set(agent.customer, u"firstName", u"  Ann\t");
    Set(agent.customer, u"city", u" Austin ");
    script.steps[IDD_CUSTOMER_INFO] = [](CDialog& page) {
        EXPECT_EQ(page.GetDlgItemText(IDC_FIRST_NAME), u"Ann");
        EXPECT_EQ(page.GetDlgItemText(IDC_MIDDLE_INITIAL), u"B");
        EXPECT_EQ(page.GetDlgItemText(IDC_LAST_NAME), u"Carter");
        EXPECT_EQ(page.GetDlgItemText(IDC_TITLE), u"Dr.");
        EXPECT_EQ(page.GetDlgItemText(IDC_COMPANY), u"Acme");
        EXPECT_EQ(page.GetDlgItemText(IDC_ADDRESS1), u"1 Main St");
        EXPECT_EQ(page.GetDlgItemText(IDC_ADDRESS2), u"Suite 2");
        EXPECT_EQ(page.GetDlgItemText(IDC_CITY), u"Austin");
        EXPECT_EQ(page.GetDlgItemText(IDC_POSTAL_CODE), u"78701");
        EXPECT_EQ(Selected(CComboBox(page.GetDlgItem(IDC_COUNTRY))), kUnitedStates);
        EXPECT_EQ(Selected(CComboBox(page.GetDlgItem(IDC_STATE))), u"TX");
        // Blanks are trimmed when storing as well as when loading: this arrives at the agent as
        // "Carter-Smith".
        page.SetDlgItemText(IDC_LAST_NAME, u"  Carter-Smith  ");
        Click(page, IDCANCEL);
    };

    EXPECT_EQ(RunPage<CCustomerInfoDlg>(), IDCANCEL);

    // Cancel stores the page too, and loading comes before reading just as setting comes before
    // saving. The province is sent even though it is empty, since the United States uses the state
    // list.
    const std::vector<std::string> expected = {
        "LoadCustomer()",
        "GetCustomer(" + JoinNames(kCustomerPageOrder, ", ") + ")",
        "SetCustomer(firstName=Ann, mi=B, lastName=Carter-Smith, title=Dr., company=Acme, address1=1 Main St, "
        "address2=Suite 2, city=Austin, state=TX, province=, country=UNITED STATES OF AMERICA, postalCode=78701)",
        "SaveCustomer()",
    };
    EXPECT_EQ(agent.Calls(), expected);
}

TEST_F(CustomerInfoTest, ListsHoldTheCountriesInOrderAndTheSortedStateCodes)
{
    script.steps[IDD_CUSTOMER_INFO] = [](CDialog& page) {
        const std::vector<std::u16string> countries = Entries(CComboBox(page.GetDlgItem(IDC_COUNTRY)));
        // Stops the test here if the size is wrong, because the fixed indexes below would
        // otherwise reach past the end of the vector.
        ASSERT_EQ(countries.size(), 231u);
        EXPECT_EQ(countries.front(), kUnitedStates);
        EXPECT_EQ(countries[1], u"AFGHANISTAN");
        EXPECT_EQ(countries[7], u"ANUGILLA");
        EXPECT_EQ(countries[38], u"CANADA");
        EXPECT_EQ(countries[216], u"UNITED STATES MINOR OUTLYING ISLANDS");
        // The same country appears again in its alphabetical place, so code that compares the
        // selected index with 0 would miss it.
        EXPECT_EQ(countries[217], kUnitedStates);
        EXPECT_EQ(countries[218], u"URUGUAY");
        EXPECT_EQ(countries.back(), u"ZIMBABWE");
        EXPECT_EQ(std::ranges::max(countries, {}, &std::u16string::size).size(), 44u);
        EXPECT_EQ(std::ranges::count(countries, kUnitedStates), 2);

        const std::vector<std::u16string> states = Entries(CComboBox(page.GetDlgItem(IDC_STATE)));
        // One list serves both countries that use it: AB, ON and YT are Canadian codes, sorted in
        // among those of the United States.
        ASSERT_EQ(states.size(), 65u);
        EXPECT_TRUE(std::ranges::is_sorted(states));
        EXPECT_EQ(states.front(), u"AB");
        EXPECT_EQ(states.back(), u"YT");
        EXPECT_EQ(std::ranges::count(states, u"ON"), 1);
        Click(page, IDCANCEL);
    };
    RunPage<CCustomerInfoDlg>();
}

// The country, state and province go into the record before the page opens; the remaining members
// describe the controls afterwards. An empty shownCountry or shownState means no selection.
struct RegionCase {
    const char* name;
    const char16_t* country;
    const char16_t* state;
    const char16_t* province;
    const char16_t* shownCountry;
    bool stateEnabled;
    const char16_t* shownState;
    bool provinceEnabled;
    const char16_t* shownProvince;
};

void PrintTo(const RegionCase& c, std::ostream* os)
{
    *os << c.name;
}

class CustomerRegionTest : public PageTest, public ::testing::WithParamInterface<RegionCase> {};

TEST_P(CustomerRegionTest, CountryDecidesTheRegionFieldWhenThePageOpens)
{
    const RegionCase& c = GetParam();
    // Only these three properties are in the record; the page is left with Cancel, which does not
    // require the others.
    agent.customer = {{u"country", c.country}, {u"state", c.state}, {u"province", c.province}};
    script.steps[IDD_CUSTOMER_INFO] = [&c](CDialog& page) {
        const CComboBox state(page.GetDlgItem(IDC_STATE));
        const CEdit province(page.GetDlgItem(IDC_PROVINCE));
        EXPECT_EQ(Selected(CComboBox(page.GetDlgItem(IDC_COUNTRY))), c.shownCountry);
        EXPECT_EQ(bool(state.IsWindowEnabled()), c.stateEnabled);
        EXPECT_EQ(Selected(state), c.shownState);
        EXPECT_EQ(bool(province.IsWindowEnabled()), c.provinceEnabled);
        EXPECT_EQ(province.GetWindowText(), c.shownProvince);
        Click(page, IDCANCEL);
    };
    RunPage<CCustomerInfoDlg>();
}

// An empty country and an unlisted one behave differently. With none, the page selects the United
// States and drops the stored TX. With ATLANTIS nothing is selected, but the province field is
// enabled and keeps "Deep". Canada keeps ON from the state list and loses its province text.
INSTANTIATE_TEST_SUITE_P(
    Countries, CustomerRegionTest,
    ::testing::Values(
        RegionCase{"NoCountryFallsBackToTheUnitedStates", u"", u"TX", u"Texas", kUnitedStates, true, u"", false, u""},
        RegionCase{"UnitedStatesKeepsItsState", kUnitedStates, u"TX", u"Texas", kUnitedStates, true, u"TX", false, u""},
        RegionCase{"CanadaEmptiesTheProvince", u"CANADA", u"ON", u"Ontario", u"CANADA", true, u"ON", false, u""},
        RegionCase{"FranceUsesTheProvince", u"FRANCE", u"", u"Bretagne", u"FRANCE", false, u"", true, u"Bretagne"},
        RegionCase{"FranceDropsAStaleState", u"FRANCE", u"TX", u"Bretagne", u"FRANCE", false, u"", true, u"Bretagne"},
        RegionCase{"UnlistedCountryUsesTheProvince", u"ATLANTIS", u"", u"Deep", u"", false, u"", true, u"Deep"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CustomerInfoTest, ChangingTheCountrySwitchesAndClearsTheRegion)
{
    agent.customer = CRecordingAgent::CompleteCustomer();
    script.steps[IDD_CUSTOMER_INFO] = [](CDialog& page) {
        CComboBox country(page.GetDlgItem(IDC_COUNTRY));
        const CComboBox state(page.GetDlgItem(IDC_STATE));
        const CEdit province(page.GetDlgItem(IDC_PROVINCE));
        ASSERT_EQ(Selected(state), u"TX");

        // Picking the entry already held changes nothing.
        country.ChooseByUser(0);
        EXPECT_EQ(Selected(state), u"TX");

        // Canada uses the state list as well, yet TX is cleared: a change of country drops the old
        // region even when the same control stays enabled.
        country.ChooseByUser(country.FindStringExact(-1, u"CANADA"));
        EXPECT_TRUE(state.IsWindowEnabled());
        EXPECT_EQ(state.GetCurSel(), CB_ERR);
        EXPECT_FALSE(province.IsWindowEnabled());

        // Selects a state first, so that the move to Mexico has something to clear. A separate
        // CComboBox is made for it because the local one is const.
        CComboBox(page.GetDlgItem(IDC_STATE)).ChooseByUser(CComboBox(state).FindStringExact(-1, u"ON"));
        country.ChooseByUser(country.FindStringExact(-1, u"MEXICO"));
        EXPECT_FALSE(state.IsWindowEnabled());
        EXPECT_EQ(state.GetCurSel(), CB_ERR);
        EXPECT_TRUE(province.IsWindowEnabled());
        EXPECT_EQ(province.GetWindowText(), u"");

        // Gives the province a value that must disappear when the country goes back to one with a
        // state list.
        page.SetDlgItemText(IDC_PROVINCE, u"Jalisco");
        // The second United States entry, near the end, counts as the United States.
        country.ChooseByUser(217);
        EXPECT_TRUE(state.IsWindowEnabled());
        EXPECT_FALSE(province.IsWindowEnabled());
        EXPECT_EQ(province.GetWindowText(), u"");
        CComboBox(page.GetDlgItem(IDC_STATE)).ChooseByUser(CComboBox(state).FindStringExact(-1, u"NY"));
        Click(page, IDCANCEL);
    };
    RunPage<CCustomerInfoDlg>();
    // The stored country is the entry's text, so it does not show which of the two United States
    // entries was picked.
    EXPECT_EQ(Stored(u"country"), kUnitedStates);
    EXPECT_EQ(Stored(u"state"), u"NY");
    EXPECT_EQ(Stored(u"province"), u"");
}

TEST_F(CustomerInfoTest, SecondUnitedStatesEntryNeedsAStateToGoOn)
{
    // Starting in France means no state is selected. Picking entry 217 then makes the state a
    // required value that is still blank.
    agent.customer = CRecordingAgent::CompleteCustomer();
    Set(agent.customer, u"country", u"FRANCE");
    Set(agent.customer, u"province", u"Bretagne");
    AcknowledgeMessages();
    script.steps[IDD_CONTACT_INFO] = [](CDialog& page) { Click(page, IDCANCEL); };
    script.optional.insert(IDD_CONTACT_INFO);  // must not be reached
    script.steps[IDD_CUSTOMER_INFO] = [](CDialog& page) {
        CComboBox(page.GetDlgItem(IDC_COUNTRY)).ChooseByUser(217);
        Click(page, IDC_NEXT);
        // The refused Next leaves this page open, so the step still has to close it.
        Click(page, IDCANCEL);
    };
    EXPECT_EQ(RunPage<CCustomerInfoDlg>(), IDCANCEL);
    EXPECT_EQ(messages, std::vector<std::u16string>{kRequiredFieldsText});
    EXPECT_EQ(script.entered[IDD_CONTACT_INFO], 0);
}

// Two runs share one record. The first keeps "Deep" but stores an empty country, as no entry was
// selected. The second run sees no country, falls back to the United States and therefore clears
// the province too.
TEST_F(CustomerInfoTest, UnlistedCountryIsStoredEmptyAndFallsBackNextTime)
{
    agent.customer = CRecordingAgent::CompleteCustomer();
    Set(agent.customer, u"country", u"ATLANTIS");
    Set(agent.customer, u"province", u"Deep");
    script.steps[IDD_CUSTOMER_INFO] = [](CDialog& page) { Click(page, IDCANCEL); };
    RunPage<CCustomerInfoDlg>();
    EXPECT_EQ(Stored(u"country"), u"");
    EXPECT_EQ(Stored(u"province"), u"Deep");

    // Replaces the first step, so the second run checks the page as it opens with the values just
    // stored.
    script.steps[IDD_CUSTOMER_INFO] = [](CDialog& page) {
        EXPECT_EQ(Selected(CComboBox(page.GetDlgItem(IDC_COUNTRY))), kUnitedStates);
        EXPECT_EQ(page.GetDlgItemText(IDC_PROVINCE), u"");
        EXPECT_FALSE(CEdit(page.GetDlgItem(IDC_PROVINCE)).IsWindowEnabled());
        Click(page, IDCANCEL);
    };
    RunPage<CCustomerInfoDlg>();
    EXPECT_EQ(Stored(u"country"), kUnitedStates);
    EXPECT_EQ(Stored(u"province"), u"");
}

// Sets one property of a complete record to a value and says whether Next may go on. The focus
// member is read only for refused cases, so the accepted one holds 0.
struct RequiredCase {
    const char* name;
    const char16_t* property;
    const char16_t* value;
    bool accepted;
    int focus;  // the field that has the focus after the message
};

void PrintTo(const RequiredCase& c, std::ostream* os)
{
    *os << c.name;
}

class CustomerRequiredTest : public PageTest, public ::testing::WithParamInterface<RequiredCase> {};

// Next stores first, blanks included; a blank required value brings message 114
// and the page back with the same values, the focus in the blank field.
TEST_P(CustomerRequiredTest, NextChecksTheRequiredValues)
{
    const RequiredCase& c = GetParam();
    agent.customer = CRecordingAgent::CompleteCustomer();
    // The province counts only outside the countries with a state list, so this case moves the
    // customer to France. The state left in the record is dropped on opening and does not get in
    // the way.
    if (std::u16string_view(c.property) == u"province")
        Set(agent.customer, u"country", u"FRANCE");
    Set(agent.customer, c.property, c.value);
    AcknowledgeMessages();
    // Back returns to the customer page, so the step below carries on after Next in accepted cases
    // as well.
    script.steps[IDD_CONTACT_INFO] = [](CDialog& page) { Click(page, IDC_BACK); };
    script.optional.insert(IDD_CONTACT_INFO);  // reached only when the values are accepted
    script.steps[IDD_CUSTOMER_INFO] = [this, &c](CDialog& page) {
        const std::u16string lastName = page.GetDlgItemText(IDC_LAST_NAME);
        // Parks the focus in a field that is not required, so the focus check cannot pass merely
        // because nothing moved.
        page.GetDlgItem(IDC_COMPANY).SetFocus();
        agent.ClearCalls();
        Click(page, IDC_NEXT);
        const std::vector<std::string> names = agent.CallNames();
        // At least two, not exactly two: when the values are accepted, the contact page adds calls
        // of its own.
        ASSERT_GE(names.size(), 2u);
        EXPECT_EQ(names[0], "SetCustomer");
        EXPECT_EQ(names[1], "SaveCustomer");
        EXPECT_TRUE(page.IsWindowVisible());
        EXPECT_EQ(page.GetDlgItemText(IDC_LAST_NAME), lastName);
        if (!c.accepted) {
            EXPECT_TRUE(page.GetDlgItem(c.focus).HasFocus()) << "control " << c.focus;
        }
        Click(page, IDCANCEL);
    };
    RunPage<CCustomerInfoDlg>();
    if (c.accepted) {
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(script.entered[IDD_CONTACT_INFO], 1);
    } else {
        EXPECT_EQ(messages, std::vector<std::u16string>{kRequiredFieldsText});
        EXPECT_EQ(script.entered[IDD_CONTACT_INFO], 0);
        // The incomplete values were stored all the same.
        EXPECT_EQ(Stored(c.property), u"");
    }
}

// The first case is the accepted path. Each of the others blanks a single required value and names
// the field that must then receive the focus.
INSTANTIATE_TEST_SUITE_P(
    Values, CustomerRequiredTest,
    ::testing::Values(RequiredCase{"Complete", u"firstName", u"Ann", true, 0},
                      RequiredCase{"UnitedStatesWithoutState", u"state", u"", false, IDC_STATE},
                      RequiredCase{"FirstNameOfSpaces", u"firstName", u"   ", false, IDC_FIRST_NAME},
                      RequiredCase{"NoLastName", u"lastName", u"", false, IDC_LAST_NAME},
                      RequiredCase{"NoAddress1", u"address1", u"", false, IDC_ADDRESS1},
                      RequiredCase{"NoCity", u"city", u"", false, IDC_CITY},
                      RequiredCase{"NoPostalCode", u"postalCode", u"\t", false, IDC_POSTAL_CODE},
                      RequiredCase{"OutsideWithoutProvince", u"province", u"", false, IDC_PROVINCE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CustomerInfoTest, AfterTheMessageTheFocusGoesToTheFirstBlankFieldInFocusOrder)
{
    agent.customer = CRecordingAgent::CompleteCustomer();
    // With three blanks there is still a single message, and the last name comes first in focus
    // order, although it is blanked last here.
    for (const char16_t* blank : {u"postalCode", u"city", u"lastName"})
        Set(agent.customer, blank, u"");
    AcknowledgeMessages();
    script.steps[IDD_CUSTOMER_INFO] = [](CDialog& page) {
        // The starting field is itself blank, so the page must search from the beginning of the
        // focus order instead of staying where it is.
        page.GetDlgItem(IDC_POSTAL_CODE).SetFocus();
        Click(page, IDC_NEXT);
        EXPECT_TRUE(page.GetDlgItem(IDC_LAST_NAME).HasFocus());
        Click(page, IDCANCEL);
    };
    RunPage<CCustomerInfoDlg>();
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(CustomerInfoTest, AStrayWheelOverTheCountryChangesNothing)
{
    agent.customer = CRecordingAgent::CompleteCustomer();
    script.steps[IDD_CUSTOMER_INFO] = [](CDialog& page) {
        page.GetDlgItem(IDC_CITY).SetFocus();
        // The wheel turns over the country list while the city has the focus. The state is checked
        // as well because a change of country would have cleared it.
        ui::TurnWheel(page.GetDlgItem(IDC_COUNTRY), -3);
        EXPECT_EQ(Selected(CComboBox(page.GetDlgItem(IDC_COUNTRY))), kUnitedStates);
        EXPECT_EQ(Selected(CComboBox(page.GetDlgItem(IDC_STATE))), u"TX");
        EXPECT_TRUE(page.GetDlgItem(IDC_CITY).HasFocus());
        Click(page, IDCANCEL);
    };
    RunPage<CCustomerInfoDlg>();
    EXPECT_EQ(Stored(u"country"), kUnitedStates);
    EXPECT_EQ(Stored(u"state"), u"TX");
}

TEST_F(CustomerInfoTest, OptionalValuesMayAllBeEmpty)
{
    agent.customer = CRecordingAgent::CompleteCustomer();
    for (const char16_t* optional : {u"title", u"company", u"address2", u"mi"})
        Set(agent.customer, optional, u"");
    // Cancel on the contact page ends the customer page with IDCANCEL too, so the customer step
    // below needs no closing click after Next. Back, by contrast, would return to it.
    script.steps[IDD_CONTACT_INFO] = [](CDialog& page) { Click(page, IDCANCEL); };
    script.steps[IDD_CUSTOMER_INFO] = [](CDialog& page) { Click(page, IDC_NEXT); };
    EXPECT_EQ(RunPage<CCustomerInfoDlg>(), IDCANCEL);
    EXPECT_EQ(script.entered[IDD_CONTACT_INFO], 1);
}

TEST_F(CustomerInfoTest, EnterInASingleLineFieldActsAsRegisterLater)
{
    agent.customer = CRecordingAgent::CompleteCustomer();
    // The "x" goes into the field, and the line break then closes the page without being inserted
    // or moving on to the contact page.
    script.steps[IDD_CUSTOMER_INFO] = [](CDialog& page) { ui::TypeText(page.GetDlgItem(IDC_CITY), u"x\n"); };
    EXPECT_EQ(RunPage<CCustomerInfoDlg>(), IDCANCEL);
    EXPECT_EQ(Stored(u"city"), u"xAustin");  // the cursor stays at the start the field shows
    EXPECT_EQ(script.entered[IDD_CONTACT_INFO], 0);
}

TEST_F(CustomerInfoTest, FieldsLimitTyping)
{
    // Each control holds what the field table allows.
    const std::pair<int, const char16_t*> controls[] = {
        {IDC_ADDRESS1, kPropAddress1}, {IDC_ADDRESS2, kPropAddress2},      {IDC_CITY, kPropCity},
        {IDC_COMPANY, kPropCompany},   {IDC_FIRST_NAME, kPropFirstName},   {IDC_LAST_NAME, kPropLastName},
        {IDC_TITLE, kPropTitle},       {IDC_POSTAL_CODE, kPropPostalCode}, {IDC_MIDDLE_INITIAL, kPropMiddleInitial},
        {IDC_PROVINCE, kPropProvince}};
    // The expected limits are taken from the field table before the page opens, and the step reads
    // them by reference.
    std::vector<std::pair<int, UINT>> limits;
    for (const auto& [id, name] : controls)
        limits.emplace_back(id, static_cast<UINT>(FindCustomerField(name)->maxLength));
    // A country without a state list enables the province field, one of the controls examined
    // below.
    agent.customer = {{u"country", u"FRANCE"}};
    script.steps[IDD_CUSTOMER_INFO] = [&limits](CDialog& page) {
        for (const auto& [id, limit] : limits)
            EXPECT_EQ(CEdit(page.GetDlgItem(id)).GetLimitText(), limit) << "control " << id;
        CEdit address1(page.GetDlgItem(IDC_ADDRESS1));
        // Twenty digits are typed into a field that takes 18: the first 18 stay and the last two
        // are dropped.
        ui::TypeText(address1, u"12345678901234567890");
        EXPECT_EQ(address1.GetWindowText(), u"123456789012345678");
        Click(page, IDCANCEL);
    };
    RunPage<CCustomerInfoDlg>();
}

// Only the agent can supply a value over its limit: reading the controls refuses
// it with the framework's message, and the page carries on with everything the
// user typed, in the fields read after the refused one too.
TEST_F(CustomerInfoTest, OverlongValueFromTheAgentIsRefusedAndThePageCarriesOn)
{
    agent.customer = CRecordingAgent::CompleteCustomer();
    // The limit for this field is 19, as the refusal text checked at the end states.
    Set(agent.customer, u"firstName", u"Bartholomew-Alexander");  // 21 characters
    std::vector<std::u16string> refusals;
    // Each refusal opens a message box of its own. The step keeps its text and confirms it so that
    // the page can continue.
    script.steps[IDD_FRAMEWORK_MESSAGE] = [&refusals](CDialog& box) {
        refusals.push_back(box.GetDlgItemText(IDC_FRAMEWORK_MESSAGE_TEXT));
        Click(box, IDOK);
    };
    script.steps[IDD_CONTACT_INFO] = [](CDialog& page) { Click(page, IDC_BACK); };
    script.steps[IDD_CUSTOMER_INFO] = [this](CDialog& page) {
        // The postal code and the middle initial are read after the first name.
        page.SetDlgItemText(IDC_POSTAL_CODE, u"");
        // The field is emptied first because typing inserts at the cursor instead of replacing the
        // old value.
        ui::TypeText(page.GetDlgItem(IDC_POSTAL_CODE), u"73301");
        page.SetDlgItemText(IDC_MIDDLE_INITIAL, u"");
        ui::TypeText(page.GetDlgItem(IDC_MIDDLE_INITIAL), u"Q");
        Click(page, IDC_NEXT);
        EXPECT_TRUE(page.IsWindowVisible());
        // Read while the page is still open, so it was Next that stored the new postal code
        // despite the refused first name.
        EXPECT_EQ(Stored(u"postalCode"), u"73301");
        EXPECT_EQ(page.GetDlgItemText(IDC_POSTAL_CODE), u"73301");
        EXPECT_EQ(page.GetDlgItemText(IDC_MIDDLE_INITIAL), u"Q");
        Click(page, IDCANCEL);
    };
    EXPECT_EQ(RunPage<CCustomerInfoDlg>(), IDCANCEL);
    // Calling front() on an empty vector is undefined, so the test stops here if no refusal was
    // recorded.
    ASSERT_FALSE(refusals.empty());
    EXPECT_EQ(refusals.front(), u"Enter no more than 19 characters.");
    // The refused name does not hold the user back: the contact page was entered once, and Back
    // returned from it.
    EXPECT_EQ(script.entered[IDD_CONTACT_INFO], 1);
    EXPECT_EQ(Stored(u"city"), u"Austin");
    EXPECT_EQ(Stored(u"postalCode"), u"73301");
    EXPECT_EQ(Stored(u"mi"), u"Q");
}

// An agent that hands back fewer positions than it was given; a record it takes
// out of the list is its own to delete.
class ShorteningAgent : public CRecordingAgent {
public:
    // The base class fills the list first, then records are taken off its end. The return value
    // stays that of the base call, so the page gets no sign of the shortage from it.
    LONG GetCustomer(CRegPropertyList* list) override
    {
        const LONG result = CRecordingAgent::GetCustomer(list);
        // The check on Entries() ends the loop once the list is empty, so drop may exceed the
        // number of records and the index never falls below zero.
        for (UINT i = 0; i < drop && list->Entries() > 0; ++i)
            delete list->Remove(list->At(list->Entries() - 1));
        return result;
    }
    // With 0 this agent behaves just like its base class.
    UINT drop = 0;
};

TEST_F(CustomerInfoTest, PositionsTheAgentLeavesOutCountAsEmpty)
{
    ShorteningAgent shortening;
    shortening.customer = CRecordingAgent::CompleteCustomer();
    shortening.drop = 4;  // state, province, country and postal code go missing
    // The page reaches its agent through this global pointer, so it must be switched before
    // RunPage.
    g_pAgent = &shortening;
    script.steps[IDD_CUSTOMER_INFO] = [](CDialog& page) {
        EXPECT_EQ(page.GetDlgItemText(IDC_CITY), u"Austin");
        EXPECT_EQ(page.GetDlgItemText(IDC_POSTAL_CODE), u"");
        // A missing country is treated like an empty one: the page falls back to the United States
        // and leaves the state unselected.
        EXPECT_EQ(Selected(CComboBox(page.GetDlgItem(IDC_COUNTRY))), kUnitedStates);
        EXPECT_EQ(Selected(CComboBox(page.GetDlgItem(IDC_STATE))), u"");
        Click(page, IDCANCEL);
    };
    RunPage<CCustomerInfoDlg>();

    // The page asks for twelve values, so 100 empties the list completely. Even the first name,
    // which the record still holds, then shows as empty.
    shortening.drop = 100;
    script.steps[IDD_CUSTOMER_INFO] = [](CDialog& page) {
        EXPECT_EQ(page.GetDlgItemText(IDC_FIRST_NAME), u"");
        Click(page, IDCANCEL);
    };
    RunPage<CCustomerInfoDlg>();
    // Points the global back at the fixture's agent before the local one is destroyed at the end
    // of the test; otherwise it would dangle.
    g_pAgent = &agent;
}

}  // namespace
