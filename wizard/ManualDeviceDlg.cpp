/*
 * Asks for a device's product, model, serial number and purchase date, and keeps OK disabled until
 * all are given and the date is accepted. The change handlers copy a control's text into its
 * string and lead to UpdateOkButton, which judges the strings and the date lists. RunModal holds
 * the caller's two destinations while the dialog runs, and OnOK writes them just before closing.
 * Product names and example models come from parallel string resources, joined by an index kept as
 * item data.
 */
#include "wizard/ManualDeviceDlg.h"

#include "data/PropertyNames.h"
#include "data/RegPropertyList.h"
#include "platform/text/Text.h"
#include "platform/ui/DataExchange.h"
#include "print/StringTokenizer.h"
#include "res/Resource.h"
#include "res/StringTable.h"
#include "res/templates/ManualDeviceTemplate.h"
#include "wizard/PropertyLists.h"

#include <new>

namespace {

constexpr int kYearsOffered = 5;
constexpr UINT kTypedProductLimit = 19;

// The selected entry's text, or nothing when the list has no selection.
bool SelectedText(const CComboBox& list, std::u16string& text)
{
    const int index = list.GetCurSel();
    if (index == CB_ERR)
        return false;
    text = list.GetLBText(index);
    return true;
}

}  // namespace

CManualDeviceDlg::CManualDeviceDlg(CDialog*) : CDialog(g_dialog146)
{
    Bind(Notify::Changed, IDC_MODEL, &CManualDeviceDlg::OnModelChange);
    Bind(Notify::Changed, IDC_SERIAL, &CManualDeviceDlg::OnSerialChange);
    Bind(Notify::Changed, IDC_PRODUCT, &CManualDeviceDlg::OnProductEditChange);
    Bind(Notify::SelChange, IDC_DAY, &CManualDeviceDlg::OnDaySelChange);
    Bind(Notify::SelChange, IDC_MONTH, &CManualDeviceDlg::OnMonthSelChange);
    Bind(Notify::SelChange, IDC_YEAR, &CManualDeviceDlg::OnYearSelChange);
    Bind(Notify::SelChange, IDC_PRODUCT, &CManualDeviceDlg::OnProductSelChange);
}

int CManualDeviceDlg::RunModal(std::u16string* pSerial, CRegPropertyList** ppList)
{
    // OK writes through both: a caller without either gets nothing to fill in.
    if (pSerial == nullptr || ppList == nullptr)
        return IDCANCEL;
    m_pSerial = pSerial;
    m_ppList = ppList;
    const int result = DoModal();
    // The destinations belong to the caller, so the pointers are dropped as soon as the run is
    // over.
    m_pSerial = nullptr;
    m_ppList = nullptr;
    return result;
}

void CManualDeviceDlg::DoDataExchange(CDataExchange& dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_EXAMPLE_MODEL, m_stcExample);
    DDX_Control(dx, IDC_YEAR, m_cboYear);
    DDX_Control(dx, IDOK, m_btnOK);
    DDX_Control(dx, IDC_SERIAL, m_edtSerial);
    DDX_Control(dx, IDC_MODEL, m_edtModel);
    DDX_Control(dx, IDC_PRODUCT, m_cboProduct);
    DDX_Control(dx, IDC_MONTH, m_cboMonth);
    DDX_Control(dx, IDC_DAY, m_cboDay);
    DDX_CBString(dx, IDC_DAY, m_strDay);
    // Each length check must directly follow the exchange of its own control, since a refusal is
    // reported against the control exchanged last.
    DDV_MaxChars(dx, m_strDay, 2);
    DDX_Text(dx, IDC_MODEL, m_strModel);
    DDV_MaxChars(dx, m_strModel, 19);
    DDX_CBString(dx, IDC_MONTH, m_strMonth);
    DDV_MaxChars(dx, m_strMonth, 12);
    DDX_CBString(dx, IDC_PRODUCT, m_strProduct);
    DDV_MaxChars(dx, m_strProduct, 35);
    DDX_Text(dx, IDC_SERIAL, m_strSerial);
    DDV_MaxChars(dx, m_strSerial, 19);
    DDX_CBString(dx, IDC_YEAR, m_strYear);
    DDV_MaxChars(dx, m_strYear, 4);
}

BOOL CManualDeviceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Limits typing only; a longer name chosen from the list still passes, as the exchange accepts
    // up to 35 characters.
    m_cboProduct.LimitText(kTypedProductLimit);
    FillProductList();
    InitDateLists();
    return TRUE;
}

void CManualDeviceDlg::FillProductList()
{
    FillProductsFrom(LoadResourceString(IDS_PRODUCT_NAMES), LoadResourceString(IDS_PRODUCT_EXAMPLES));
}

void CManualDeviceDlg::FillProductsFrom(const std::u16string& products, const std::u16string& examples)
{
    CStringTokenizer productTokens(products.c_str(), u",");
    CStringTokenizer exampleTokens(examples.c_str(), u",");
    const char16_t* product = productTokens.NextToken();
    const char16_t* example = exampleTokens.NextToken();
    for (std::size_t k = 0; product != nullptr; ++k) {
        m_cboProduct.AddString(product);
        // The product's place in the resource list is stored with its row, so its example is found
        // whatever row the box gave it.
        m_cboProduct.SetItemData(m_cboProduct.FindString(-1, product), static_cast<std::intptr_t>(k));
        // Products past the table's end are offered without an example.
        if (k < m_strExamples.size())
            m_strExamples[k] = FromText(example);
        product = productTokens.NextToken();
        example = exampleTokens.NextToken();
    }
}

void CManualDeviceDlg::InitDateLists()
{
    m_today = Today();
    // With 2000 as the current year this adds 1996 to 2000, which puts the current year at row 4.
    for (int year = m_today.year - (kYearsOffered - 1); year <= m_today.year; ++year)
        m_cboYear.AddString(FormatDecimal(year));
    m_cboYear.SetCurSel(kYearsOffered - 1);
    // Setting a selection from code sends no change notification, so the handlers are called by
    // hand to fill the strings and update OK.
    OnYearSelChange();
    m_cboMonth.SetCurSel(m_today.month - 1);
    OnMonthSelChange();
    m_cboDay.SetCurSel(m_today.day - 1);
    OnDaySelChange();
}

BOOL CManualDeviceDlg::IsDateValid()
{
    const int yearIndex = m_cboYear.GetCurSel();
    const int monthIndex = m_cboMonth.GetCurSel();
    const int dayIndex = m_cboDay.GetCurSel();
    if (yearIndex == CB_ERR || monthIndex == CB_ERR || dayIndex == CB_ERR)
        return FALSE;
    // Turns rows back into numbers, the reverse of InitDateLists: if the current year is 2000, row
    // 3 is 1996 + 3 = 1999. The three lists are chosen separately, so a combination such as 30
    // February can reach IsPurchaseDate.
    const int year = m_today.year - (kYearsOffered - 1) + yearIndex;
    const int month = monthIndex + 1;
    const int day = dayIndex + 1;
    return IsPurchaseDate({year, month, day}, m_today) ? TRUE : FALSE;
}

void CManualDeviceDlg::UpdateOkButton()
{
    // Trims the strings and leaves the controls alone, so typing is not disturbed while an entry
    // of spaces still counts as empty.
    m_strSerial = TrimWhiteSpace(m_strSerial);
    m_strModel = TrimWhiteSpace(m_strModel);
    m_strProduct = TrimWhiteSpace(m_strProduct);
    const bool bComplete = !m_strSerial.empty() && !m_strProduct.empty() && !m_strModel.empty() && IsDateValid();
    m_btnOK.EnableWindow(bComplete ? TRUE : FALSE);
}

// Model and serial number belong to the previous product, so both are cleared in string and
// control. The example is then looked up from the row whose text matches the product; typed text
// without such a row shows the bare label, disabled.
void CManualDeviceDlg::OnProductChanged()
{
    const std::u16string label = LoadResourceString(IDS_EXAMPLE_MODEL_LABEL);
    m_strSerial.clear();
    m_edtSerial.SetWindowText(u"");
    m_strModel.clear();
    m_edtModel.SetWindowText(u"");

    const std::u16string* example = nullptr;
    const int entry = m_cboProduct.FindStringExact(-1, m_strProduct);
    if (entry != CB_ERR) {
        const std::intptr_t k = m_cboProduct.GetItemData(entry);
        // The table holds 50 examples, so a 51st product, with k = 50, fails this test and gets
        // none.
        if (k >= 0 && static_cast<std::size_t>(k) < m_strExamples.size())
            example = &m_strExamples[static_cast<std::size_t>(k)];
    }
    m_stcExample.SetWindowText(example ? label + *example : label);
    m_stcExample.EnableWindow(example && !example->empty() ? TRUE : FALSE);
    UpdateOkButton();
}

void CManualDeviceDlg::OnModelChange()
{
    m_strModel = m_edtModel.GetWindowText();
    UpdateOkButton();
}

void CManualDeviceDlg::OnSerialChange()
{
    m_strSerial = m_edtSerial.GetWindowText();
    UpdateOkButton();
}

void CManualDeviceDlg::OnProductEditChange()
{
    m_strProduct = m_cboProduct.GetWindowText();
    OnProductChanged();
}

void CManualDeviceDlg::OnProductSelChange()
{
    std::u16string text;
    // Choosing the same product again keeps the model and serial number. The text is taken from
    // the selected row because the edit part may not show the new choice yet during this
    // notification.
    if (!SelectedText(m_cboProduct, text) || text == m_strProduct)
        return;
    m_strProduct = text;
    OnProductChanged();
}

void CManualDeviceDlg::OnDaySelChange()
{
    // Without a selection the previous text stays and OK is not judged again.
    if (SelectedText(m_cboDay, m_strDay))
        UpdateOkButton();
}

void CManualDeviceDlg::OnMonthSelChange()
{
    if (SelectedText(m_cboMonth, m_strMonth))
        UpdateOkButton();
}

void CManualDeviceDlg::OnYearSelChange()
{
    if (SelectedText(m_cboYear, m_strYear))
        UpdateOkButton();
}

// Builds the result from the trimmed strings before UpdateData reads the controls again. The month
// number comes from the row and not from the text: row 2 gives 2 + 1, written as "03".
void CManualDeviceDlg::OnOK()
{
    // "03/07/2000": month number, day and year as the lists show them.
    const std::u16string purchaseDate =
        FormatDecimal(m_cboMonth.GetCurSel() + 1, 2) + u"/" + m_strDay + u"/" + m_strYear;
    // If this allocation fails, the dialog still ends with IDOK and the caller receives a null
    // list.
    PropertyListPtr list(new (std::nothrow) CRegPropertyList);
    if (list) {
        list->Insert(new (std::nothrow) CRegProperty(kPropMake, m_strProduct));
        list->Insert(new (std::nothrow) CRegProperty(kPropModel, m_strModel));
        list->Insert(new (std::nothrow) CRegProperty(kPropPurchaseDate, purchaseDate));
    }
    // Copied now because UpdateData(TRUE) puts the control's untrimmed text back into m_strSerial.
    const std::u16string serial = m_strSerial;
    // A value the exchange refuses keeps the dialog open and hands nothing back,
    // so a second OK never leaves a first list behind.
    if (!UpdateData(TRUE))
        return;
    // Ownership passes to the caller here; on the early return above, the list is freed with this
    // function.
    if (m_ppList != nullptr)
        *m_ppList = list.release();
    if (m_pSerial != nullptr)
        *m_pSerial = serial;
    EndDialog(IDOK);
}
