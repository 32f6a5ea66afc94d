// Builds: the same target's own headers and platform/'s are in reach.
#include "platform/ui/Dialog.h"
#include "wizard/AboutDlg.h"

int ProbeAllowed()
{
    return 1;
}
