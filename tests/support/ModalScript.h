#pragma once

#include "platform/ui/Dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

// Routes the modal test hook by template id for the lifetime of the object;
// each step acts on its dialog and ends it. Counts how often each id ran. A step
// that never ran fails the test, so that checks inside a step cannot pass
// unseen; a fixture's default for a dialog that not every test reaches goes
// into `optional`.
class ModalScript {
public:
    using Step = std::function<void(CDialog&)>;

    ModalScript()
    {
        SetModalTestHook([this](CDialog& dialog, unsigned id) {
            ++entered[id];
            const auto found = steps.find(id);
            if (found != steps.end())
                found->second(dialog);
        });
    }
    ~ModalScript()
    {
        SetModalTestHook({});
        for (const auto& [id, step] : steps) {
            const auto ran = entered.find(id);
            if ((ran == entered.end() || ran->second == 0) && !optional.contains(id))
                ADD_FAILURE() << "the scripted step for dialog " << id << " never ran";
        }
    }

    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    std::map<unsigned, Step> steps;
    std::map<unsigned, int> entered;
    std::set<unsigned> optional;
};

// Runs a new Dialog modally once for each way of ending it (the step for its
// template id); each run must end with that way's code.
template <class Dialog>
void ExpectEachWayEndsWith(unsigned templateId, const std::vector<std::pair<ModalScript::Step, int>>& ways)
{
    for (std::size_t i = 0; i < ways.size(); ++i) {
        Dialog dialog;
        ModalScript script;
        script.steps[templateId] = ways[i].first;
        EXPECT_EQ(dialog.DoModal(), ways[i].second) << "way " << i;
    }
}
