#pragma once

#include "platform/ui/DialogTemplate.h"

// Template 140 (IDD_PRINT_CANCEL): the print job's cancel window.
extern const DialogTemplate g_dialog140;
