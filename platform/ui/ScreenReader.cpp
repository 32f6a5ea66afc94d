/*
 * Reads dialogs and controls back through Qt's accessibility interfaces. A query finds the widget,
 * from the dialog's window or the control's slot, asks Qt for its accessible interface, and ViewOf
 * copies the state, texts and label links into a plain struct. Where there is no widget or
 * interface the result is empty, so a caller cannot tell that case from a control with nothing to
 * report by the texts alone.
 */
#include "platform/ui/ScreenReader.h"

#include "platform/ui/ControlSlot.h"
#include "platform/ui/DialogWindow.h"
#include "platform/ui/QtText.h"

#include <QAccessible>

namespace ui {

namespace {

AccessibleView ViewOf(QAccessibleInterface* accessible)
{
    if (!accessible || !accessible->isValid())
        return {};
    const QAccessible::State state = accessible->state();
    AccessibleView view;
    view.name = detail::FromQString(accessible->text(QAccessible::Name));
    view.description = detail::FromQString(accessible->text(QAccessible::Description));
    view.value = detail::FromQString(accessible->text(QAccessible::Value));
    view.enabled = !state.disabled;
    view.checkable = state.checkable;
    view.checked = state.checked;
    // Controls without a text interface leave view.text empty.
    if (QAccessibleTextInterface* text = accessible->textInterface())
        view.text = detail::FromQString(text->text(0, text->characterCount()));
    const auto labels = accessible->relations(QAccessible::Label);
    if (!labels.isEmpty()) {
        // Just the first label is followed. Its own links are then searched for this control,
        // because the two directions are reported separately and one may be present without the
        // other.
        QAccessibleInterface* label = labels.first().first;
        view.labelledBy = detail::FromQString(label->text(QAccessible::Name));
        // Matched by the underlying object, so the check does not depend on both sides handing out
        // the same interface pointer.
        for (const auto& labelled : label->relations(QAccessible::Labelled))
            view.labelLinksBack = view.labelLinksBack || labelled.first->object() == accessible->object();
    }
    return view;
}

QWidget* WidgetOf(const CWnd& control)
{
    return control.Slot() ? control.Slot()->widget.data() : nullptr;
}

}  // namespace

AccessibleView AccessibleViewOf(const CDialog& dialog)
{
    QWidget* window = dialog.Window();
    return window ? ViewOf(QAccessible::queryAccessibleInterface(window)) : AccessibleView{};
}

AccessibleView AccessibleViewOf(const CWnd& control)
{
    QWidget* widget = WidgetOf(control);
    return widget ? ViewOf(QAccessible::queryAccessibleInterface(widget)) : AccessibleView{};
}

std::vector<AccessibleView> AccessibleEntriesOf(const CWnd& checkList)
{
    std::vector<AccessibleView> entries;
    QWidget* widget = WidgetOf(checkList);
    QAccessibleInterface* list = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    // A null list ends the loop before its first pass, which leaves the result empty.
    for (int i = 0; list && i < list->childCount(); ++i)
        entries.push_back(ViewOf(list->child(i)));
    return entries;
}

std::u16string TextReadByAttributeRuns(const CWnd& control)
{
    QWidget* widget = WidgetOf(control);
    QAccessibleInterface* accessible = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    QAccessibleTextInterface* text = accessible ? accessible->textInterface() : nullptr;
    if (!text)
        return {};
    QString read;
    for (int offset = 0; offset < text->characterCount();) {
        int start = 0;
        int end = 0;
        text->attributes(offset, &start, &end);
        // Without this stop a run that ends at or before the offset would keep the loop going
        // forever.
        if (end <= offset)
            break;
        // Reads from the offset, not from the run's start, so a run that begins earlier repeats
        // nothing. Runs ending at 5 and 9 give characters 0 to 4, then 5 to 8.
        read += text->text(offset, end);
        offset = end;
    }
    return detail::FromQString(read);
}

}  // namespace ui
