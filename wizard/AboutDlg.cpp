#include "wizard/AboutDlg.h"

#include "res/templates/Dialog100.h"

CAboutDlg::CAboutDlg(CDialog*) : CDialog(g_dialog100) {}
