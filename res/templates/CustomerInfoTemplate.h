#pragma once

#include "platform/ui/DialogTemplate.h"

// Template 129 (IDD_CUSTOMER_INFO): the Customer Information page.
extern const DialogTemplate g_dialog129;
