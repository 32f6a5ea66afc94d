#pragma once

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

// The pages and controls that the end-to-end drivers work on, beyond those
// res/Resource.h names.
inline constexpr unsigned kCustomerPage = 129;
inline constexpr unsigned kContactPage = 132;
inline constexpr int kLastName = 1001;
inline constexpr int kCompany = 1008;
inline constexpr int kComments = 1001;
inline constexpr int kFax = 1005;
inline constexpr int kEMail = 1006;
inline constexpr int kPhone = 1011;

inline void Click(const CDialog& dialog, int id)
{
    CButton(dialog.GetDlgItem(id)).Click();
}
