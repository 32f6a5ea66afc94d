#pragma once

#include "platform/ui/Dialog.h"
#include "transmit/TransmitMechanism.h"

#include <initializer_list>
#include <memory>
#include <string>

// Complete Registration: the last page. It offers the routes that are
// available when it opens (Internet, Dial, Print); a route that completes the
// registration ends the page with OK, one that fails says so and leaves the
// page open for another try, Back or Register Later.
class CCompleteRegDlg : public CDialog {
public:
    explicit CCompleteRegDlg(CDialog* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

    // A route succeeded: thank the user, then end the page with OK.
    virtual void CompleteRegistration();
    // A route failed: show `text`, or the message dialog's default text when null.
    virtual void ReportFailure(const char16_t* text);

private:
    void OnDial();
    void OnInternet();
    void OnPrint();
    void OnBack();
    void OnDestroy();

    // Makes the routes and offers those that are available.
    void OfferRoutes();
    // Enables the route's button and texts when it exists and is available.
    BOOL OfferRoute(CTransmitMechanism* pRoute, std::initializer_list<int> controls);

    CStatic m_printText;
    CStatic m_internetText;
    CStatic m_dialText;
    CStatic m_noteText;
    CStatic m_addressText;
    CButton m_dialButton;
    CButton m_internetButton;
    CButton m_printButton;
    std::u16string m_strAddress;
    std::u16string m_strNote;
    std::unique_ptr<CTransmitMechanism> m_pPrintRoute;
    std::unique_ptr<CTransmitMechanism> m_pInternetRoute;
    std::unique_ptr<CTransmitMechanism> m_pDialRoute;
};
