#include "platform/ui/DialogWindow.h"

#include "platform/i18n/UserText.h"
#include "platform/ui/AccessibleControls.h"
#include "platform/ui/AccessibleNames.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/EditWidgets.h"
#include "platform/ui/FocusWheelComboBox.h"
#include "platform/ui/Images.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Painter.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

namespace ui::detail {

QString LabelText(std::u16string_view text, bool noPrefix)
{
    const QString raw = ToQString(text);
    if (noPrefix)
        return raw;
    QString shown;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw.at(i) == u'&' && i + 1 < raw.size())
            ++i;  // "&x" shows x, "&&" shows "&"
        shown.append(raw.at(i));
    }
    return shown;
}

DialogUnits DialogUnits::ForFont(const QFont& font)
{
    // The platform's rule: the average width of the 52 Latin letters, rounded.
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    DialogUnits units;
    units.baseX = (letters / 26 + 1) / 2;
    units.baseY = metrics.height();
    return units;
}

QFont DialogFont(const DialogTemplate& dialogTemplate)
{
    QFont font(ToQString(dialogTemplate.fontName ? dialogTemplate.fontName : u""));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(dialogTemplate.pointSize > 0 ? dialogTemplate.pointSize : 8);
    return font;
}

namespace {

Qt::Alignment LabelAlignment(std::uint32_t style)
{
    Qt::Alignment alignment = (style & SS_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
    alignment |= (style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
    return alignment;
}

QPixmap ImagePixmap(const ImageResource* image, ControlKind kind, int size)
{
    if (!image)
        return {};
    if (kind == ControlKind::Picture)
        return QPixmap::fromImage(DecodePackedDib(image->data, image->size));
    for (const QImage& icon : DecodeIconGroup(image->data, image->size)) {
        if (icon.width() == size)
            return QPixmap::fromImage(icon);
    }
    return {};
}

// A check list's entry that cannot be ticked is drawn greyed, though the arrow
// keys reach it.
class GreyedEntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!(index.flags() & Qt::ItemIsUserCheckable))
            option->state &= ~QStyle::State_Enabled;
    }
};

// The page's menu, opened on its first item: Qt announces a menu's item only as it
// becomes the current one, and an item chosen before the menu shows is announced
// while nothing of the menu can be seen yet.
class PageMenu : public QMenu {
public:
    using QMenu::QMenu;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMenu::showEvent(event);
        const QList<QAction*> items = actions();
        const auto first = std::find_if(items.begin(), items.end(), [](QAction* a) { return !a->isSeparator(); });
        if (!activeAction() && first != items.end())
            setActiveAction(*first);
    }
};

// Alt with a letter is a mnemonic: the window's shortcuts see it first, and one
// that matches nothing reaches the focused control as a key with text, which Qt's
// edits, lists and combo boxes would take as typing. Nothing types it.
class UnmatchedMnemonicFilter : public QObject {
public:
    using QObject::QObject;

    static void InstallOnce()
    {
        static QPointer<QObject> installed;  // goes with the application
        if (installed)
            return;
        installed = new UnmatchedMnemonicFilter(qApp);
        qApp->installEventFilter(installed);
    }

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !target->isWidgetType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+Alt is AltGr on some keyboards: those characters are typing.
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        if (!(modifiers & Qt::AltModifier) || (modifiers & Qt::ControlModifier) || key->text().isEmpty() ||
            !key->text().at(0).isPrint())
            return false;
        return qobject_cast<DialogWindow*>(static_cast<QWidget*>(target)->window()) != nullptr;
    }
};

}  // namespace

// Fonts here are wider for their average character than the templates' font, so a
// one-line label would lose its last words. It widens instead, from its anchor
// (left edge, or centre), within the dialog's margins as the template sets them
// (its leftmost control); where that is not enough its letters close up a little,
// and only a text that would still be cut may run to the window's edges.
QRect DialogWindow::FitOneLineLabel(QLabel& label, QRect geometry, std::uint32_t style) const
{
    const QFontMetrics metrics(label.font());
    const QString text = label.text();
    if (text.contains(u'\n') || geometry.height() >= 2 * metrics.lineSpacing())
        return geometry;
    label.setWordWrap(false);
    const int needed = metrics.horizontalAdvance(text) + 2;
    if (needed <= geometry.width())
        return geometry;
    const QRect templateBox = geometry;
    const auto widenWithin = [&](int low, int high) {
        QRect wide = templateBox;
        const int grow = needed - wide.width();
        if (style & SS_CENTER) {
            wide.adjust(-grow / 2, 0, grow - grow / 2, 0);
            if (wide.left() < low)
                wide.moveLeft(std::min(low, templateBox.left()));
            if (wide.right() > high)
                wide.moveRight(std::max(high, templateBox.right()));
        } else {
            wide.setWidth(needed);
        }
        wide.setLeft(std::max(wide.left(), std::min(low, templateBox.left())));
        wide.setRight(std::min(wide.right(), std::max(high, templateBox.right())));
        return wide;
    };
    geometry = widenWithin(m_margin, width() - 1 - m_margin);
    if (needed <= geometry.width())
        return geometry;
    QFont closer = label.font();
    for (int percent = 99; percent >= 92; --percent) {
        closer.setLetterSpacing(QFont::PercentageSpacing, percent);
        if (QFontMetrics(closer).horizontalAdvance(text) + 2 <= geometry.width()) {
            label.setFont(closer);
            return geometry;
        }
    }
    return widenWithin(0, width() - 1);
}

DialogWindow::DialogWindow(CDialog& owner, const DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent), m_owner(&owner)
{
    InstallAccessibleControls();
    UnmatchedMnemonicFilter::InstallOnce();
    Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
    if (dialogTemplate.style & DS_SYSMENU)
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
    setFont(DialogFont(dialogTemplate));
    m_units = DialogUnits::ForFont(font());
    setWindowTitle(ToQString(i18n::TranslatedText(dialogTemplate.caption ? dialogTemplate.caption : u"")));
    setFixedSize(m_units.X(dialogTemplate.cx), m_units.Y(dialogTemplate.cy));
    // Styles draw the focus only once the keys have moved it within the window; a
    // page's first focus is set by the program, and a user who presses Space must
    // see which button takes it.
    setAttribute(Qt::WA_KeyboardFocusChange);
    m_focusRingUpdates = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        for (QWidget* widget : {old, now}) {
            if (QWidget* control = ControlOf(widget))
                update(FocusRing(*control));
        }
    });

    if (!dialogTemplate.controls.empty()) {
        const auto leftmost =
            std::min_element(dialogTemplate.controls.begin(), dialogTemplate.controls.end(),
                             [](const ControlTemplate& a, const ControlTemplate& b) { return a.x < b.x; });
        m_margin = std::max(m_units.X(leftmost->x), 0);
    }
    for (const ControlTemplate& control : dialogTemplate.controls) {
        auto slot = std::make_shared<ControlSlot>();
        slot->id = control.id;
        slot->kind = control.kind;
        slot->style = control.style;
        slot->owner = &owner;
        slot->text = i18n::TranslatedText(control.text ? control.text : u"");
        slot->widget = CreateControl(*slot, control);
        Connect(*slot);
        if (control.kind == ControlKind::DefPushButton && m_defaultId == 0)
            SetDefaultId(control.id);
        m_slots.push_back(slot);
        if (control.id != IDC_STATIC)
            m_byId.emplace(control.id, slot);
    }
    AlignLabelsWithLists(dialogTemplate.controls);
    NameFieldsAfterLabels(dialogTemplate.controls, m_slots);
}

DialogWindow::~DialogWindow()
{
    // Deleting the controls moves the focus; by then this is no longer a DialogWindow.
    disconnect(m_focusRingUpdates);
    DetachControls();
}

// A one-line label at the top of a combo box's row and beside it (a date's "/"
// between its lists, a field's name before it) shares the box's text line: the
// closed box centres its text in a height the label lacks.
void DialogWindow::AlignLabelsWithLists(std::span<const ControlTemplate> controls)
{
    constexpr int kBeside = 4;  // dialog units between the two, at most
    const auto isList = [](const ControlTemplate& c) {
        return c.kind == ControlKind::ComboDropDownList || c.kind == ControlKind::ComboDropDown;
    };
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlTemplate& label = controls[i];
        auto* shown = qobject_cast<QLabel*>(m_slots[i]->widget.data());
        if (label.kind != ControlKind::Static || !shown || label.cy > 14 || shown->text().contains(u'\n'))
            continue;
        for (std::size_t j = 0; j < controls.size(); ++j) {
            const ControlTemplate& list = controls[j];
            if (!isList(list) || list.y != label.y)
                continue;
            const int gapAfter = list.x - (label.x + label.cx);
            const int gapBefore = label.x - (list.x + list.cx);
            if ((gapAfter < 0 || gapAfter > kBeside) && (gapBefore < 0 || gapBefore > kBeside))
                continue;
            const QRect box = m_slots[j]->widget->geometry();
            QRect geometry = shown->geometry();
            geometry.setTop(box.top());
            geometry.setHeight(box.height());
            shown->setGeometry(geometry);
            shown->setAlignment((shown->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
            break;
        }
    }
}

QWidget* DialogWindow::CreateControl(ControlSlot& slot, const ControlTemplate& control)
{
    QWidget* widget = nullptr;
    const QString text = ToQString(slot.text);
    switch (control.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefPushButton: {
        auto* button = new QPushButton(text, this);
        button->setAutoDefault(false);
        widget = button;
        break;
    }
    case ControlKind::CheckBox: widget = new QCheckBox(text, this); break;
    case ControlKind::Edit: {
        auto* edit = new LimitedLineEdit(this);
        edit->setFrame((control.style & WS_BORDER) != 0);
        widget = edit;
        break;
    }
    case ControlKind::MultiLineEdit: widget = new WrappingTextEdit(this, (control.style & ES_WANTRETURN) != 0); break;
    case ControlKind::Static: {
        auto* label = new QLabel(LabelText(slot.text, control.style & SS_NOPREFIX), this);
        label->setWordWrap(true);
        label->setAlignment(LabelAlignment(control.style));
        FollowGreyedState(label);
        widget = label;
        break;
    }
    case ControlKind::GroupBox: widget = new QGroupBox(text, this); break;
    case ControlKind::ComboDropDownList:
    case ControlKind::ComboDropDown: {
        auto* combo = new FocusWheelComboBox(this);
        if (control.kind == ControlKind::ComboDropDown) {
            combo->setEditable(true);
            combo->setLineEdit(new LimitedLineEdit(combo));
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setCompleter(nullptr);
        }
        widget = combo;
        break;
    }
    case ControlKind::CheckListBox: {
        auto* list = new QListWidget(this);
        list->setSelectionMode(QAbstractItemView::NoSelection);
        list->setUniformItemSizes(true);
        list->setItemDelegate(new GreyedEntryDelegate(list));
        connect(list, &QListWidget::itemChanged, list,
                [list](QListWidgetItem* item) { AnnounceCheckChange(list, list->row(item)); });
        AnnounceEntryOnFocus(list);
        widget = list;
        break;
    }
    case ControlKind::Icon:
    case ControlKind::Picture: {
        auto* label = new QLabel(this);
        label->setPixmap(ImagePixmap(control.image, control.kind, 32));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget = label;
        break;
    }
    }
    QRect geometry(m_units.X(control.x), m_units.Y(control.y), m_units.X(control.cx), m_units.Y(control.cy));
    if (auto* combo = qobject_cast<FocusWheelComboBox*>(widget)) {
        // The template's height includes the dropped list.
        const int full = geometry.height();
        geometry.setHeight(std::min(full, m_units.Y(14)));
        combo->SetDroppedHeight(full - geometry.height());
    }
    if (control.kind == ControlKind::Icon)
        geometry.setSize(QSize(32, 32));  // icons keep their natural size
    if (auto* label = qobject_cast<QLabel*>(widget); label && control.kind == ControlKind::Static)
        geometry = FitOneLineLabel(*label, geometry, control.style);
    widget->setGeometry(geometry);
    widget->setEnabled((control.style & WS_DISABLED) == 0);
    if (control.style & WS_HIDDEN)
        widget->hide();
    return widget;
}

void DialogWindow::Connect(ControlSlot& slot)
{
    const int id = slot.id;
    QWidget* widget = slot.widget;
    if (slot.kind == ControlKind::PushButton || slot.kind == ControlKind::DefPushButton ||
        slot.kind == ControlKind::CheckBox) {
        connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::clicked, this,
                [this, id] { NotifyOwner(Notify::Clicked, id); });
    } else if (auto* edit = qobject_cast<LimitedLineEdit*>(widget)) {
        edit->onFull = [this, id] { NotifyOwner(Notify::MaxText, id); };
        connect(edit, &QLineEdit::textChanged, this, [this, id] { NotifyOwner(Notify::Changed, id); });
    } else if (auto* text = qobject_cast<WrappingTextEdit*>(widget)) {
        text->onFull = [this, id] { NotifyOwner(Notify::MaxText, id); };
        text->onChanged = [this, id] { NotifyOwner(Notify::Changed, id); };
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        connect(combo, &QComboBox::activated, this, [this, id] { NotifyOwner(Notify::SelChange, id); });
        if (auto* line = qobject_cast<LimitedLineEdit*>(combo->lineEdit())) {
            line->onFull = [this, id] { NotifyOwner(Notify::MaxText, id); };
            connect(line, &QLineEdit::textEdited, this, [this, id] { NotifyOwner(Notify::Changed, id); });
        }
    }
}

void DialogWindow::NotifyOwner(Notify notify, int id)
{
    if (m_owner)
        m_owner->Dispatch(notify, id);
}

std::shared_ptr<ControlSlot> DialogWindow::Slot(int id) const
{
    const auto found = m_byId.find(id);
    return found == m_byId.end() ? nullptr : found->second;
}

void DialogWindow::DetachControls()
{
    for (const auto& slot : m_slots)
        slot->widget = nullptr;
}

void DialogWindow::Centre()
{
    const QWidget* parent = parentWidget();
    QRect area;
    if (parent && parent->isVisible()) {
        area = parent->frameGeometry();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    if (area.isValid())
        move(area.center() - rect().center());
}

void DialogWindow::FocusFirstControl()
{
    for (const auto& slot : m_slots) {
        QWidget* widget = slot->widget;
        if (widget && widget->isEnabled() && !widget->isHidden() && (widget->focusPolicy() & Qt::TabFocus)) {
            widget->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void DialogWindow::SetDefaultId(int id)
{
    if (const auto old = Slot(m_defaultId); old && old->widget) {
        if (auto* button = qobject_cast<QPushButton*>(old->widget.data()))
            button->setDefault(false);
    }
    m_defaultId = id;
    if (const auto now = Slot(id); now && now->widget) {
        if (auto* button = qobject_cast<QPushButton*>(now->widget.data()))
            button->setDefault(true);
    }
}

void DialogWindow::PressDefaultButton()
{
    // A focused push button is the default while it has the focus.
    if (auto* focused = qobject_cast<QPushButton*>(focusWidget()); focused && focused->window() == this) {
        focused->click();
        return;
    }
    const auto slot = Slot(m_defaultId);
    if (slot && slot->widget && slot->widget->isEnabled() && slot->widget->isVisible()) {
        if (auto* button = qobject_cast<QAbstractButton*>(slot->widget.data())) {
            button->click();
            return;
        }
    }
    if (!slot && m_defaultId == 0 && m_owner)
        m_owner->SendCommand(1);  // no default button: Enter is OK, as on the platform
}

void DialogWindow::SetPageEnabled(bool enabled)
{
    if (!enabled && isEnabled())
        m_focusWhileDisabled = focusWidget();
    setEnabled(enabled);
    if (!enabled)
        return;
    const QPointer<QWidget> focused = std::exchange(m_focusWhileDisabled, nullptr);
    if (focused && focused->isEnabled() && focused->isVisibleTo(this))
        focused->setFocus(Qt::OtherFocusReason);
}

void DialogWindow::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        PressDefaultButton();
        event->accept();
        return;
    case Qt::Key_Escape:
        if (m_owner)
            m_owner->SendCommand(2);
        event->accept();
        return;
    case Qt::Key_Menu:
    case Qt::Key_F10:
        // The keyboard's ways to the page's menu, opened where the focus is.
        if (event->key() == Qt::Key_F10 && event->modifiers() != Qt::ShiftModifier)
            break;
        if (const QWidget* focused = focusWidget(); focused && focused->window() == this)
            ShowPageMenu(focused->mapToGlobal(focused->rect().center()));
        else
            ShowPageMenu(mapToGlobal(rect().center()));
        event->accept();
        return;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

void DialogWindow::closeEvent(QCloseEvent* event)
{
    // The window stays: the close box is a command, and the dialog decides.
    event->ignore();
    if (m_owner)
        m_owner->SendSysCommand(SC_CLOSE);
}

QWidget* DialogWindow::ControlOf(QWidget* widget) const
{
    while (widget && !widget->isWindow() && widget->parentWidget() != this)
        widget = widget->parentWidget();
    return widget && !widget->isWindow() ? widget : nullptr;
}

// Around the control, on the dialog: styles differ in what (if anything) they draw
// on a focused control (Fusion nothing on buttons, check boxes and lists; Windows
// nothing on edits but the caret), so the dialog marks it the same way in every
// style. Labels and group boxes show the dialog through, so the ring stays
// visible where it passes under one.
QRect DialogWindow::FocusRing(const QWidget& control) const
{
    QRect box = control.geometry();
    if (const auto* check = qobject_cast<const QCheckBox*>(&control))
        box.setWidth(std::min(box.width(), check->sizeHint().width()));  // the box and its text
    return box.adjusted(-kFocusRingWidth, -kFocusRingWidth, kFocusRingWidth, kFocusRingWidth);
}

void DialogWindow::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter qpainter(this);
    if (m_owner) {
        Painter painter{qpainter};
        CPaintDC dc(painter);
        m_owner->OnPaint(dc);
    }
    // The window's focus control, whether or not the window is the active one, as
    // CWnd::HasFocus has it: a page shows where Space and Enter will act as it opens.
    QWidget* control = ControlOf(focusWidget());
    if (control && control->isVisible()) {
        qpainter.setRenderHint(QPainter::Antialiasing, false);
        qpainter.setBrush(Qt::NoBrush);
        qpainter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), 1));
        const QRect ring = FocusRing(*control);
        for (int inset = 0; inset < kFocusRingWidth; ++inset)
            qpainter.drawRect(ring.adjusted(inset, inset, -inset - 1, -inset - 1));
    }
}

void DialogWindow::contextMenuEvent(QContextMenuEvent* event)
{
    ShowPageMenu(event->globalPos());
}

void DialogWindow::ShowPageMenu(QPoint where)
{
    CMenu* menu = m_owner ? m_owner->GetSystemMenu(FALSE) : nullptr;
    if (!menu || menu->Items().empty())
        return;
    PageMenu popup(this);
    for (const CMenu::Item& item : menu->Items()) {
        if (item.flags & MF_SEPARATOR) {
            popup.addSeparator();
            continue;
        }
        QAction* action = popup.addAction(ToQString(item.text));
        action->setData(item.id);
    }
    const QAction* chosen = popup.exec(where);
    if (chosen && m_owner)
        m_owner->SendSysCommand(chosen->data().toUInt());
    else
        AnnounceFocus(focusWidget());
}

}  // namespace ui::detail
