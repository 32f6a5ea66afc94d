/*
 * Builds the dialog from its template; the parent argument is ignored.
 */
#include "wizard/AboutDlg.h"

#include "res/templates/AboutTemplate.h"

CAboutDlg::CAboutDlg(CDialog*) : CDialog(g_dialog100) {}
