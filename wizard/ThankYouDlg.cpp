/*
 * Passes its template to CDialog, which supplies all the behaviour.
 */
#include "wizard/ThankYouDlg.h"

#include "res/templates/ThankYouTemplate.h"

CThankYouDlg::CThankYouDlg(CDialog*) : CDialog(g_dialog142) {}
