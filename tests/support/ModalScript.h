#pragma once

#include "platform/ui/Dialog.h"

#include <functional>
#include <map>

// Routes the modal test hook by template id for the lifetime of the object;
// each step acts on its dialog and ends it. Counts how often each id ran.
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
    ~ModalScript() { SetModalTestHook({}); }

    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    std::map<unsigned, Step> steps;
    std::map<unsigned, int> entered;
};
