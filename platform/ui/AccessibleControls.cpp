/*
 * Supplies accessible interfaces for limited line edits, drop-down boxes and the check lists of
 * dialogs, and sends the focus, check and refusal events that screen readers act on.
 * CreateAccessible, once installed as a Qt factory, picks the interface by the object's class.
 * Entries and refusal notices have no widget, so their interfaces are registered by id and reach
 * their owner through a guarded pointer. Focus events name an entry by its child index, which the
 * owner's interface resolves through child(), so sender and interface must number children alike.
 * The functions that send events return early while accessibility is inactive.
 */
#include "platform/ui/AccessibleControls.h"

#include "platform/i18n/UserText.h"
#include "platform/ui/DialogWindow.h"
#include "platform/ui/EditWidgets.h"
#include "platform/ui/FocusWheelComboBox.h"
#include "platform/ui/QtText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPersistentModelIndex>
#include <QPointer>

#include <algorithm>
#include <utility>
#include <vector>

namespace ui::detail {

namespace {

// The text interface of a text that is read whole: the caret and selection are
// the derived class's; attribute runs span the whole text. Qt 6.4 reports a run
// of length zero at every offset, and Orca splits the text it reads by those runs,
// so it dropped the last character of a field ("Ad" for "Ada") and a field of one
// character entirely.
class WholeTextInterface : public QAccessibleTextInterface {
public:
    // Read anew for each query and never cached, so offsets refer to the text as it is now.
    virtual QString WholeText() const = 0;

    // Offsets outside the text are clamped rather than refused, and a negative end means the end
    // of the text. With "Ada", text(1, -1) gives "da", text(0, 9) gives "Ada", and text(2, 1)
    // gives an empty string because the end is raised to the start.
    QString text(int startOffset, int endOffset) const override
    {
        const QString whole = WholeText();
        startOffset = std::clamp(startOffset, 0, static_cast<int>(whole.size()));
        endOffset = endOffset < 0 ? static_cast<int>(whole.size())
                                  : std::clamp(endOffset, startOffset, static_cast<int>(whole.size()));
        return whole.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(WholeText().size()); }
    // Whatever offset is asked about, the answer is one run from 0 to the character count, with no
    // attributes to report. "Ada" gives the run 0 to 3.
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return QString();
    }
};

// A single-line edit: Qt's own interface, but for the attribute runs; and an
// assistive tool's insertion obeys the edit's limit as typing does.
class LineEditAccessible : public QAccessibleWidget,
                           public WholeTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit LineEditAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    // The value comes from WholeText(), so it matches what the text interface serves.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return WholeText();
        // The edit field inside a combo box often has no name of its own; it then answers with the
        // name of the box around it.
        if (t == QAccessible::Name && Edit()->accessibleName().isEmpty()) {
            if (auto* combo = qobject_cast<QComboBox*>(Edit()->parentWidget()))
                return combo->accessibleName();
        }
        return QAccessibleWidget::text(t);
    }
    // A new value goes through ReplaceWhole, so read-only fields and the length limit hold here as
    // well.
    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t == QAccessible::Value)
            ReplaceWhole(text);
        else
            QAccessibleWidget::setText(t, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !Edit()->isReadOnly();
        state.readOnly = Edit()->isReadOnly();
        state.selectableText = true;
        // Every echo mode but the normal one counts as a password field, including those that show
        // nothing or show text only while it is edited.
        state.passwordEdit = Edit()->echoMode() != QLineEdit::Normal;
        return state;
    }

    // The result is a void pointer, and each base class sits at its own address within this
    // object, so the cast to the exact interface type must come before the conversion.
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // The displayed text, not the stored one: a field in password mode yields its mask characters
    // here. The editing methods below start from text() instead, so that they change the real
    // content.
    QString WholeText() const override { return Edit()->displayText(); }
    using WholeTextInterface::text;

    // Both offsets are set to 0 first, so a caller gets an empty range when there is no selection
    // or the index is not 0.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex != 0 || !Edit()->hasSelectedText())
            return;
        *startOffset = Edit()->selectionStart();
        *endOffset = Edit()->selectionEnd();
    }
    int selectionCount() const override { return Edit()->hasSelectedText() ? 1 : 0; }
    // A line edit holds a single selection, so adding one replaces the selection there was.
    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }
    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            Edit()->deselect();
    }
    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        // The interface gives start and end, the edit wants start and length: 2 to 5 becomes start
        // 2, length 3.
        if (selectionIndex == 0)
            Edit()->setSelection(startOffset, endOffset - startOffset);
    }
    int cursorPosition() const override { return Edit()->cursorPosition(); }
    void setCursorPosition(int position) override { Edit()->setCursorPosition(position); }

    // The edit tells where its caret is; a character's place is measured from there.
    QRect characterRect(int offset) const override
    {
        const QString shown = WholeText();
        if (offset < 0 || offset >= shown.size())
            return {};
        const QFontMetrics metrics(Edit()->font());
        const QRect caret = Edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // Measuring from the caret's place keeps the result right when a long text is scrolled
        // within the field. With the caret at offset 3 and x 30, and characters 8 wide, offset 1
        // lies at 30 + 8 - 24 = 14.
        const int x = caret.x() + metrics.horizontalAdvance(shown.left(offset)) -
                      metrics.horizontalAdvance(shown.left(Edit()->cursorPosition()));
        const QRect local(x, caret.y(), metrics.horizontalAdvance(shown.at(offset)), caret.height());
        return QRect(Edit()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return Edit()->cursorPositionAt(Edit()->mapFromGlobal(point));
    }
    // The edit scrolls to keep its caret in view, so moving the caret to the end of the range
    // brings that place into sight.
    void scrollToSubstring(int, int endIndex) override { Edit()->setCursorPosition(endIndex); }

    // The three editing methods build the complete new text and hand it to ReplaceWhole, which
    // alone decides whether it is taken. Deleting 1 to 2 from "Ada" removes one character and
    // proposes "Aa".
    void deleteText(int startOffset, int endOffset) override
    {
        ReplaceWhole(Edit()->text().remove(startOffset, endOffset - startOffset));
    }
    void insertText(int offset, const QString& text) override { ReplaceWhole(Edit()->text().insert(offset, text)); }
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        ReplaceWhole(Edit()->text().replace(startOffset, endOffset - startOffset, text));
    }

private:
    QLineEdit* Edit() const { return static_cast<QLineEdit*>(widget()); }

    // The one way by which an assistive tool's edits reach the field. A change is taken whole or
    // refused whole, never cut to fit.
    void ReplaceWhole(const QString& text)
    {
        // setText() on a QLineEdit works on a read-only field too, so the check has to be made
        // here.
        if (Edit()->isReadOnly())
            return;
        auto* limited = qobject_cast<LimitedLineEdit*>(Edit());
        // A text over the limit is refused only if it also grows, so that a field already too long
        // can still be shortened. With a limit of 5 and 7 characters present, a deletion that
        // leaves 6 passes, while an insertion that makes 8 calls onFull and changes nothing.
        if (limited && text.size() > static_cast<qsizetype>(limited->Limit()) && text.size() > Edit()->text().size()) {
            if (limited->onFull)
                limited->onFull();
            return;
        }
        Edit()->setText(text);
    }
};

// An accessible part of a widget that has no widget of its own: a leaf whose
// window and parent are its owner's.
template <class Owner>
class WidgetlessAccessible : public QAccessibleInterface {
public:
    // The owner is held by a guarded pointer, because an assistive tool may still hold the id of
    // an entry after the widget is gone. Methods that use the owner must check it first.
    explicit WidgetlessAccessible(Owner* owner) : m_owner(owner) {}

    // With no object behind it, Qt cannot find this interface through a widget; it has to be
    // registered and is known by its id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_owner ? m_owner->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_owner.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    QPointer<Owner> m_owner;
};

// One entry of a drop-down list, as the list's current entry is announced when
// it changes: a list item without a widget of its own.
class ComboEntryAccessible : public WidgetlessAccessible<QComboBox> {
public:
    ComboEntryAccessible(QComboBox* combo, int row) : WidgetlessAccessible(combo), m_row(row) {}

    // Entries are matched by row number alone, so a box filled anew keeps them; their text is read
    // from the box at each query and is therefore current.
    bool IsFor(int row) const { return m_row == row; }

    // Turns false when the box is destroyed or shrinks to m_row entries or fewer; name and state
    // are then empty.
    bool isValid() const override { return m_owner && m_row < m_owner->count(); }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? m_owner->itemText(m_row) : QString();
    }
    QRect rect() const override
    {
        // The entry is announced while the list is closed, so it takes the place of the whole box
        // on the screen.
        return m_owner ? QRect(m_owner->mapToGlobal(QPoint(0, 0)), m_owner->size()) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        const bool current = m_owner->currentIndex() == m_row;
        state.selectable = true;
        state.selected = current;
        state.focusable = true;
        // The current entry is reported as focused while the box itself has the keyboard focus,
        // which agrees with the focus event that AnnounceCurrentEntry sends.
        state.focused = current && m_owner->hasFocus();
        state.disabled = !m_owner->isEnabled();
        return state;
    }

private:
    int m_row;
};

// Interfaces made for rows on demand, each kept (with the id the bus knows it
// by) while it stays at its row; a list filled anew gets new ones.
template <class Entry, class Owner>
class EntryInterfaces {
public:
    // Registered interfaces belong to Qt's accessibility cache and would outlive the owner's
    // interface; deleting them by id also frees them.
    ~EntryInterfaces()
    {
        for (QAccessible::Id id : m_ids) {
            if (id != 0)
                QAccessible::deleteAccessibleInterface(id);
        }
    }

    // Returns the interface for a row, making it at the first request, or null when the row is
    // outside 0 to count - 1. The caller does not own the result. An interface that no longer
    // belongs to its row is deleted and replaced under a new id: after a check list of 3 is
    // cleared and refilled, the old index of row 1 is invalid, IsFor(1) fails, and a new entry is
    // registered.
    Entry* At(Owner* owner, int row, int count)
    {
        if (row < 0 || row >= count)
            return nullptr;
        // Grows with the list and does not shrink; 0 marks a row for which no interface has been
        // made.
        if (m_ids.size() < static_cast<std::size_t>(count))
            m_ids.resize(count, 0);
        // A reference, so that the new id below lands in the table. It must be taken after the
        // resize, which may move the elements.
        QAccessible::Id& id = m_ids[row];
        auto* entry = id ? static_cast<Entry*>(QAccessible::accessibleInterface(id)) : nullptr;
        if (entry && entry->IsFor(row))
            return entry;
        // An id can be left over whose interface is for another row, or already gone; it is
        // released before the slot is used again.
        if (id)
            QAccessible::deleteAccessibleInterface(id);
        entry = new Entry(owner, row);
        id = QAccessible::registerAccessibleInterface(entry);
        return entry;
    }

    // Finds only rows that At() has already made an interface for; it creates none, and gives -1
    // for the rest.
    int RowOf(const QAccessibleInterface* entry) const
    {
        for (std::size_t i = 0; i < m_ids.size(); ++i) {
            if (m_ids[i] && QAccessible::accessibleInterface(m_ids[i]) == entry)
                return static_cast<int>(i);
        }
        return -1;
    }

private:
    std::vector<QAccessible::Id> m_ids;
};

// The interface of a drop-down box. Its name is the accessible name given to the box, with the
// current text as a fallback, and its children are numbered with the fixed parts first and the
// entries after them.
class ComboBoxAccessible : public QAccessibleWidget, public WholeTextInterface {
public:
    explicit ComboBoxAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    // A drop-down list's value as text: Qt 6.4 serves no selection interface on
    // the bus, so Orca finds a closed list's value only as the combo box's text.
    void* interface_cast(QAccessible::InterfaceType t) override
    {
        // An editable box leaves this to its line edit, which is a child with a text interface of
        // its own.
        if (t == QAccessible::TextInterface && !Combo()->isEditable())
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString WholeText() const override { return Combo()->currentText(); }
    using WholeTextInterface::text;
    // The text of a closed list is there to be read: it has no selection, its caret stays at 0,
    // and requests to select, move or scroll do nothing.
    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}

    QString text(QAccessible::Text t) const override
    {
        const QString current = Combo()->isEditable() ? Combo()->lineEdit()->text() : Combo()->currentText();
        if (t == QAccessible::Value)
            return current;
        if (t == QAccessible::Name && Combo()->accessibleName().isEmpty())
            return current;
        return QAccessibleWidget::text(t);
    }

    // The entries' list, and the edit field of a box that has one. Past them, not
    // counted, the entries themselves: the current one takes the focus as far as
    // screen readers see when a closed list changes (Qt 6.4 serves no selection
    // interface, through which Orca would find it).
    int childCount() const override { return FixedChildren(); }
    // Index 0 is the list view, 1 the line edit of an editable box, and entries follow. In a box
    // without an edit field, entry 3 is child 4; in an editable one it is child 5. A negative
    // index ends in At() as a negative row and gives null.
    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(Combo()->view());
        if (index == 1 && Combo()->isEditable())
            return QAccessible::queryAccessibleInterface(Combo()->lineEdit());
        return m_entries.At(Combo(), index - FixedChildren(), Combo()->count());
    }
    // The reverse of child(): it must keep the same numbering. An entry is found only once child()
    // has made its interface.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child->object() == Combo()->view())
            return 0;
        if (Combo()->isEditable() && child->object() == Combo()->lineEdit())
            return 1;
        const int row = m_entries.RowOf(child);
        return row < 0 ? -1 : IndexOfEntry(row);
    }
    int IndexOfEntry(int row) const { return FixedChildren() + row; }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    // Both actions do the same: they open the list when it is closed and close it when it is open.
    void doAction(const QString& action) override
    {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (Combo()->view()->isVisible())
            Combo()->hidePopup();
        else
            Combo()->showPopup();
    }

private:
    QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }
    int FixedChildren() const { return Combo()->isEditable() ? 2 : 1; }

    // Mutable because child() is const in Qt's interface, yet makes entries on demand.
    mutable EntryInterfaces<ComboEntryAccessible, QComboBox> m_entries;
};

// One entry of a check list: a check box without a widget of its own.
class CheckListEntryAccessible : public WidgetlessAccessible<QListWidget>, public QAccessibleActionInterface {
public:
    CheckListEntryAccessible(QListWidget* list, int row)
        : WidgetlessAccessible(list), m_index(list->model()->index(row, 0))
    {
    }

    // False once the item has moved to another row, which makes EntryInterfaces replace this
    // interface.
    bool IsFor(int row) const { return m_index.isValid() && m_index.row() == row; }

    bool isValid() const override { return m_owner && m_index.isValid(); }

    // Rows count from 0 and the description from 1, so row 0 in a list of 3 is described as "1 of
    // 3".
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return m_index.data(Qt::DisplayRole).toString();
        // Orca gives a check box no place in its list: the description does.
        if (t == QAccessible::Description)
            return ToQString(i18n::TranslatedText(USER_TEXT("Kestrin", "%1 of %2")))
                .arg(m_index.row() + 1)
                .arg(m_owner->count());
        return {};
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        // visualRect() is relative to the viewport, so the viewport and not the list has to map it
        // to the screen.
        const QRect local = m_owner->visualRect(m_index);
        return QRect(m_owner->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override { return QAccessible::CheckBox; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.checkable = true;
        // A partially checked item is reported as not checked.
        state.checked = m_index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        state.disabled = !Enabled();
        state.focusable = true;
        state.focused = m_owner->hasFocus() && m_owner->currentRow() == m_index.row();
        // An entry scrolled out of the viewport is reported invisible even though its list is
        // shown.
        state.invisible =
            !m_owner->isVisible() || !m_owner->viewport()->rect().intersects(m_owner->visualRect(m_index));
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    // A disabled entry offers no action at all, and doAction() checks again, since the entry may
    // have been disabled in between.
    QStringList actionNames() const override { return Enabled() ? QStringList{toggleAction()} : QStringList{}; }
    void doAction(const QString& action) override
    {
        if (action != toggleAction() || !Enabled())
            return;
        QListWidgetItem* item = m_owner->item(m_index.row());
        // An item that is partially checked becomes checked.
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // An entry is enabled when its list is and the item may be ticked by the user. State, action
    // names and the toggle itself share this test, so they cannot contradict each other.
    bool Enabled() const
    {
        return isValid() && m_owner->isEnabled() && (m_owner->model()->flags(m_index) & Qt::ItemIsUserCheckable);
    }

    QPersistentModelIndex m_index;
};

// The interface of a check list. Child indexes are plain row numbers with nothing before them,
// which AnnounceFocus and AnnounceCheckChange rely on.
class CheckListAccessible : public QAccessibleWidget {
public:
    explicit CheckListAccessible(QListWidget* list) : QAccessibleWidget(list, QAccessible::List) {}

    int childCount() const override { return List()->count(); }
    QAccessibleInterface* child(int index) const override { return m_entries.At(List(), index, List()->count()); }
    int indexOfChild(const QAccessibleInterface* child) const override { return m_entries.RowOf(child); }

    // Takes screen coordinates. A point on the blank area below the last entry has no valid index
    // and gives null.
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint local = List()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = List()->indexAt(local);
        return index.isValid() ? child(index.row()) : nullptr;
    }

private:
    QListWidget* List() const { return static_cast<QListWidget*>(widget()); }

    mutable EntryInterfaces<CheckListEntryAccessible, QListWidget> m_entries;
};

// Tells by the direct parent: a list nested in another widget of the dialog does not count and
// keeps Qt's own interface.
bool IsDialogControl(const QObject* object)
{
    return object && qobject_cast<const DialogWindow*>(object->parent());
}

// The class name Qt passes is ignored; the casts decide, so subclasses are served too. Null tells
// Qt to go on looking and in the end use its own interface.
QAccessibleInterface* CreateAccessible(const QString&, QObject* object)
{
    if (auto* edit = qobject_cast<LimitedLineEdit*>(object))
        return new LineEditAccessible(edit);
    if (auto* combo = qobject_cast<FocusWheelComboBox*>(object))
        return new ComboBoxAccessible(combo);
    if (auto* list = qobject_cast<QListWidget*>(object); list && IsDialogControl(list))
        return new CheckListAccessible(list);
    return nullptr;
}

}  // namespace

// The box must be a FocusWheelComboBox, and the factory must be installed before its interface is
// first asked for, because the cast below counts on a ComboBoxAccessible.
void AnnounceCurrentEntry(QComboBox* combo)
{
    if (!combo || combo->currentIndex() < 0 || !QAccessible::isActive())
        return;
    auto* accessible = static_cast<ComboBoxAccessible*>(QAccessible::queryAccessibleInterface(combo));
    QAccessibleEvent event(combo, QAccessible::Focus);
    // The index goes past the fixed children: entry 2 of a box without an edit field is sent as
    // child 3.
    event.setChild(accessible->IndexOfEntry(combo->currentIndex()));
    QAccessible::updateAccessibility(&event);
}

// Call it after the item has changed, as a screen reader may read the entry's state in answer to
// the event.
void AnnounceCheckChange(QListWidget* list, int row)
{
    if (!list || !QAccessible::isActive())
        return;
    QAccessibleInterface* entry = QAccessible::queryAccessibleInterface(list)->child(row);
    if (!entry)
        return;
    QAccessible::State changed;
    // This marks which state changed, not its new value; it stays true when an entry is unticked.
    changed.checked = true;
    QAccessibleStateChangeEvent event(entry, changed);
    QAccessible::updateAccessibility(&event);
}

namespace {

// Qt announces a list that takes the focus after the entry the keyboard is on, if
// it announces that entry at all, so that a screen reader speaks only the list.
// The entry is announced again once the list's own announcement has gone.
class CurrentEntryOnFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // Guarded, because the list may be destroyed before the queued call runs.
            QPointer<QListWidget> list = static_cast<QListWidget*>(watched);
            QMetaObject::invokeMethod(
                this,
                [list] {
                    // The focus may have moved on, or the list been emptied, by the time the
                    // queued call runs; nothing is announced then.
                    if (list && list->hasFocus() && list->currentRow() >= 0)
                        AnnounceFocus(list);
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};

}  // namespace

namespace {

// A notice without a widget of its own, a child of the field as far as the bus sees.
class RefusalNotice : public WidgetlessAccessible<QWidget> {
public:
    RefusalNotice(QWidget* field, QString text) : WidgetlessAccessible(field), m_text(std::move(text)) {}

    bool isValid() const override { return m_owner; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? m_text : QString(); }
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }

private:
    QString m_text;
};

}  // namespace

void AnnounceRefusal(QWidget* field, const QString& text)
{
    if (!field || !QAccessible::isActive())
        return;
    // One notice at a time; the toolkit deletes the last one with the application.
    static QAccessible::Id shown = 0;
    if (shown != 0)
        QAccessible::deleteAccessibleInterface(shown);
    auto* notice = new RefusalNotice(field, text);
    // Registered before the event is sent, because without an object the event can refer to the
    // notice only by its id.
    shown = QAccessible::registerAccessibleInterface(notice);
    QAccessibleEvent event(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&event);
}

// For a check list in a dialog with a current row, the event points to that entry; for other
// widgets it is about the widget itself.
void AnnounceFocus(QWidget* widget)
{
    if (!widget || !QAccessible::isActive())
        return;
    QAccessibleEvent focus(widget, QAccessible::Focus);
    if (auto* list = qobject_cast<QListWidget*>(widget); list && IsDialogControl(list) && list->currentRow() >= 0)
        focus.setChild(list->currentRow());
    QAccessible::updateAccessibility(&focus);
}

// Call it once for a list: a second call would add a second filter and have the entry announced
// twice. The filter is the list's child and goes with it.
void AnnounceEntryOnFocus(QListWidget* list)
{
    list->installEventFilter(new CurrentEntryOnFocus(list));
}

// Should run before the controls' interfaces are first queried, since Qt keeps the interface it
// has made for an object. The static initializer runs once, even when several threads call this.
void InstallAccessibleControls()
{
    static const bool installed = [] {
        QAccessible::installFactory(CreateAccessible);
        return true;
    }();
    (void)installed;
}

}  // namespace ui::detail
