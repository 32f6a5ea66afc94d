/*
 * Moves the contact fields between the dialog and the agent's customer record. Opening the page
 * reads the stored values into the members; saving goes the other way, from controls to members,
 * through trimming, and into one batch for the record. Next hands the store, check and follow-up
 * steps to RunDataPageNext, and destroying the window saves once more. The required-field check
 * reads the members, not the controls, so it sees what the last load or save left there.
 */
#include "wizard/ContactInfoDlg.h"

#include "data/CustomerFields.h"
#include "data/PropertyBatch.h"
#include "data/PropertyNames.h"
#include "platform/text/Text.h"
#include "platform/ui/Beep.h"
#include "platform/ui/DataExchange.h"
#include "res/Resource.h"
#include "res/templates/ContactInfoTemplate.h"
#include "wizard/AgentFailure.h"
#include "wizard/ApplicationRegDlg.h"
#include "wizard/DataPageNext.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr int kCommentsMaxChars = CustomerFieldNamed(kPropComment).maxLength;

}  // namespace

CContactInfoDlg::CContactInfoDlg(CDialog*) : CDialog(g_dialog132)
{
    Bind(Notify::Clicked, IDC_NEXT, &CContactInfoDlg::OnNext);
    Bind(Notify::Clicked, IDC_BACK, &CContactInfoDlg::OnBack);
    Bind(Notify::MaxText, IDC_COMMENTS, &CContactInfoDlg::OnCommentsMaxText);
    Bind(Notify::Destroy, 0, &CContactInfoDlg::OnDestroy);
}

BOOL CContactInfoDlg::OnInitDialog()
{
    // The members are filled before the base class initialises the dialog, so that an exchange
    // made there shows the stored values.
    LoadFromAgent();
    CDialog::OnInitDialog();
    if (m_record.ReadFailed())
        TellAgentFailure(IDS_READ_FAILED);
    return TRUE;
}

void CContactInfoDlg::DoDataExchange(CDataExchange& dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, IDC_COMMENTS, m_strComments);
    DDV_MaxChars(dx, m_strComments, kCommentsMaxChars);
    DDX_Text(dx, IDC_EMAIL, m_strEMail);
    DDV_MaxChars(dx, m_strEMail, CustomerFieldNamed(kPropEMail).maxLength);
    DDX_Text(dx, IDC_FAX, m_strFax);
    DDV_MaxChars(dx, m_strFax, CustomerFieldNamed(kPropFax).maxLength);
    DDX_Text(dx, IDC_PHONE, m_strPhone);
    DDV_MaxChars(dx, m_strPhone, CustomerFieldNamed(kPropPhone).maxLength);
    DDX_Check(dx, IDC_MAIL_LIST, m_nMailList);
}

void CContactInfoDlg::SaveToAgent()
{
    UpdateData(TRUE);
    // Trimming must follow UpdateData, which overwrites the members, and precede the batch. A
    // phone number of only spaces thus becomes empty, is stored so, and counts as blank in the
    // required check.
    TrimFields();
    CPropertyBatch batch;
    batch.Add(kPropPhone, m_strPhone);
    batch.Add(kPropFax, m_strFax);
    batch.Add(kPropEMail, m_strEMail);
    batch.Add(kPropComment, m_strComments);
    // On a first run LoadFromAgent leaves the box checked, so a user who does not touch it has Yes
    // stored.
    batch.Add(kPropMailList, m_nMailList ? kValueYes : kValueNo);
    m_record.Store(batch);
}

// The comments are not read back: each page object starts with an empty box.
void CContactInfoDlg::LoadFromAgent()
{
    // ValueAt below goes by position in this list: 0 is the phone and 3 the newsletter choice.
    // Reordering the names means changing the indexes too.
    CPropertyBatch batch{kPropPhone, kPropFax, kPropEMail, kPropMailList};
    m_record.Read(batch);
    m_strPhone = batch.ValueAt(0);
    m_strFax = batch.ValueAt(1);
    m_strEMail = batch.ValueAt(2);
    TrimFields();
    // Only an explicit "No" unchecks: a first run, with nothing stored, offers the newsletter.
    m_nMailList = batch.ValueAt(3) == kValueNo ? BST_UNCHECKED : BST_CHECKED;
}

BOOL CContactInfoDlg::ValidateRequired()
{
    return FirstBlankRequired() == 0;
}

int CContactInfoDlg::FirstBlankRequired() const
{
    // The page's typed fields; the newsletter choice is never blank.
    struct Typed {
        const char16_t* property;
        const std::u16string* value;
        int control;
    };
    const Typed typed[] = {
        {kPropPhone, &m_strPhone, IDC_PHONE},
        {kPropFax, &m_strFax, IDC_FAX},
        {kPropEMail, &m_strEMail, IDC_EMAIL},
        {kPropComment, &m_strComments, IDC_COMMENTS},
    };
    const auto find = [&typed](std::u16string_view name) {
        // Comparing with a string_view compares the text, not the pointers, so the name may come
        // from a different array than the property.
        return std::find_if(std::begin(typed), std::end(typed), [name](const Typed& t) { return t.property == name; });
    };
    const CustomerField* blank = FirstBlankRequiredField(CustomerPage::Contact, false, [&](std::u16string_view name) {
        // A required field missing from the typed table is reported as not blank. That is why the
        // lookup below can use find's result without checking for the end.
        const auto field = find(name);
        return field != std::end(typed) && field->value->empty();
    });
    return blank != nullptr ? find(blank->name)->control : 0;
}

void CContactInfoDlg::TrimFields()
{
    for (std::u16string* value : {&m_strComments, &m_strEMail, &m_strFax, &m_strPhone})
        *value = TrimWhiteSpace(*value);
}

void CContactInfoDlg::OnCommentsMaxText()
{
    Beep(2000, 50);
}

void CContactInfoDlg::OnNext()
{
    // The store step saves first and then returns the failure text of that same attempt.
    const auto store = [this] {
        SaveToAgent();
        return m_record.FailureText();
    };
    RunDataPageNext(*this, {store, [this] { return ValidateRequired(); }, [this] { return FirstBlankRequired(); },
                            [] { return CApplicationRegDlg().DoModal(); }, [this] { OnOK(); }, [this] { OnCancel(); }});
}

void CContactInfoDlg::OnBack()
{
    EndDialog(IDC_BACK);
}

void CContactInfoDlg::OnDestroy()
{
    // Runs however the window closes, so Back and cancelling also save what was typed. After Next
    // has stored the page, closing it stores the fields again.
    SaveToAgent();
    m_record.TellIfNotStoredOnClose();
}
