#pragma once

namespace i18n {

// Gives the toolkit's own dialogs and menus (print dialog, standard buttons, an
// edit field's context menu) the selected language, from the toolkit's installed
// translations. Call once the application object exists; missing files leave English.
void InstallToolkitTranslations();

}  // namespace i18n
