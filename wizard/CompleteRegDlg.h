#pragma once

#include "platform/ui/Dialog.h"
#include "wizard/CompletionRoutes.h"

#include <memory>
#include <string>
#include <vector>

// Complete Registration: the last page. It offers the routes of the list
// (wizard/CompletionRoutes.h) that are available when it opens; a route that
// completes the registration ends the page with OK, one that fails says so and
// leaves the page open for another try, Back or Register Later.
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
    void OnSend(size_t nRoute);
    void OnBack();
    void OnDestroy();

    // Makes the routes and offers those that are available.
    void OfferRoutes();

    std::u16string m_strAddress;
    std::u16string m_strNote;
    // The list as it was when the page was made, and the route made from each
    // entry (null until the page opens, or when making it failed).
    std::vector<CompletionRoute> m_routeList;
    std::vector<std::unique_ptr<CTransmitMechanism>> m_routes;
};
