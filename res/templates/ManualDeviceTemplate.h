#pragma once

#include "platform/ui/DialogTemplate.h"

// Template 146 (IDD_MANUAL_DEVICE): the manual device dialog.
extern const DialogTemplate g_dialog146;
