/*
 * Maps two BOOL requests onto Qt window settings, the close button hint and the modality; a dialog
 * without a window is left alone.
 */
#include "platform/ui/WindowFrame.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/DialogWindow.h"

namespace ui {

void EnableCloseBox(CDialog& dialog, BOOL bEnable)
{
    if (QDialog* window = dialog.Window())
        window->setWindowFlag(Qt::WindowCloseButtonHint, bEnable != FALSE);
}

void BlockOtherWindows(CDialog& dialog, BOOL bBlock)
{
    if (QDialog* window = dialog.Window())
        window->setWindowModality(bBlock != FALSE ? Qt::ApplicationModal : Qt::NonModal);
}

}  // namespace ui
