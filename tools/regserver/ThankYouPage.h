#pragma once

#include "tools/regserver/Registration.h"

#include <string>
#include <string_view>

// The page the customer's browser shows after a registration was stored.
// Every value taken from the registration is escaped.
std::string RenderThankYouPage(const Registration& registration, long long number);
