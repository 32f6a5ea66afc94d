#pragma once

#include "platform/ui/DialogTemplate.h"

// Template 132 (IDD_CONTACT_INFO): the Customer Contact Information page.
extern const DialogTemplate g_dialog132;
