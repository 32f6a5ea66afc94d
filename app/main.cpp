#include "app/RegMainApp.h"
#include "platform/i18n/UserText.h"

int main(int argc, char** argv)
{
    i18n::SelectLanguage(i18n::LanguageFromEnvironment());
    // Not a static object: nothing of the wizard outlives main.
    CRegMainApp theApp;
    return theApp.Run(argc, argv);
}
