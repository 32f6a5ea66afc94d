#pragma once

// Internal to platform/ui: what the desktop's accessibility bus (AT-SPI) sees
// of the controls whose toolkit defaults fall short.
//  - A combo box's name is its accessible name (its label); the toolkit names a
//    closed list after its current entry on Linux.
//  - A check list's entries are check boxes that say whether they are checked
//    and whether they are enabled; the toolkit leaves greyed entries "enabled".

class QComboBox;
class QListWidget;
class QString;
class QWidget;

namespace ui::detail {

// Installs the toolkit factory for these controls once; later calls do nothing.
void InstallAccessibleControls();

// Tells screen readers that a closed drop-down list shows another entry.
void AnnounceCurrentEntry(QComboBox* combo);
// Tells screen readers that a check list's entry was ticked or unticked.
void AnnounceCheckChange(QListWidget* list, int row);
// Tells screen readers again where the focus is (a check list's current entry),
// when a popup gave it back without a word.
void AnnounceFocus(QWidget* widget);
// Says once that the field refused an insertion, as a notification that shows:
// Orca 43 speaks one as it shows (Qt 6.4 sends a changed description as an object,
// which Orca cannot speak).
void AnnounceRefusal(QWidget* field, const QString& text);
// Has a check list's current entry announced when the list takes the focus.
void AnnounceEntryOnFocus(QListWidget* list);

}  // namespace ui::detail
