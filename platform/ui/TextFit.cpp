/*
 * Finds texts that a dialog's controls would cut, by measuring each in its control's font against
 * the room it has. FindCutTexts walks the template's controls and the window's slots by a shared
 * index: TemplateBox gives the box, TextAndArea picks the text, area and flags, and Measure and
 * IsCut compare the sizes. FindCutEntries measures the entries of one combo box against its edit
 * field in the same way.
 */
#include "platform/ui/TextFit.h"

#include "platform/ui/DialogWindow.h"
#include "platform/ui/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

namespace ui {

namespace {

using detail::ControlSlot;
using detail::DialogWindow;

// The box sits at the origin because only its size matters here; width and height convert by
// separate horizontal and vertical units.
QRect TemplateBox(const DialogWindow& window, const ControlTemplate& control)
{
    const detail::DialogUnits& units = window.Units();
    return {0, 0, units.X(control.cx), units.Y(control.cy)};
}

// The part of a button or check box that holds its text, as the style lays it out.
QRect ButtonTextArea(QAbstractButton& button, const QRect& box, QStyle::SubElement element)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.rect = box;
    option.text = button.text();
    if (element == QStyle::SE_CheckBoxContents) {
        // The contents start after the indicator; the text fills the rest.
        const QRect contents = button.style()->subElementRect(element, &option, &button);
        // QRect::right() is the last pixel inside the box, hence the + 1: in a box 100 wide,
        // right() is 99, and contents starting at 20 leave 99 - 20 + 1 = 80 pixels.
        return {contents.left(), 0, box.right() - contents.left() + 1, box.height()};
    }
    return button.style()->subElementRect(element, &option, &button);
}

CutText Measure(const QWidget& widget, const QString& shown, const QRect& area, int flags)
{
    const QFontMetrics metrics(widget.font());
    // The area's width is where wrapped text breaks, while the huge height never limits the
    // result. A long label therefore shows up as too much height, and a single word wider than the
    // area as too much width.
    const QRect needed = metrics.boundingRect(QRect(0, 0, area.width(), 1 << 20), flags, shown);
    CutText cut;
    cut.text = detail::FromQString(shown);
    cut.neededWidth = needed.width();
    cut.neededHeight = needed.height();
    cut.width = area.width();
    cut.height = area.height();
    return cut;
}

// A text exactly as large as its area fits; one pixel more in either direction makes it cut.
bool IsCut(const CutText& measured)
{
    return measured.neededWidth > measured.width || measured.neededHeight > measured.height;
}

// A label the layer widened past its template box must not run into another
// control: its text would be covered there.
bool WidenedIntoAnother(const QWidget& label, const QRect& box,
                        const std::vector<std::shared_ptr<ControlSlot>>& created)
{
    if (label.width() <= box.width())
        return false;
    for (const auto& other : created) {
        const QWidget* widget = other->widget;
        // Group boxes are left out because they surround other controls, so overlapping one is
        // normal. A hidden control covers nothing.
        if (!widget || widget == &label || widget->isHidden() || other->kind == ControlKind::GroupBox)
            continue;
        if (label.geometry().intersects(widget->geometry()))
            return true;
    }
    return false;
}

// The text a control shows and the box it has for it; false for controls without text.
bool TextAndArea(const ControlSlot& slot, const QRect& box, QString& shown, QRect& area, int& flags)
{
    QWidget* widget = slot.widget;
    flags = Qt::TextSingleLine;
    // Only a label in a Static slot is measured at its present size; the other kinds are measured
    // within their template box.
    if (auto* label = qobject_cast<QLabel*>(widget); label && slot.kind == ControlKind::Static) {
        shown = label->text();
        area = QRect(QPoint(0, 0), label->size());  // a one-line label is widened by the layer
        flags = Qt::TextWordWrap | Qt::TextExpandTabs | static_cast<int>(label->alignment());
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        shown = detail::LabelText(slot.text, false);
        area = ButtonTextArea(*button, box, QStyle::SE_PushButtonContents);
    } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        shown = detail::LabelText(slot.text, false);
        area = ButtonTextArea(*check, box, QStyle::SE_CheckBoxContents);
    } else if (qobject_cast<QGroupBox*>(widget)) {
        shown = detail::LabelText(slot.text, false);
        area = box;
    } else {
        return false;
    }
    // An empty text cannot be cut, so it is treated like a control without text.
    return !shown.isEmpty();
}

}  // namespace

std::vector<CutText> FindCutTexts(const CDialog& dialog)
{
    std::vector<CutText> cuts;
    const DialogWindow* window = dialog.Window();
    if (!window)
        return cuts;
    const auto& controls = dialog.GetTemplate().controls;
    const auto& created = window->Slots();
    // Both sizes bound the loop, since slot i is read as the window's counterpart of template
    // control i.
    for (std::size_t i = 0; i < controls.size() && i < created.size(); ++i) {
        if (!created[i]->widget)
            continue;
        QString shown;
        QRect area;
        int flags = 0;
        const QRect box = TemplateBox(*window, controls[i]);
        if (!TextAndArea(*created[i], box, shown, area, flags))
            continue;
        CutText measured = Measure(*created[i]->widget, shown, area, flags);
        // A label that runs into a neighbour is reported even if its text fits the widened size.
        // With a box of 80, a label widened to 120 and a text needing 110, the entry says 110
        // needed and 80 offered.
        if (WidenedIntoAnother(*created[i]->widget, box, created)) {
            measured.width = box.width();  // what it may really use
        } else if (!IsCut(measured)) {
            continue;
        }
        measured.controlIndex = static_cast<int>(i);
        measured.id = controls[i].id;
        cuts.push_back(std::move(measured));
    }
    return cuts;
}

std::vector<CutText> FindCutEntries(const CDialog& dialog, int id)
{
    std::vector<CutText> cuts;
    const DialogWindow* window = dialog.Window();
    const auto slot = window ? window->Slot(id) : nullptr;
    // No window, no control with this id and a control that is not a combo box all end here as
    // null, which gives an empty list.
    auto* combo = slot ? qobject_cast<QComboBox*>(slot->widget.data()) : nullptr;
    if (!combo)
        return cuts;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.rect = QRect(QPoint(0, 0), combo->size());
    option.editable = combo->isEditable();
    // The style's edit field leaves out the frame and the arrow, so entries are held against the
    // space the closed box really has for text. The box is taken at its present size, not the
    // template's.
    const QRect field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    for (int entry = 0; entry < combo->count(); ++entry) {
        CutText measured = Measure(*combo, combo->itemText(entry), field, Qt::TextSingleLine);
        if (!IsCut(measured))
            continue;
        measured.controlIndex = entry;
        measured.id = id;
        cuts.push_back(std::move(measured));
    }
    return cuts;
}

}  // namespace ui
