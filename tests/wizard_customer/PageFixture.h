#pragma once

#include "data/IRavIrezo.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Dialog.h"
#include "res/Resource.h"
#include "tests/support/DialogInput.h"
#include "tests/support/ModalScript.h"
#include "tests/support/RecordingAgent.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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
        script.steps[IDD_APPLICATION_REG] = [](CDialog& page) { page.EndDialog(IDC_BACK); };
        script.optional.insert(IDD_APPLICATION_REG);
    }
    ~PageTest() override
    {
        ui::SetBeepObserver({});
        g_pAgent = nullptr;
    }

    // Runs a page modally: the script's steps act on it and end it.
    template <class Page>
    static int RunPage()
    {
        Page page;
        return page.DoModal();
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
        script.steps[IDD_MESSAGE] = [this](CDialog& dialog) {
            messages.push_back(dialog.GetDlgItemText(IDC_MESSAGE_TEXT));
            Click(dialog, IDOK);
        };
        script.optional.insert(IDD_MESSAGE);
    }
};
