#include "platform/ui/AccessibleNames.h"

#include "platform/i18n/UserText.h"
#include "platform/ui/QtText.h"

#include <QRegularExpression>
#include <QWidget>

#include <algorithm>

namespace ui::detail {

namespace {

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

Box BoxOf(const ControlTemplate& control)
{
    int height = control.cy;
    if (control.kind == ControlKind::ComboDropDownList || control.kind == ControlKind::ComboDropDown)
        height = std::min(height, 14);  // the closed box; the template's height includes the drop-down
    return {control.x, control.y, control.x + control.cx, control.y + height};
}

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

}  // namespace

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

void NameFieldsAfterLabels(std::span<const ControlTemplate> controls,
                           const std::vector<std::shared_ptr<ControlSlot>>& created)
{
    for (std::size_t i = 0; i < controls.size() && i < created.size(); ++i) {
        QWidget* widget = created[i]->widget;
        if (!widget || !IsField(controls[i].kind))
            continue;
        const ControlTemplate* label = LabelOf(controls[i], controls);
        if (!label)
            continue;
        const QString shown = LabelText(i18n::TranslatedText(label->text), label->style & SS_NOPREFIX).simplified();
        widget->setAccessibleName(NameFromLabel(shown));
        if (shown.startsWith(u'*'))
            widget->setAccessibleDescription(QString::fromLatin1(kRequiredDescription));
    }
}

}  // namespace ui::detail
