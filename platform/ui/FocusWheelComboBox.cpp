#include "platform/ui/FocusWheelComboBox.h"

#include "platform/ui/AccessibleControls.h"

#include <QAbstractItemView>
#include <QWheelEvent>

namespace ui::detail {

FocusWheelComboBox::FocusWheelComboBox(QWidget* parent) : QComboBox(parent)
{
    setFocusPolicy(Qt::StrongFocus);  // the wheel does not take the focus either
    // A closed list changed by the keys or the wheel: the new entry is announced.
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (hasFocus() && !view()->isVisible())
            AnnounceCurrentEntry(this);
    });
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
