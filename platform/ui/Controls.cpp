/*
 * Carries out the calls of the control classes on toolkit widgets. Each call reaches its widget
 * through the shared slot and casts it to the type it needs; when the window is gone or the
 * control is of another kind, the call does nothing or returns an error, zero or empty value.
 * Edits and lists keep their contents in the widget, while labels and buttons keep the text as
 * given in the slot. Changes to a length limit, or to a label's text or enabled state, are passed
 * on to the accessible descriptions.
 */
#include "platform/ui/Controls.h"

#include "platform/text/Text.h"
#include "platform/ui/AccessibleNames.h"
#include "platform/ui/ControlSlot.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/EditWidgets.h"
#include "platform/ui/QtText.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

using ui::detail::FromQString;
using ui::detail::LimitedLineEdit;
using ui::detail::ToQString;
using ui::detail::WrappingTextEdit;

namespace {

// Null for a null slot, for a widget already destroyed (the slot's QPointer clears itself) and for
// a widget of another class, so one test of the result covers all three.
template <class Widget>
Widget* As(const std::shared_ptr<ui::detail::ControlSlot>& slot)
{
    return slot ? qobject_cast<Widget*>(slot->widget.data()) : nullptr;
}

bool ValidIndex(int index, int count)
{
    return index >= 0 && index < count;
}

// Where a sorted list puts a new entry: after every entry that sorts before it or equal.
// A binary search, so that filling a list of a thousand entries stays quick.
template <class TextAt>
int SortedPosition(int count, std::u16string_view text, TextAt textAt)
{
    // The entries must already be in this order. Adding "PEAR" to "apple", "Pear", "plum": middle
    // 1 compares equal, so low becomes 2; middle 2 sorts after, so high becomes 2, and the new
    // entry goes to 2, behind its equal.
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (CompareNoCase(textAt(middle), text) <= 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// A search from the entry after `startAfter`, wrapping round to it.
template <class Matches>
int Search(int count, int startAfter, Matches matches)
{
    // With 3 entries and startAfter 1 the order is 2, 0, 1; startAfter itself comes last, so a
    // sole match is found again. An invalid startAfter, such as -1, begins at 0. An empty list
    // never enters the loop, so the remainder is never taken by zero.
    const int first = ValidIndex(startAfter, count) ? startAfter + 1 : 0;
    for (int step = 0; step < count; ++step) {
        const int index = (first + step) % count;
        if (matches(index))
            return index;
    }
    return CB_ERR;
}

}  // namespace

// A slot can outlive its widget, so holding one does not prove that the window still exists.
BOOL CWnd::IsWindow() const
{
    return m_slot && m_slot->widget ? TRUE : FALSE;
}

RECT CWnd::GetRectInDialog() const
{
    if (!IsWindow())
        return {};
    // Right and bottom lie just outside the control: at left 10 with width 50, right is 60, where
    // QRect::right() would say 59.
    const QRect r = m_slot->widget->geometry();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void CWnd::EnableWindow(BOOL bEnable)
{
    if (!IsWindow())
        return;
    m_slot->widget->setEnabled(bEnable != FALSE);
    // A greyed hint says nothing for its field.
    if (auto* label = qobject_cast<QLabel*>(m_slot->widget.data()))
        ui::detail::DescribeFieldOfHint(label);
}

// Also FALSE while a parent is disabled, even if the control itself was never greyed.
BOOL CWnd::IsWindowEnabled() const
{
    return IsWindow() && m_slot->widget->isEnabled() ? TRUE : FALSE;
}

void CWnd::ShowWindow(int nCmdShow)
{
    if (IsWindow())
        m_slot->widget->setVisible(nCmdShow != SW_HIDE);
}

// The toolkit counts a control as visible only when its parents are too, so this is FALSE before
// the dialog is shown, whatever ShowWindow set.
BOOL CWnd::IsWindowVisible() const
{
    return IsWindow() && m_slot->widget->isVisible() ? TRUE : FALSE;
}

void CWnd::SetFocus()
{
    if (IsWindow())
        m_slot->widget->setFocus(Qt::OtherFocusReason);
}

BOOL CWnd::HasFocus() const
{
    // The window's focus control, whether or not the window is the active one.
    return IsWindow() && m_slot->widget->window()->focusWidget() == m_slot->widget ? TRUE : FALSE;
}

std::u16string CWnd::GetWindowText() const
{
    if (!IsWindow())
        return {};
    QWidget* widget = m_slot->widget;
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return FromQString(edit->text());
    if (auto* text = qobject_cast<QPlainTextEdit*>(widget))
        return FromQString(text->toPlainText());
    // In a list without an edit field and without a selection the current index is -1, and
    // itemText gives an empty text for it.
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return FromQString(combo->isEditable() ? combo->currentText() : combo->itemText(combo->currentIndex()));
    return m_slot->text;
}

void CWnd::SetWindowText(std::u16string_view text)
{
    if (!IsWindow())
        return;
    QWidget* widget = m_slot->widget;
    const QString qtext = ToQString(text);
    // A field shows the start of a text the program gives it (Qt would leave the
    // cursor, and so the view, at its end).
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(qtext);
        edit->setCursorPosition(0);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        plain->setPlainText(qtext);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        // A list without an edit field ignores the text; its selection changes through SetCurSel
        // or SelectString.
        if (combo->isEditable()) {
            combo->setEditText(qtext);
            combo->lineEdit()->setCursorPosition(0);
        }
    } else {
        // Kept as given, because a label shows what LabelText makes of it and GetWindowText must
        // return the original.
        m_slot->text = text;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            label->setText(ui::detail::LabelText(text, m_slot->style & SS_NOPREFIX));
            ui::detail::DescribeFieldOfHint(label);
            ui::detail::NameGreyedText(label);
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(qtext);
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            group->setTitle(qtext);
    }
}

void CEdit::SetLimitText(UINT nMax)
{
    // Zero selects the default limit of 30000; it does not forbid text.
    const UINT limit = nMax == 0 ? ui::detail::kDefaultEditLimit : nMax;
    if (auto* edit = As<LimitedLineEdit>(m_slot))
        edit->SetLimit(limit);
    else if (auto* text = As<WrappingTextEdit>(m_slot))
        text->SetLimit(limit);
    ui::detail::DescribeField(m_slot ? m_slot->widget.data() : nullptr);
}

UINT CEdit::GetLimitText() const
{
    if (auto* edit = As<LimitedLineEdit>(m_slot))
        return edit->Limit();
    if (auto* text = As<WrappingTextEdit>(m_slot))
        return text->Limit();
    return 0;
}

// A negative or too large end means the end of the text, and a negative start means no selection,
// just the cursor at the end position. With 10 characters, (0, -1) selects everything, (3, 99)
// selects 3 to 10 and (-1, -1) puts the cursor at 10. A start behind the end is allowed: the
// cursor lands on nEnd in either case.
void CEdit::SetSel(int nStart, int nEnd)
{
    if (auto* edit = As<LimitedLineEdit>(m_slot)) {
        const int length = static_cast<int>(edit->text().size());
        const int end = nEnd < 0 || nEnd > length ? length : nEnd;
        const int start = nStart < 0 ? end : std::min(nStart, length);
        edit->setSelection(start, end - start);
    } else if (auto* text = As<WrappingTextEdit>(m_slot)) {
        QTextCursor cursor = text->textCursor();
        // The document counts a closing paragraph separator that is not part of the text: "abc"
        // has a characterCount of 4 and a length of 3.
        const int length = text->document()->characterCount() - 1;
        const int end = nEnd < 0 || nEnd > length ? length : nEnd;
        // The first move sets the anchor too; the second leaves it there and so spans the
        // selection. textCursor() gave a copy, so nothing shows until setTextCursor.
        cursor.setPosition(nStart < 0 ? end : std::min(nStart, length));
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
    }
}

void CEdit::ReplaceSel(std::u16string_view text)
{
    if (auto* edit = As<LimitedLineEdit>(m_slot))
        edit->InsertByUser(ToQString(text));
    else if (auto* plain = As<WrappingTextEdit>(m_slot))
        plain->InsertByUser(ToQString(text));
}

// Any control other than a wrapping edit counts as one line while its window exists, and as none
// afterwards.
int CEdit::GetLineCount() const
{
    if (auto* text = As<WrappingTextEdit>(m_slot))
        return text->LineCount();
    return IsWindow() ? 1 : 0;
}

int CButton::GetCheck() const
{
    const auto* box = As<QCheckBox>(m_slot);
    return box && box->isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void CButton::SetCheck(int nCheck)
{
    if (auto* box = As<QCheckBox>(m_slot))
        box->setChecked(nCheck == BST_CHECKED);
}

void CButton::Click()
{
    auto* button = As<QAbstractButton>(m_slot);
    // click() would also work on a hidden button, so visibility is tested here.
    if (button && button->isEnabled() && button->isVisible())
        button->click();
}

// Only the position is chosen here; InsertString does the insertion, so the selection and typed
// text are kept in the same way. Without the sort style the entry goes last.
int CComboBox::AddString(std::u16string_view text)
{
    auto* combo = As<QComboBox>(m_slot);
    if (!combo)
        return CB_ERR;
    int index = combo->count();
    if (m_slot->style & LBS_SORT)
        index = SortedPosition(combo->count(), text, [combo](int i) { return FromQString(combo->itemText(i)); });
    return InsertString(index, text);
}

int CComboBox::InsertString(int nIndex, std::u16string_view text)
{
    auto* combo = As<QComboBox>(m_slot);
    // An index equal to the count still appends, as a negative one does: with 3 entries, 3 and -1
    // both insert at 3, and 4 is refused. No sorting takes place here.
    if (!combo || nIndex > combo->count())
        return CB_ERR;
    const int index = nIndex < 0 ? combo->count() : nIndex;
    const bool noSelection = combo->currentIndex() < 0;
    // Read before the insertion, because both the toolkit's own selection and the reset to -1
    // replace what the user has typed in an editable combo box.
    const QString editText = combo->currentText();
    combo->insertItem(index, ToQString(text));
    if (noSelection) {
        combo->setCurrentIndex(-1);  // the toolkit would select the first entry added
        if (combo->isEditable())
            combo->setEditText(editText);
    }
    return index;
}

void CComboBox::ResetContent()
{
    if (auto* combo = As<QComboBox>(m_slot))
        combo->clear();
}

int CComboBox::GetCount() const
{
    const auto* combo = As<QComboBox>(m_slot);
    return combo ? combo->count() : 0;
}

int CComboBox::GetCurSel() const
{
    const auto* combo = As<QComboBox>(m_slot);
    return combo && combo->currentIndex() >= 0 ? combo->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int nIndex)
{
    auto* combo = As<QComboBox>(m_slot);
    if (!combo)
        return CB_ERR;
    // Passing -1 is the way to clear the selection; it returns CB_ERR although it succeeded.
    if (!ValidIndex(nIndex, combo->count())) {
        combo->setCurrentIndex(-1);
        return CB_ERR;
    }
    combo->setCurrentIndex(nIndex);
    return nIndex;
}

std::u16string CComboBox::GetLBText(int nIndex) const
{
    const auto* combo = As<QComboBox>(m_slot);
    if (!combo || !ValidIndex(nIndex, combo->count()))
        return {};
    return FromQString(combo->itemText(nIndex));
}

int CComboBox::SetItemData(int nIndex, std::intptr_t data)
{
    auto* combo = As<QComboBox>(m_slot);
    if (!combo || !ValidIndex(nIndex, combo->count()))
        return CB_ERR;
    // Stored as a 64-bit number, which has room for a pointer-sized value; GetItemData reads it
    // back from the same role.
    combo->setItemData(nIndex, QVariant::fromValue<qlonglong>(data), Qt::UserRole);
    return 0;
}

std::intptr_t CComboBox::GetItemData(int nIndex) const
{
    const auto* combo = As<QComboBox>(m_slot);
    if (!combo || !ValidIndex(nIndex, combo->count()))
        return CB_ERR;
    // An entry whose data was never set gives 0. CB_ERR can also be a stored value, so check the
    // index first where that matters.
    return static_cast<std::intptr_t>(combo->itemData(nIndex, Qt::UserRole).toLongLong());
}

int CComboBox::FindString(int nStartAfter, std::u16string_view prefix) const
{
    const auto* combo = As<QComboBox>(m_slot);
    if (!combo)
        return CB_ERR;
    return Search(combo->count(), nStartAfter,
                  [&](int i) { return StartsWithNoCase(FromQString(combo->itemText(i)), prefix); });
}

int CComboBox::FindStringExact(int nStartAfter, std::u16string_view text) const
{
    const auto* combo = As<QComboBox>(m_slot);
    if (!combo)
        return CB_ERR;
    return Search(combo->count(), nStartAfter,
                  [&](int i) { return EqualsNoCase(FromQString(combo->itemText(i)), text); });
}

// Without a match the present selection stays as it is.
int CComboBox::SelectString(int nStartAfter, std::u16string_view prefix)
{
    const int index = FindString(nStartAfter, prefix);
    if (index != CB_ERR)
        SetCurSel(index);
    return index;
}

void CComboBox::LimitText(UINT nMax)
{
    // Without an edit field lineEdit() is null and no limit is set.
    auto* combo = As<QComboBox>(m_slot);
    if (auto* edit = combo ? qobject_cast<LimitedLineEdit*>(combo->lineEdit()) : nullptr)
        edit->SetLimit(nMax == 0 ? ui::detail::kDefaultEditLimit : nMax);
    ui::detail::DescribeField(combo);
}

void CComboBox::ShowDropDown(BOOL bShowIt)
{
    auto* combo = As<QComboBox>(m_slot);
    if (!combo || !combo->isEnabled())
        return;
    if (bShowIt)
        combo->showPopup();
    else
        combo->hidePopup();
}

BOOL CComboBox::GetDroppedState() const
{
    const auto* combo = As<QComboBox>(m_slot);
    return combo && combo->view()->isVisible() ? TRUE : FALSE;
}

RECT CComboBox::GetDroppedControlRect() const
{
    if (!GetDroppedState())
        return {};
    // The open list is a window of its own, so this rectangle is in screen coordinates, unlike
    // that of GetRectInDialog.
    const QRect r = As<QComboBox>(m_slot)->view()->window()->geometry();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

void CComboBox::ChooseByUser(int nIndex)
{
    auto* combo = As<QComboBox>(m_slot);
    if (!combo || !combo->isEnabled() || !ValidIndex(nIndex, combo->count()))
        return;
    combo->setCurrentIndex(nIndex);
    // setCurrentIndex does not send activated, which the toolkit keeps for the user's choices, so
    // it is sent here, even if the entry was already selected. SetCurSel stays without it.
    emit combo->activated(nIndex);
}

namespace {

// The item belongs to the list: the pointer is good only until the entry is removed or the list is
// cleared.
QListWidgetItem* Item(const std::shared_ptr<ui::detail::ControlSlot>& slot, int index)
{
    auto* list = As<QListWidget>(slot);
    return list && ValidIndex(index, list->count()) ? list->item(index) : nullptr;
}

}  // namespace

int CCheckListBox::AddString(std::u16string_view text)
{
    auto* list = As<QListWidget>(m_slot);
    if (!list)
        return LB_ERR;
    int index = list->count();
    if (m_slot->style & LBS_SORT)
        index = SortedPosition(list->count(), text, [list](int i) { return FromQString(list->item(i)->text()); });
    // Created without a parent, since the list would otherwise append it at once; insertItem hands
    // it to the list. Flags and check state are set before that, so the list reports no item
    // changes for them. Without the selectable flag an entry can be current but not selected.
    auto* item = new QListWidgetItem(ToQString(text));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    list->insertItem(index, item);
    return index;
}

void CCheckListBox::ResetContent()
{
    if (auto* list = As<QListWidget>(m_slot))
        list->clear();
}

int CCheckListBox::GetCount() const
{
    const auto* list = As<QListWidget>(m_slot);
    return list ? list->count() : 0;
}

std::u16string CCheckListBox::GetText(int nIndex) const
{
    const QListWidgetItem* item = Item(m_slot, nIndex);
    return item ? FromQString(item->text()) : std::u16string();
}

int CCheckListBox::SetItemData(int nIndex, std::intptr_t data)
{
    QListWidgetItem* item = Item(m_slot, nIndex);
    if (!item)
        return LB_ERR;
    item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(data));
    return 0;
}

std::intptr_t CCheckListBox::GetItemData(int nIndex) const
{
    const QListWidgetItem* item = Item(m_slot, nIndex);
    return item ? static_cast<std::intptr_t>(item->data(Qt::UserRole).toLongLong()) : LB_ERR;
}

void CCheckListBox::SetCheck(int nIndex, int nCheck)
{
    // Works on greyed entries too: the flags restrict the user, not the program.
    if (QListWidgetItem* item = Item(m_slot, nIndex))
        item->setCheckState(nCheck == BST_CHECKED ? Qt::Checked : Qt::Unchecked);
}

int CCheckListBox::GetCheck(int nIndex) const
{
    const QListWidgetItem* item = Item(m_slot, nIndex);
    return item && item->checkState() == Qt::Checked ? BST_CHECKED : BST_UNCHECKED;
}

void CCheckListBox::Enable(int nIndex, BOOL bEnabled)
{
    QListWidgetItem* item = Item(m_slot, nIndex);
    if (!item)
        return;
    // A greyed entry stays reachable by the arrow keys, so that its state is heard;
    // it only cannot be ticked. The list draws it greyed.
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    // The checkable flag alone records whether an entry is enabled. Its tick is left untouched, so
    // a ticked entry stays ticked when greyed.
    if (bEnabled)
        flags |= Qt::ItemIsUserCheckable;
    item->setFlags(flags);
}

BOOL CCheckListBox::IsEnabled(int nIndex) const
{
    const QListWidgetItem* item = Item(m_slot, nIndex);
    // Testing Qt::ItemIsEnabled would not do: AddString and Enable set it for greyed entries as
    // well.
    return item && (item->flags() & Qt::ItemIsUserCheckable) ? TRUE : FALSE;
}

void CCheckListBox::ToggleByUser(int nIndex)
{
    auto* list = As<QListWidget>(m_slot);
    QListWidgetItem* item = Item(m_slot, nIndex);
    // A non-null item implies a non-null list, so the item must be tested first. Unlike SetCheck,
    // this refuses a greyed list or entry.
    if (!item || !list->isEnabled() || !(item->flags() & Qt::ItemIsUserCheckable))
        return;
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

int CCheckListBox::GetCaretIndex() const
{
    const auto* list = As<QListWidget>(m_slot);
    // The current row, which is where the arrow keys are and says nothing about ticks; an empty
    // list has none and gives LB_ERR.
    return list && list->currentRow() >= 0 ? list->currentRow() : LB_ERR;
}
