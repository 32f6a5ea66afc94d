#pragma once

#include "platform/ui/DialogTemplate.h"

// The cancel window of a running print job.
inline constexpr unsigned IDD_PRINT_CANCEL = 140;
inline constexpr int IDC_PRINT_CANCEL_TEXT = 1038;

extern const DialogTemplate g_dialog140;
