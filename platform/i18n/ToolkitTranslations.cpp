/*
 * Loads Qt's own French texts when French is selected. It reads SelectedLanguage, so
 * SelectLanguage must have run first.
 */
#include "platform/i18n/ToolkitTranslations.h"

#include "platform/i18n/UserText.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace i18n {

void InstallToolkitTranslations()
{
    static std::unique_ptr<QTranslator> installed;
    installed.reset();  // a translator takes itself out of the application as it goes
    if (SelectedLanguage() != Language::French || !QCoreApplication::instance())
        return;
    auto toolkit = std::make_unique<QTranslator>();
    // Installing does not pass ownership, so the static pointer keeps the translator alive; on
    // failure the local one deletes it.
    if (toolkit->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(toolkit.get()))
        installed = std::move(toolkit);
}

}  // namespace i18n
