#pragma once

#include "platform/ui/DialogTemplate.h"

// Template 134 (IDD_COMPLETE_REG): the Complete Registration page.
extern const DialogTemplate g_dialog134;
