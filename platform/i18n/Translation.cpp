/*
 * Holds the selected language and its catalogue in one static object that SelectLanguage fills and
 * TranslatedText reads. Both French and the pseudo-language load the French catalogue; English has
 * none, and its texts pass through unchanged.
 */
#include "platform/files/ProgramFolder.h"
#include "platform/i18n/UserText.h"

#include <QString>
#include <QTranslator>

#include <memory>

namespace i18n {

namespace {

// Must equal the context under which the texts were extracted into the catalogue, or no lookup
// finds anything.
constexpr char kContext[] = "Kestrin";

// The pseudo-language lengthens the texts that the French catalogue holds: every
// marked text, and only those (data such as the country list must stay as it is).
struct Selection {
    Language language = Language::English;
    std::unique_ptr<QTranslator> catalogue;
};

Selection& Selected()
{
    static Selection selection;
    return selection;
}

QString InstalledFolder()
{
    const std::string programFolder = ProgramFolder();
    return programFolder.empty() ? QString() : QString::fromStdString(programFolder + "/../share/kestrin/translations");
}

}  // namespace

void SelectLanguage(Language language, const std::string& folder)
{
    Selection& selection = Selected();
    selection.catalogue.reset();
    selection.language = language;
    if (language == Language::English)
        return;
    auto catalogue = std::make_unique<QTranslator>();
    const QString where = folder.empty() ? InstalledFolder() : QString::fromStdString(folder);
    // The language was set above before the catalogue was known to load, so a failure sets it back
    // and SelectedLanguage reports English.
    if (catalogue->load(QStringLiteral("kestrin_fr"), where))
        selection.catalogue = std::move(catalogue);
    else
        selection.language = Language::English;
}

Language SelectedLanguage()
{
    return Selected().language;
}

std::u16string TranslatedText(std::u16string_view english)
{
    const Selection& selection = Selected();
    if (!selection.catalogue || english.empty())
        return std::u16string(english);
    const QByteArray source = QString::fromUtf16(english.data(), static_cast<qsizetype>(english.size())).toUtf8();
    const QString found = selection.catalogue->translate(kContext, source.constData());
    // An empty result means that the catalogue lacks the text, so it is returned untouched, under
    // the pseudo-language too.
    if (found.isEmpty())
        return std::u16string(english);
    // For the pseudo-language the French text found serves only as proof that the text is marked;
    // the English is what gets lengthened.
    return selection.language == Language::Pseudo ? PseudoText(english) : found.toStdU16String();
}

}  // namespace i18n
