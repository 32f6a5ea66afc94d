/*
 * Declares the print-cancel dialog template so that callers share one definition.
 */
#pragma once

#include "platform/ui/DialogTemplate.h"

extern const DialogTemplate g_dialog140;
