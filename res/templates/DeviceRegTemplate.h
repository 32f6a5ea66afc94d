#pragma once

#include "platform/ui/DialogTemplate.h"

// Template 135 (IDD_DEVICE_REG): the Device Registration page.
extern const DialogTemplate g_dialog135;
