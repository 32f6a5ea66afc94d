/*
 * Fills in the manual device dialog through simulated user input, product first.
 */
#include "SelectionTestSupport.h"

#include "platform/ui/UserInput.h"
#include "res/Resource.h"

void EnterManualDevice(CDialog& dialog, std::u16string_view product, std::u16string_view model,
                       std::u16string_view serial)
{
    CComboBox products(dialog.GetDlgItem(IDC_PRODUCT));
    const int entry = products.FindStringExact(-1, product);
    // A failed ASSERT returns from this function only; the calling step carries on with model and
    // serial untouched.
    ASSERT_NE(entry, CB_ERR) << "no such product";
    products.ChooseByUser(entry);
    ui::TypeText(dialog.GetDlgItem(IDC_MODEL), model);
    ui::TypeText(dialog.GetDlgItem(IDC_SERIAL), serial);
}
