#include "platform/ui/FocusWheelComboBox.h"

#include <QWheelEvent>

namespace ui::detail {

FocusWheelComboBox::FocusWheelComboBox(QWidget* parent) : QComboBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);  // the wheel does not take the focus either
}

void FocusWheelComboBox::wheelEvent(QWheelEvent* event)
{
    // The focus within its window, as CWnd::HasFocus has it: the window need not be active.
    if (window()->focusWidget() != this) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

}  // namespace ui::detail
