#pragma once

#include "platform/base/Types.h"

#include <string>

// Reads one string setting under HKEY_LOCAL_MACHINE\SOFTWARE\Kestrin\Registration
// into strOut; when the value is missing or does not fit 256 UTF-16 code units,
// strOut gets the string-table entry nDefaultId instead.
void ReadRegistrationSetting(std::u16string& strOut, const std::u16string& strName, UINT nDefaultId);
