/*
 * Plays a user's actions into a dialog, mostly as Qt events passed to QApplication::sendEvent,
 * which runs the handlers before it returns. The functions that take a control send to its widget,
 * or for text to a combo box's edit field, and all but TurnWheel focus the control first. Those
 * that press keys in a dialog send to whatever FocusTarget finds. Without a window or widget to
 * receive it, no event is sent.
 */
#include "platform/ui/UserInput.h"

#include "platform/ui/ControlSlot.h"
#include "platform/ui/DialogWindow.h"
#include "platform/ui/Menu.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

// The toolkit's own entry for a key's shortcut stage, as its test library uses it.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace ui {

namespace {

// When nothing in the window has the focus, the window itself gets the key; null means the dialog
// has no window.
QWidget* FocusTarget(const CDialog& dialog)
{
    detail::DialogWindow* window = dialog.Window();
    if (!window)
        return nullptr;
    QWidget* focus = window->focusWidget();
    return focus ? focus : window;
}

// The application delivers a key press as the window system would: to the
// widget, then (when it ignores the key) to its parents up to the window.
void SendKey(QWidget* target, int key, const QString& text)
{
    if (!target)
        return;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// Qt's codes for letter keys equal the upper-case ASCII codes, so u'a' gives 0x41, Qt::Key_A.
// Everything else, digits included, gives Key_unknown, and the character then travels only in the
// event's text.
int KeyOf(char16_t unit)
{
    const QChar character(unit);
    return character.isLetter() && unit < 0x80 ? int(character.toUpper().unicode()) : int(Qt::Key_unknown);
}

// The widget that takes the control's text: a combo box's edit field.
QWidget* TextTarget(const CWnd& control)
{
    QWidget* widget = control.Slot() ? control.Slot()->widget.data() : nullptr;
    // A combo box that is not editable has no line edit, so it receives the events itself.
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit())
        return combo->lineEdit();
    return widget;
}

void SendInputMethodEvent(const CWnd& control, QInputMethodEvent& event)
{
    CWnd(control).SetFocus();
    if (QWidget* widget = TextTarget(control))
        QApplication::sendEvent(widget, &event);
}

}  // namespace

void TypeText(const CWnd& control, std::u16string_view text)
{
    CWnd(control).SetFocus();
    // Looked up once, after focusing: all the keys go to this widget, even if one of them moves
    // the focus.
    QWidget* widget = TextTarget(control);
    if (!widget)
        return;
    for (char16_t unit : text) {
        if (unit == u'\n')
            SendKey(widget, Qt::Key_Return, QStringLiteral("\r"));
        else
            SendKey(widget, KeyOf(unit), QString(QChar(unit)));
    }
}

void ComposeText(const CWnd& control, std::u16string_view preedit)
{
    const QString text = detail::ToQString(preedit);
    // Places the cursor behind the last composed character, at 3 for a preedit of three units; the
    // length 1 keeps it visible, as 0 would hide it.
    const QList<QInputMethodEvent::Attribute> attributes{
        {QInputMethodEvent::Cursor, static_cast<int>(text.size()), 1, QVariant()}};
    QInputMethodEvent event(text, attributes);
    SendInputMethodEvent(control, event);
}

void CommitText(const CWnd& control, std::u16string_view commit)
{
    // The preedit of this event is empty, so the commit also removes a composition still being
    // shown.
    QInputMethodEvent event;
    event.setCommitString(detail::ToQString(commit));
    SendInputMethodEvent(control, event);
}

void TurnWheel(const CWnd& control, int notches)
{
    QWidget* widget = control.Slot() ? control.Slot()->widget.data() : nullptr;
    if (!widget)
        return;
    // The event needs the same point twice, in widget and in screen coordinates. Qt counts wheel
    // turns in eighths of a degree, 120 to a usual notch, so -2 notches give -240, towards the
    // user.
    const QPointF centre = QRectF(widget->rect()).center();
    QWheelEvent wheel(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

void PressKey(const CWnd& control, Key key)
{
    CWnd(control).SetFocus();
    // Unlike TypeText, this sends to the control's own widget, not to a combo box's edit field.
    QWidget* widget = control.Slot() ? control.Slot()->widget.data() : nullptr;
    switch (key) {
    case Key::Up: SendKey(widget, Qt::Key_Up, QString()); break;
    case Key::Down: SendKey(widget, Qt::Key_Down, QString()); break;
    case Key::Space: SendKey(widget, Qt::Key_Space, QStringLiteral(" ")); break;
    }
}

void PressAltWith(const CDialog& dialog, char16_t letter)
{
    // Keys reach the active window, whose mnemonics are the ones that count.
    if (detail::DialogWindow* window = dialog.Window())
        QApplication::setActiveWindow(window);
    QWidget* target = FocusTarget(dialog);
    if (!target)
        return;
    const QString text(QChar{letter});
    const int key = KeyOf(letter);
    if (qt_sendShortcutOverrideEvent(target, 0, key, Qt::AltModifier, text, false, 1))
        return;  // a mnemonic took it
    // Built here rather than through SendKey, which sends its keys without modifiers.
    QKeyEvent press(QEvent::KeyPress, key, Qt::AltModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::AltModifier, text);
    QApplication::sendEvent(target, &release);
}

void PressEnter(const CDialog& dialog)
{
    SendKey(FocusTarget(dialog), Qt::Key_Return, QStringLiteral("\r"));
}

void PressEscape(const CDialog& dialog)
{
    SendKey(FocusTarget(dialog), Qt::Key_Escape, QString(QChar(0x1B)));
}

void ClickCloseBox(const CDialog& dialog)
{
    if (detail::DialogWindow* window = dialog.Window()) {
        // Sending the event only runs the window's close handling; unlike QWidget::close, it hides
        // nothing by itself, so the handler decides what happens.
        QCloseEvent close;
        QApplication::sendEvent(window, &close);
    }
}

BOOL ChooseWindowMenuItem(CDialog& dialog, std::u16string_view text)
{
    CMenu* menu = dialog.GetSystemMenu(FALSE);
    // An id of 0 stands for a missing menu as well as a missing item.
    const UINT id = menu ? menu->FindItem(text) : 0;
    if (id == 0)
        return FALSE;
    dialog.SendSysCommand(id);
    return TRUE;
}

}  // namespace ui
