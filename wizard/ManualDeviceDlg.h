#pragma once

#include "data/LocalDate.h"
#include "platform/ui/Dialog.h"

#include <array>
#include <string>

class CRegPropertyList;

// Manual Device Registration: product, model, serial number and purchase date of
// a device the agent does not know. Hands back the serial number and a new list
// with "make", "model" and "purchaseDate"; calls no agent operation itself.
class CManualDeviceDlg : public CDialog {
public:
    explicit CManualDeviceDlg(CDialog* pParent = nullptr);

    // Runs the dialog. On IDOK *ppList is a new list that the caller owns from then
    // on (possibly null when it could not be made) and *pSerial the serial number;
    // on IDCANCEL neither is touched. Without both destinations: IDCANCEL, nothing shown.
    virtual int RunModal(std::u16string* pSerial, CRegPropertyList** ppList);

protected:
    virtual void FillProductList();
    virtual void UpdateOkButton();
    virtual void OnProductChanged();
    virtual void InitDateLists();
    virtual BOOL IsDateValid();

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Fills the product box and the example table from two parallel comma-separated lists.
    void FillProductsFrom(const std::u16string& products, const std::u16string& examples);
    void DoDataExchange(CDataExchange& dx) override;

private:
    void OnModelChange();
    void OnSerialChange();
    void OnProductEditChange();
    void OnDaySelChange();
    void OnMonthSelChange();
    void OnYearSelChange();
    void OnProductSelChange();

    CStatic m_stcExample;
    CComboBox m_cboYear;
    CButton m_btnOK;
    CEdit m_edtSerial;
    CEdit m_edtModel;
    CComboBox m_cboProduct;
    CComboBox m_cboMonth;
    CComboBox m_cboDay;

    std::u16string m_strDay;
    std::u16string m_strModel;
    std::u16string m_strMonth;
    std::u16string m_strProduct;
    std::u16string m_strSerial;
    std::u16string m_strYear;

    CRegPropertyList** m_ppList = nullptr;
    std::u16string* m_pSerial = nullptr;

    // The example model number of each product, by its place in the product list.
    std::array<std::u16string, 50> m_strExamples;
    // The date the lists were filled on: the year list and the "no future date" rule count from it.
    LocalDate m_today;
};
