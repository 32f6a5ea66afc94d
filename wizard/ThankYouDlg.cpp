#include "wizard/ThankYouDlg.h"

#include "res/templates/Dialog142.h"

CThankYouDlg::CThankYouDlg(CDialog*) : CDialog(g_dialog142) {}
