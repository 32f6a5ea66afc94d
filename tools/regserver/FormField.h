#pragma once

#include <string_view>

struct FormFieldResult {
    enum class Status { Found, Missing, Repeated };
    Status status = Status::Missing;
    std::string_view value;  // as sent: percent-escapes are left to the reader of the value
};

// Looks up one field of an "application/x-www-form-urlencoded" text (a query or
// a POST body). The name is compared as sent.
FormFieldResult FindFormField(std::string_view form, std::string_view name);
