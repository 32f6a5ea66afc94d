#include "app/RegMainApp.h"
#include "platform/i18n/UserText.h"

namespace {

CRegMainApp theApp;

}  // namespace

int main(int argc, char** argv)
{
    i18n::SelectLanguage(i18n::LanguageFromEnvironment());
    return theApp.Run(argc, argv);
}
