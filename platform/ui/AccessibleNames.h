#pragma once

// Internal to platform/ui: what screen readers call a dialog's fields.

#include "platform/ui/ControlSlot.h"
#include "platform/ui/DialogTemplate.h"

#include <QString>

class QLabel;
class QWidget;

#include <memory>
#include <span>
#include <vector>

namespace ui::detail {

// Gives each field (edit, combo box, check list) the accessible name of the label
// that a sighted user reads with it: the nearest label to its left on the same
// row or, when there is none, the nearest label directly above it. Label and field
// are linked both ways (the toolkit's buddy: "labelled by" and "label for"), and
// the label carries the same clean name. Fields that share one label (a date's
// lists) are not linked: each is named after the label and its template's
// accessiblePart. A label marked "*" makes the field's description say that it is
// required; a static with an id of its own right beneath a field is its hint.
// Templates list labels anywhere, so position decides, not order. `created` are
// the controls created from `controls`, in the same order.
void NameFieldsAfterLabels(std::span<const ControlTemplate> controls,
                           const std::vector<std::shared_ptr<ControlSlot>>& created);

// Brings a field's description up to date: "Required", the hint's text (unless the
// hint is greyed) and the field's length limit, in that order, as far as they apply.
// Called again when the limit or the hint's text or state changes; a label that is
// no hint is left alone.
void DescribeField(QWidget* field);
void DescribeFieldOfHint(QWidget* label);

// Orca 43 reads a dialog's free texts by name alone and speaks no state of a
// label, so a greyed text would be heard as if it applied: a greyed text that is no
// field's label says "(unavailable)" in its name. FollowGreyedState keeps the name
// up to date as the text is enabled or greyed; NameGreyedText as its text changes.
void FollowGreyedState(QLabel* label);
void NameGreyedText(QLabel* label);

// A label as a name: without the required mark "*", colons and mnemonic markers.
QString NameFromLabel(const QString& shownLabel);

}  // namespace ui::detail
