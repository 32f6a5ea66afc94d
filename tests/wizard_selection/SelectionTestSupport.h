#pragma once

#include "data/IRavIrezo.h"
#include "data/LocalDate.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "tests/support/DialogInput.h"
#include "tests/support/ModalScript.h"
#include "tests/support/RecordingAgent.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// One entry of a check list as the user sees it.
struct ListEntry {
    std::u16string text;
    std::intptr_t data = 0;
    int check = BST_UNCHECKED;
    BOOL enabled = TRUE;
    bool operator==(const ListEntry&) const = default;
};

inline void PrintTo(const ListEntry& entry, std::ostream* out)
{
    *out << '{' << std::string(entry.text.begin(), entry.text.end()) << ", data " << entry.data
         << (entry.check == BST_CHECKED ? ", checked" : ", unchecked") << (entry.enabled ? "" : ", disabled") << '}';
}

inline std::vector<ListEntry> Entries(const CCheckListBox& list)
{
    std::vector<ListEntry> entries;
    for (int i = 0; i < list.GetCount(); ++i)
        entries.push_back({list.GetText(i), list.GetItemData(i), list.GetCheck(i), list.IsEnabled(i)});
    return entries;
}

// Installs the recording agent as the application's agent and fixes today's date.
class WizardPageTest : public testing::Test {
protected:
    WizardPageTest()
    {
        g_pAgent = &agent;
        SetTodaySource([] { return LocalDate{2024, 3, 15}; });
    }
    ~WizardPageTest() override
    {
        g_pAgent = nullptr;
        SetTodaySource({});
    }

    // Runs a page; `act` works on it and ends it.
    template <class Page>
    int RunPage(unsigned templateId, const std::function<void(CDialog&)>& act)
    {
        script.steps[templateId] = act;
        Page page;
        return page.DoModal();
    }

    static CRecordingAgent::Record Application(const char16_t* id, const char16_t* major, const char16_t* minor,
                                               const char16_t* registered)
    {
        return {{u"ID", id}, {u"majorRev", major}, {u"minorRev", minor}, {u"registered", registered}};
    }
    static CRecordingAgent::Record Device(const char16_t* make, const char16_t* model, const char16_t* id,
                                          const char16_t* registered)
    {
        return {{u"make", make}, {u"model", model}, {u"ID", id}, {u"registered", registered}};
    }

    CRecordingAgent agent;
    ModalScript script;
};

// In the Manual device dialog: chooses a product from the list, then types model and serial.
void EnterManualDevice(CDialog& dialog, std::u16string_view product, std::u16string_view model,
                       std::u16string_view serial);
