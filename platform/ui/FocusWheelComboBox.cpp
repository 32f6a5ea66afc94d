#include "platform/ui/FocusWheelComboBox.h"

#include "platform/ui/AccessibleControls.h"

#include <QAbstractItemView>
#include <QScreen>
#include <QWheelEvent>

#include <algorithm>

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

void FocusWheelComboBox::showPopup()
{
    if (m_droppedHeight <= 0) {
        QComboBox::showPopup();
        return;
    }
    // Qt sizes the list by its own rules: Fusion opens it over the box as tall as
    // its entries and the screen allow, ignoring maxVisibleItems; Windows shows ten
    // entries. The template's height rules instead: the list drops below the box
    // (above it where the screen ends), no taller than the template gives and its
    // entries need.
    setMaxVisibleItems(std::max(count(), 1));
    QComboBox::showPopup();
    QWidget* popup = view()->window();
    if (!popup || popup == window())
        return;
    const int frame = popup->height() - view()->viewport()->height();
    int needed = frame;
    for (int row = 0; row < count(); ++row)
        needed += view()->sizeHintForRow(row);
    QRect geometry = popup->geometry();
    geometry.setHeight(std::min({m_droppedHeight, needed, geometry.height()}));
    const QPoint below = mapToGlobal(QPoint(0, height()));
    geometry.moveTop(below.y());
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        if (geometry.bottom() > area.bottom() && mapToGlobal(QPoint(0, 0)).y() - geometry.height() >= area.top())
            geometry.moveBottom(mapToGlobal(QPoint(0, 0)).y() - 1);
    }
    popup->setGeometry(geometry);
    view()->scrollTo(view()->currentIndex(), QAbstractItemView::PositionAtCenter);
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
