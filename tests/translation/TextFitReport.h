#pragma once

#include "platform/i18n/UserText.h"
#include "platform/ui/DialogTemplate.h"

#include <span>
#include <string>

// Every dialog template of the program.
std::span<const DialogTemplate* const> AllTemplates();

const char* LanguageName(i18n::Language language);

// Every text cut in the given language, one line each; empty when all fit. The
// catalogues come from `folder`; the language goes back to English afterwards.
std::string CutTextsIn(i18n::Language language, const std::string& folder);
