#pragma once

#include "platform/ui/DialogTemplate.h"

// Template 102 (IDD_WELCOME): the Welcome page.
extern const DialogTemplate g_dialog102;
