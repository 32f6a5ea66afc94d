#pragma once

#include "platform/ui/Application.h"
#include "transmit/ConnectionProbe.h"

// The application object: InitInstance runs the whole life of the wizard.
class CRegMainApp : public CWinApp {
public:
    CRegMainApp();

    // Starts the connection probe, creates the agent, hands it the command line,
    // runs the Welcome page (or message 121), releases everything. Returns FALSE:
    // no event loop follows, and nothing waits for the probe.
    BOOL InitInstance() override;
    // The exit status: 0 when every switch was stored (or none was given), 1
    // when the agent refused one, 2 when a value before the first switch kept
    // them all back, 3 when the agent could not be created, 4 when the wizard
    // could not open its window (5, a display lost
    // later, is the platform layer's own).
    int ExitInstance() override;

    // The probe's record, null before the first InitInstance; it lives until the process ends.
    static const ProbeContext* GetProbeContext();

private:
    int m_nExitCode = 0;
};
