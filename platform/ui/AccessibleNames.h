#pragma once

// Internal to platform/ui: what screen readers call a dialog's fields.

#include "platform/ui/ControlSlot.h"
#include "platform/ui/DialogTemplate.h"

#include <QString>

#include <memory>
#include <span>
#include <vector>

namespace ui::detail {

// Gives each field (edit, combo box, check list) the accessible name of the label
// that a sighted user reads with it: the nearest label to its left on the same
// row or, when there is none, the nearest label directly above it. A label marked
// "*" makes the field's description say that it is required. Templates list
// labels anywhere, so position decides, not order. `created` are the controls
// created from `controls`, in the same order.
void NameFieldsAfterLabels(std::span<const ControlTemplate> controls,
                           const std::vector<std::shared_ptr<ControlSlot>>& created);

// A label as a name: without the required mark "*", colons and mnemonic markers.
QString NameFromLabel(const QString& shownLabel);

inline constexpr char kRequiredDescription[] = "Required";

}  // namespace ui::detail
