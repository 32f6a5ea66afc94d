#pragma once

#include "data/IRavIrezo.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Dialog.h"
#include "tests/support/ModalScript.h"
#include "tests/support/RecordingAgent.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

inline constexpr unsigned kCustomerPage = 129;
inline constexpr unsigned kContactPage = 132;
inline constexpr unsigned kApplicationPage = 130;
inline constexpr unsigned kMessage = 148;

inline constexpr int kNext = 1013;
inline constexpr int kBack = 1016;
inline constexpr int kRegisterLater = 2;

// Customer page controls.
inline constexpr int kFirstName = 1000;
inline constexpr int kLastName = 1001;
inline constexpr int kAddress2 = 1002;
inline constexpr int kCity = 1003;
inline constexpr int kProvince = 1004;
inline constexpr int kPostalCode = 1006;
inline constexpr int kTitle = 1007;
inline constexpr int kCompany = 1008;
inline constexpr int kAddress1 = 1009;
inline constexpr int kCountry = 1010;
inline constexpr int kState = 1023;
inline constexpr int kMiddleInitial = 1039;

// Contact page controls.
inline constexpr int kComments = 1001;
inline constexpr int kFax = 1005;
inline constexpr int kEMail = 1006;
inline constexpr int kPhone = 1011;
inline constexpr int kMailList = 1032;

inline constexpr char16_t kRequiredFieldsText[] =
    u"One or more required fields are blank.\nPlease supply all required information.\n\nThank You.";

// A recording agent behind g_pAgent, the modal script, and the beeps heard.
class PageTest : public ::testing::Test {
protected:
    PageTest()
    {
        g_pAgent = &agent;
        ui::SetBeepObserver([this](DWORD freq, DWORD ms) { beeps.emplace_back(freq, ms); });
        // Contact's next page goes straight back unless a test says otherwise.
        script.steps[kApplicationPage] = [](CDialog& page) { page.EndDialog(kBack); };
    }
    ~PageTest() override
    {
        ui::SetBeepObserver({});
        g_pAgent = nullptr;
    }

    // A complete United States customer.
    static CRecordingAgent::Record CompleteCustomer()
    {
        return {{u"firstName", u"Ann"},      {u"mi", u"B"},          {u"lastName", u"Carter"},
                {u"title", u"Dr."},          {u"company", u"Acme"},  {u"address1", u"1 Main St"},
                {u"address2", u"Suite 2"},   {u"city", u"Austin"},   {u"state", u"TX"},
                {u"province", u""},          {u"country", u"UNITED STATES OF AMERICA"},
                {u"postalCode", u"78701"}};
    }

    static void Set(CRecordingAgent::Record& record, std::u16string_view name, std::u16string value)
    {
        for (auto& [key, current] : record) {
            if (key == name) {
                current = std::move(value);
                return;
            }
        }
        record.emplace_back(name, std::move(value));
    }

    std::u16string Stored(std::u16string_view name) const { return CRecordingAgent::Value(agent.customer, name); }

    CRecordingAgent agent;
    ModalScript script;
    std::vector<std::pair<DWORD, DWORD>> beeps;
    std::vector<std::u16string> messages;  // texts of the message dialogs shown

    // Records a message dialog's text and presses its OK.
    void AcknowledgeMessages()
    {
        script.steps[kMessage] = [this](CDialog& dialog) {
            messages.push_back(dialog.GetDlgItemText(1038));
            CButton(dialog.GetDlgItem(1)).Click();
        };
    }
};
