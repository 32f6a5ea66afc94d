#pragma once

#include "platform/ui/DialogTemplate.h"

// Template 148 (IDD_MESSAGE): the message dialog.
extern const DialogTemplate g_dialog148;
