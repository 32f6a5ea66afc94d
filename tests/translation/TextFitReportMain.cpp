// For people: the texts a language would cut, e.g. `text_fit_report pseudo` to
// find the tight places before a translation does. Exit status 1 when any is cut.

#include "platform/ui/Application.h"
#include "tests/translation/TextFitReport.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    using i18n::Language;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string wanted = argc == 2 ? argv[1] : "";
    Language language = Language::English;
    bool known = false;
    for (const Language candidate : {Language::English, Language::French, Language::Pseudo}) {
        if (wanted == LanguageName(candidate)) {
            language = candidate;
            known = true;
        }
    }
    if (!known) {
        std::fprintf(stderr, "usage: text_fit_report English|French|pseudo\n");
        return 2;
    }
    ui::Application application(argc, argv);
    const std::string report = CutTextsIn(language, KESTRIN_TRANSLATIONS_DIR);
    std::fputs(report.empty() ? "every text fits\n" : report.c_str(), stdout);
    return report.empty() ? 0 : 1;
}
