/*
 * Gives dialog fields the names and descriptions that a screen reader speaks, worked out from
 * where the controls stand in the dialog's template. NameFieldsAfterLabels pairs fields with
 * labels and hints by position, then stores the required mark and the hint as widget properties.
 * DescribeField reads these back, so a description can be rebuilt later without the template, for
 * example through DescribeFieldOfHint. Separately, NameGreyedText adds "unavailable" to the name
 * of a disabled text that labels no field, and FollowGreyedState keeps that up to date.
 */
#include "platform/ui/AccessibleNames.h"

#include "platform/i18n/UserText.h"
#include "platform/ui/EditWidgets.h"
#include "platform/ui/QtText.h"

#include <QAccessible>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace ui::detail {

namespace {

// Edges in template units; right and bottom lie just past the control.
struct Box {
    int left, top, right, bottom;
};

bool IsField(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Edit:
    case ControlKind::MultiLineEdit:
    case ControlKind::ComboDropDownList:
    case ControlKind::ComboDropDown:
    case ControlKind::CheckListBox: return true;
    default: return false;
    }
}

// A label names something when it has a word in it; a lone "/" between date lists does not.
bool IsNamingLabel(const ControlTemplate& control)
{
    if (control.kind != ControlKind::Static || !control.text)
        return false;
    return ToQString(control.text).contains(QRegularExpression(QStringLiteral("[\\w]")));
}

// A drop-down box at y 20 with a height of 80 ends at 34, not 100. Otherwise it would overlap
// labels several rows below it, and a hint beneath it would not be found.
Box BoxOf(const ControlTemplate& control)
{
    int height = control.cy;
    if (control.kind == ControlKind::ComboDropDownList || control.kind == ControlKind::ComboDropDown)
        height = std::min(height, 14);  // the closed box; the template's height includes the drop-down
    return {control.x, control.y, control.x + control.cx, control.y + height};
}

// Ranges that merely touch do not overlap: 0 to 10 and 10 to 20 give false.
bool Overlap(int firstStart, int firstEnd, int secondStart, int secondEnd)
{
    return firstStart < secondEnd && secondStart < firstEnd;
}

// The label that a sighted user reads with the field, if any.
const ControlTemplate* LabelOf(const ControlTemplate& field, std::span<const ControlTemplate> controls)
{
    const Box box = BoxOf(field);
    const ControlTemplate* left = nullptr;
    const ControlTemplate* above = nullptr;
    for (const ControlTemplate& control : controls) {
        if (!IsNamingLabel(control))
            continue;
        const Box label = BoxOf(control);
        // A label on the left must share some height with the field, and one above must share some
        // width. Of several on a side the nearest wins, and the left side goes before the top.
        // With labels ending at 40 and 90 left of a field that starts at 95, the second is taken.
        if (label.right <= box.left && Overlap(label.top, label.bottom, box.top, box.bottom)) {
            if (!left || label.right > BoxOf(*left).right)
                left = &control;
        } else if (label.bottom <= box.top && Overlap(label.left, label.right, box.left, box.right)) {
            if (!above || label.bottom > BoxOf(*above).bottom)
                above = &control;
        }
    }
    return left ? left : above;
}

// A static with an id of its own (the program changes its text) right beneath the
// field, within its width: a hint such as an example value.
const ControlTemplate* HintOf(const ControlTemplate& field, std::span<const ControlTemplate> controls)
{
    constexpr int kMaxGap = 4;
    const Box box = BoxOf(field);
    for (const ControlTemplate& control : controls) {
        if (control.kind != ControlKind::Static || control.id == IDC_STATIC)
            continue;
        const Box hint = BoxOf(control);
        // A field that ends at 34 takes a text starting at 36, a gap of 2, but not one starting at
        // 40, a gap of 6. The first match in template order wins.
        if (hint.top >= box.bottom && hint.top - box.bottom <= kMaxGap &&
            Overlap(hint.left, hint.right, box.left, box.right))
            return &control;
    }
    return nullptr;
}

// The pointer must point into this very span, as the results of LabelOf and HintOf do.
std::size_t IndexOf(const ControlTemplate* control, std::span<const ControlTemplate> controls)
{
    return static_cast<std::size_t>(control - controls.data());
}

// Properties of a field that its description is made of.
constexpr char kRequiredProperty[] = "kestrinRequired";
// Set on the field; holds the hint's widget.
constexpr char kHintProperty[] = "kestrinHint";
// Set on the hint; leads back to the field, so that a changed hint can refresh the field's
// description.
constexpr char kHintForProperty[] = "kestrinHintFor";

// A combo box is judged by its edit field. One without an edit field, like any other kind of
// widget, gets the default limit, which DescribeField takes as nothing to mention.
UINT LimitOf(QWidget* field)
{
    if (auto* combo = qobject_cast<QComboBox*>(field))
        field = combo->lineEdit();
    if (auto* edit = qobject_cast<LimitedLineEdit*>(field))
        return edit->Limit();
    if (auto* text = qobject_cast<WrappingTextEdit*>(field))
        return text->Limit();
    return kDefaultEditLimit;
}

void SetDescription(QWidget* widget, const QString& description)
{
    // Each change is an event that a screen reader may speak: only real changes.
    if (widget && widget->accessibleDescription() != description)
        widget->setAccessibleDescription(description);
}

}  // namespace

namespace {

// Marks a name that NameGreyedText has set itself, so that it may replace or clear it later; a
// name from elsewhere is left alone.
constexpr char kGreyedNameProperty[] = "kestrinGreyedName";

class GreyedStateFollower : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange)
            NameGreyedText(static_cast<QLabel*>(watched));
        return false;
    }
};

}  // namespace

// The filter reports later changes only, so a label that is already disabled is named here at
// once.
void FollowGreyedState(QLabel* label)
{
    label->installEventFilter(new GreyedStateFollower(label));
    NameGreyedText(label);
}

void NameGreyedText(QLabel* label)
{
    // A field's label carries the field's name, and says nothing of its own state.
    const bool ours = label && label->property(kGreyedNameProperty).toBool();
    if (!label || label->buddy() || (!label->accessibleName().isEmpty() && !ours))
        return;
    // The label's own name is cleared first, so that the toolkit answers with the text shown now.
    // Otherwise the suffix would pile up: "Port (unavailable) (unavailable)".
    if (ours) {
        label->setProperty(kGreyedNameProperty, false);
        label->setAccessibleName(QString());
    }
    // Measured up to the window but without it, so a window that is disabled as a whole does not
    // rename its texts.
    if (label->isEnabledTo(label->window()))
        return;
    // The name the toolkit gives the text (no mnemonic markers, plain text).
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label);
    const QString shown = accessible ? accessible->text(QAccessible::Name) : QString();
    if (shown.trimmed().isEmpty())
        return;
    label->setAccessibleName(ToQString(i18n::TranslatedText(USER_TEXT("Kestrin", "%1 (unavailable)"))).arg(shown));
    label->setProperty(kGreyedNameProperty, true);
}

// "*State/Province: (US & Canada)" becomes "State/Province (US & Canada)": the star goes, then the
// colon before the space. A colon inside a word stays, so "From 10:30:" becomes "From 10:30".
QString NameFromLabel(const QString& shownLabel)
{
    QString name = shownLabel.simplified();
    if (name.startsWith(u'*'))
        name.remove(0, 1);
    // "State/Province: (US & Canada)": the colons that end a label or a part of it.
    static const QRegularExpression colons(QStringLiteral(":(?=\\s|$)"));
    name.remove(colons);
    return name.simplified();
}

// Rebuilds the whole description from the field's current state, so it can be called again
// whenever the hint or the limit changes. A required field with a hint and a limit of 20 reads
// "Required. e.g. Ada. Maximum length: 20". With nothing to say, an old description is cleared.
void DescribeField(QWidget* field)
{
    if (!field)
        return;
    QStringList parts;
    if (field->property(kRequiredProperty).toBool())
        parts << ToQString(i18n::TranslatedText(USER_TEXT("Kestrin", "Required")));
    // A hint that is disabled or blank is left out.
    if (auto* hint = qobject_cast<QLabel*>(field->property(kHintProperty).value<QObject*>());
        hint && hint->isEnabledTo(hint->window()) && !hint->text().simplified().isEmpty())
        parts << hint->text().simplified();
    if (const UINT limit = LimitOf(field); limit < kDefaultEditLimit)
        parts << ToQString(i18n::TranslatedText(USER_TEXT("Kestrin", "Maximum length: %1"))).arg(limit);
    const QString description = parts.join(QStringLiteral(". "));
    SetDescription(field, description);
    // The edit field of a combo box takes the focus: it says the same.
    if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
        SetDescription(combo->lineEdit(), description);
}

// A label that is no field's hint has no such property; the null it yields makes DescribeField do
// nothing.
void DescribeFieldOfHint(QWidget* label)
{
    if (label)
        DescribeField(qobject_cast<QWidget*>(label->property(kHintForProperty).value<QObject*>()));
}

// Both lists run in parallel: created[i] is the control made from controls[i].
void NameFieldsAfterLabels(std::span<const ControlTemplate> controls,
                           const std::vector<std::shared_ptr<ControlSlot>>& created)
{
    std::vector<int> fieldsOfLabel(controls.size(), 0);
    std::vector<const ControlTemplate*> labels(controls.size(), nullptr);
    // Counted in a pass of its own, because naming the first field already depends on whether
    // later ones share its label.
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (IsField(controls[i].kind) && (labels[i] = LabelOf(controls[i], controls)))
            ++fieldsOfLabel[IndexOf(labels[i], controls)];
    }
    for (std::size_t i = 0; i < controls.size() && i < created.size(); ++i) {
        QWidget* widget = created[i]->widget;
        if (!widget || !IsField(controls[i].kind))
            continue;
        if (const ControlTemplate* hint = HintOf(controls[i], controls);
            hint && IndexOf(hint, controls) < created.size()) {
            QWidget* hintWidget = created[IndexOf(hint, controls)]->widget;
            widget->setProperty(kHintProperty, QVariant::fromValue<QObject*>(hintWidget));
            hintWidget->setProperty(kHintForProperty, QVariant::fromValue<QObject*>(widget));
        }
        const ControlTemplate* label = labels[i];
        // Without a label the field gets no name here, but its hint and limit are still described.
        if (!label) {
            DescribeField(widget);
            continue;
        }
        const std::size_t labelIndex = IndexOf(label, controls);
        // With SS_NOPREFIX an ampersand in the label is ordinary text, not a mnemonic marker.
        const QString shown = LabelText(i18n::TranslatedText(label->text), label->style & SS_NOPREFIX).simplified();
        QString name = NameFromLabel(shown);
        auto* labelWidget = labelIndex < created.size() ? qobject_cast<QLabel*>(created[labelIndex]->widget) : nullptr;
        // Fields that share a label are told apart by their part: a "Date" label over two fields
        // with the parts "Month" and "Year" gives "Date, Month" and "Date, Year". The label then
        // gets neither buddy nor name from them.
        if (fieldsOfLabel[labelIndex] > 1 && controls[i].accessiblePart) {
            name += QStringLiteral(", ") + ToQString(i18n::TranslatedText(controls[i].accessiblePart));
        } else if (labelWidget) {
            // The buddy also makes NameGreyedText leave this label alone.
            labelWidget->setBuddy(widget);
            labelWidget->setAccessibleName(name);
        }
        widget->setAccessibleName(name);
        if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->lineEdit())
            combo->lineEdit()->setAccessibleName(name);
        // Taken from the shown text, as the name has lost its star, and set before DescribeField,
        // which reads it.
        widget->setProperty(kRequiredProperty, shown.startsWith(u'*'));
        DescribeField(widget);
    }
}

}  // namespace ui::detail
