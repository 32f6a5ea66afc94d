#pragma once

#include "platform/ui/DialogTemplate.h"

// Template 130 (IDD_APPLICATION_REG): the Application Registration page.
extern const DialogTemplate g_dialog130;
