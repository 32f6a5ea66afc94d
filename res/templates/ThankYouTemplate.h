#pragma once

#include "platform/ui/DialogTemplate.h"

// Template 142 (IDD_THANK_YOU): the thank-you dialog.
extern const DialogTemplate g_dialog142;
