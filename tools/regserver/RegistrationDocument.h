#pragma once

#include "tools/regserver/Registration.h"

#include <string>
#include <string_view>

struct DocumentParseResult {
    bool ok = false;
    Registration registration;
    std::string error;
};

// Reads a decoded packet: the registration document in ISO 8859-1, whatever
// its declaration says. Checks its form: root "registration" of type "agent",
// version "1.0", with the customer, applicationList and deviceList sections.
DocumentParseResult ParseRegistrationDocument(std::string_view bytes);
