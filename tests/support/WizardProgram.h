#pragma once

#include "app/RegMainApp.h"
#include "platform/ui/Dialog.h"

#include <cstdlib>

enum class WizardScreen { Offscreen, FromSession };

// Runs the real wizard with the command line, as a test's child program:
// every modal dialog goes to hook before it runs. Offscreen unless the test
// checks what the session's own platform does.
inline int RunWizard(int argc, char** argv, ModalHook hook, WizardScreen screen = WizardScreen::Offscreen)
{
    if (screen == WizardScreen::Offscreen)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    CRegMainApp app;
    SetModalTestHook(std::move(hook));
    return app.Run(argc, argv);
}
