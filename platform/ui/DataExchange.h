#pragma once

#include "platform/base/Types.h"
#include "platform/ui/Controls.h"

#include <string>

class CDialog;

// One pass of data exchange (CDialog::DoDataExchange). A refused value fails the
// pass, and the remaining validations of that pass do nothing; the remaining
// values are still read, so that a value refused in one field never costs the
// user what was typed in the others.
class CDataExchange {
public:
    CDataExchange(CDialog& dialog, BOOL bSaveAndValidate) : m_pDlgWnd(&dialog), m_bSaveAndValidate(bSaveAndValidate) {}

    // The control that the next validation refers to.
    CWnd PrepareCtrl(int nId);
    // Refuses the pass and puts the focus on the last prepared control.
    void Fail();
    bool Failed() const { return m_bFailed; }

    CDialog* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    int m_idLastControl = 0;

private:
    bool m_bFailed = false;
};

// Binds a control wrapper member to the control with that id (both directions).
template <class Control>
void DDX_Control(CDataExchange& dx, int nId, Control& control)
{
    control = Control(dx.PrepareCtrl(nId));
}

// Window text of an edit, label or combo box.
void DDX_Text(CDataExchange& dx, int nId, std::u16string& value);
// Check box state: BST_UNCHECKED or BST_CHECKED.
void DDX_Check(CDataExchange& dx, int nId, int& value);
// Combo box by text. Towards the control: selects the first entry that begins with
// the value, ignoring case (an empty value selects nothing); a box with an edit field
// shows the value when no entry matches. From the control: the edit field's text,
// or the selected entry's text (empty when none).
void DDX_CBString(CDataExchange& dx, int nId, std::u16string& value);

// Towards the control: limits typing in the last exchanged edit or combo box to
// nChars. From the control: a longer value shows the framework's message
// "Enter no more than nChars characters." and refuses the pass.
void DDV_MaxChars(CDataExchange& dx, const std::u16string& value, int nChars);
