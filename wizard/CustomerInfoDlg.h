#pragma once

#include "platform/ui/Dialog.h"
#include "wizard/CustomerRecordAccess.h"

#include <string>
#include <string_view>

// The wizard's second page (template 129): the customer's name and postal
// address, twelve properties of the agent's customer record. The country
// decides the region field: the state list for the United States and Canada,
// the free province field elsewhere.
class CCustomerInfoDlg : public CDialog {
public:
    explicit CCustomerInfoDlg(CDialog* pParent = nullptr);

protected:
    // The page's own operations, in this order.
    virtual void UpdateStateProvince(BOOL bClear);
    virtual void SaveToAgent();
    virtual void LoadFromAgent();
    virtual BOOL ValidateRequired();
    virtual void TrimFields();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    struct Field;
    static const Field kFields[];

    void OnNext();
    void OnBack();
    void OnCountrySelChange();
    void OnDestroy();
    BOOL IsStateCountry() const;
    // The first required field (in focus order) whose value is blank, or 0.
    int FirstBlankRequired() const;
    // The row, and the value, of a customer property; the property must be one of the page's.
    static const Field& FieldOf(std::u16string_view property);
    std::u16string& ValueOf(std::u16string_view property);

    std::u16string m_strAddress1;
    std::u16string m_strAddress2;
    std::u16string m_strCity;
    std::u16string m_strCompany;
    std::u16string m_strFirstName;
    std::u16string m_strLastName;
    std::u16string m_strProvince;
    std::u16string m_strTitle;
    std::u16string m_strPostalCode;
    std::u16string m_strCountry;
    std::u16string m_strState;
    std::u16string m_strMiddleInitial;

    std::u16string m_strUnitedStates;
    std::u16string m_strCanada;

    CCustomerRecordAccess m_record;

    CEdit m_province;
    CComboBox m_state;
    CComboBox m_country;
};
