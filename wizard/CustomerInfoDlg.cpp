/*
 * Moves one page of customer values between the agent's record, the member strings and the
 * controls. The kFields table ties each string to its property name and its control, and the
 * exchange, the trimming and the property lookups all work from it. Opening reads the agent first
 * and fills the controls afterwards; Next and the destruction of the window go the other way
 * through SaveToAgent. The current country decides which region field is in use, and
 * UpdateStateProvince empties the other one.
 */
#include "wizard/CustomerInfoDlg.h"

#include "data/CustomerFields.h"
#include "data/PropertyBatch.h"
#include "data/PropertyNames.h"
#include "platform/text/Text.h"
#include "platform/ui/DataExchange.h"
#include "res/Resource.h"
#include "res/StringTable.h"
#include "res/templates/CustomerInfoTemplate.h"
#include "wizard/AgentFailure.h"
#include "wizard/ContactInfoDlg.h"
#include "wizard/DataPageNext.h"

#include <algorithm>
#include <string_view>
#include <utility>

struct CCustomerInfoDlg::Field {
    // A pointer to member, so one static table serves whichever dialog object applies it with
    // this->*.
    std::u16string CCustomerInfoDlg::*value;
    const char16_t* property;
    int control;
    // True exchanges the control as a combo box selection, false as plain text.
    bool list;
};

// In the order the values are exchanged with the controls.
const CCustomerInfoDlg::Field CCustomerInfoDlg::kFields[] = {
    {&CCustomerInfoDlg::m_strAddress1, kPropAddress1, IDC_ADDRESS1, false},
    {&CCustomerInfoDlg::m_strAddress2, kPropAddress2, IDC_ADDRESS2, false},
    {&CCustomerInfoDlg::m_strCity, kPropCity, IDC_CITY, false},
    {&CCustomerInfoDlg::m_strCompany, kPropCompany, IDC_COMPANY, false},
    {&CCustomerInfoDlg::m_strFirstName, kPropFirstName, IDC_FIRST_NAME, false},
    {&CCustomerInfoDlg::m_strLastName, kPropLastName, IDC_LAST_NAME, false},
    {&CCustomerInfoDlg::m_strProvince, kPropProvince, IDC_PROVINCE, false},
    {&CCustomerInfoDlg::m_strTitle, kPropTitle, IDC_TITLE, false},
    {&CCustomerInfoDlg::m_strPostalCode, kPropPostalCode, IDC_POSTAL_CODE, false},
    {&CCustomerInfoDlg::m_strCountry, kPropCountry, IDC_COUNTRY, true},
    {&CCustomerInfoDlg::m_strState, kPropState, IDC_STATE, true},
    {&CCustomerInfoDlg::m_strMiddleInitial, kPropMiddleInitial, IDC_MIDDLE_INITIAL, false},
};

CCustomerInfoDlg::CCustomerInfoDlg(CDialog*) : CDialog(g_dialog129)
{
    Bind(Notify::Clicked, IDC_NEXT, &CCustomerInfoDlg::OnNext);
    Bind(Notify::Clicked, IDC_BACK, &CCustomerInfoDlg::OnBack);
    Bind(Notify::SelChange, IDC_COUNTRY, &CCustomerInfoDlg::OnCountrySelChange);
    Bind(Notify::Destroy, 0, &CCustomerInfoDlg::OnDestroy);
}

BOOL CCustomerInfoDlg::OnInitDialog()
{
    // Both names must be loaded before LoadFromAgent, which falls back to the United States, and
    // before IsStateCountry compares with them.
    m_strUnitedStates = LoadResourceString(IDS_UNITED_STATES);
    m_strCanada = LoadResourceString(IDS_CANADA);
    LoadFromAgent();
    // The strings are filled by now, so the base class's first exchange shows them; it also
    // attaches the control members that UpdateStateProvince uses.
    CDialog::OnInitDialog();
    // FALSE keeps the state or province that was just loaded.
    UpdateStateProvince(FALSE);
    if (m_record.ReadFailed())
        TellAgentFailure(IDS_READ_FAILED);
    return TRUE;
}

void CCustomerInfoDlg::DoDataExchange(CDataExchange& dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PROVINCE, m_province);
    DDX_Control(dx, IDC_STATE, m_state);
    DDX_Control(dx, IDC_COUNTRY, m_country);
    for (const Field& field : kFields) {
        std::u16string& value = this->*field.value;
        if (field.list)
            DDX_CBString(dx, field.control, value);
        else
            DDX_Text(dx, field.control, value);
        // Each property in kFields needs an entry among the customer fields, because the result is
        // used directly for its length limit.
        DDV_MaxChars(dx, value, FindCustomerField(field.property)->maxLength);
    }
}

BOOL CCustomerInfoDlg::IsStateCountry() const
{
    // An exact text comparison: the state list is used only if the country is spelled as in the
    // string resources.
    return m_strCountry == m_strUnitedStates || m_strCountry == m_strCanada;
}

// Disables the region field that is not in use and empties both its control and its string, so no
// stale region is stored. bClear also empties the field in use: going from the United States to
// Canada keeps the state list but drops the chosen state.
void CCustomerInfoDlg::UpdateStateProvince(BOOL bClear)
{
    if (IsStateCountry()) {
        m_province.EnableWindow(FALSE);
        m_province.SetWindowText(u"");
        m_strProvince.clear();
        m_state.EnableWindow(TRUE);
        if (bClear) {
            m_state.SetCurSel(-1);
            m_strState.clear();
        }
        return;
    }
    m_state.EnableWindow(FALSE);
    m_state.SetCurSel(-1);
    m_strState.clear();
    m_province.EnableWindow(TRUE);
    if (bClear) {
        m_province.SetWindowText(u"");
        m_strProvince.clear();
    }
}

const CCustomerInfoDlg::Field& CCustomerInfoDlg::FieldOf(std::u16string_view property)
{
    // The property is a string_view, so == compares characters and not addresses.
    return *std::find_if(std::begin(kFields), std::end(kFields),
                         [property](const Field& f) { return f.property == property; });
}

std::u16string& CCustomerInfoDlg::ValueOf(std::u16string_view property)
{
    return this->*FieldOf(property).value;
}

// Returns nothing; the outcome stays in m_record, where OnNext and OnDestroy pick it up. Trimming
// changes the strings and not the controls.
void CCustomerInfoDlg::SaveToAgent()
{
    UpdateData(TRUE);
    TrimFields();
    CPropertyBatch batch;
    for (const char16_t* property : kCustomerPageOrder)
        batch.Add(property, ValueOf(property));
    m_record.Store(batch);
}

void CCustomerInfoDlg::LoadFromAgent()
{
    CPropertyBatch batch(kCustomerPageOrder);
    m_record.Read(batch);
    UINT position = 0;
    // Values come back by position, so this loop has to walk the same array the batch was built
    // from.
    for (const char16_t* property : kCustomerPageOrder)
        ValueOf(property) = batch.ValueAt(position++);
    TrimFields();
    // Trimming came first, so a country of nothing but spaces also counts as missing. The region
    // is dropped with it, since it cannot be matched to the assumed country.
    if (m_strCountry.empty()) {
        m_strCountry = m_strUnitedStates;
        m_strState.clear();
        m_strProvince.clear();
    }
}

BOOL CCustomerInfoDlg::ValidateRequired()
{
    return FirstBlankRequired() == 0;
}

// Looks at the strings and not the controls, so SaveToAgent has to run first; after its trimming,
// a field of spaces is blank.
int CCustomerInfoDlg::FirstBlankRequired() const
{
    // The table's order is the order the page's fields take the focus.
    const CustomerField* blank =
        FirstBlankRequiredField(CustomerPage::Customer, IsStateCountry(),
                                [this](std::u16string_view name) { return (this->*FieldOf(name).value).empty(); });
    return blank != nullptr ? FieldOf(blank->name).control : 0;
}

void CCustomerInfoDlg::TrimFields()
{
    for (const Field& field : kFields)
        this->*field.value = TrimWhiteSpace(this->*field.value);
}

void CCustomerInfoDlg::OnCountrySelChange()
{
    const int selected = m_country.GetCurSel();
    if (selected == CB_ERR)
        return;
    std::u16string country = m_country.GetLBText(selected);
    // Choosing the same country again must not clear the region already entered.
    if (country == m_strCountry)
        return;
    m_strCountry = std::move(country);
    UpdateStateProvince(TRUE);
}

void CCustomerInfoDlg::OnNext()
{
    const auto store = [this] {
        SaveToAgent();
        return m_record.FailureText();
    };
    // The callbacks stand in the member order of DataPageSteps. They capture this, which is fine
    // because they are used while the page's own handler is still running.
    RunDataPageNext(*this, {store, [this] { return ValidateRequired(); }, [this] { return FirstBlankRequired(); },
                            [] { return CContactInfoDlg().DoModal(); }, [this] { OnOK(); }, [this] { OnCancel(); }});
}

void CCustomerInfoDlg::OnBack()
{
    EndDialog(IDC_BACK);
}

// Runs whichever way the page closes, so input is stored after Back or Cancel too, and once more
// after a completed Next.
void CCustomerInfoDlg::OnDestroy()
{
    SaveToAgent();
    m_record.TellIfNotStoredOnClose();
}
