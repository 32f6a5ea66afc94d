#pragma once

#include "platform/ui/DialogTemplate.h"

// Template 100 (IDD_ABOUTBOX): the About box.
extern const DialogTemplate g_dialog100;
