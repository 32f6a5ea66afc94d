#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The fields of an application/x-www-form-urlencoded body, decoded, in order.
using FormFields = std::vector<std::pair<std::string, std::string>>;

// Splits and decodes body. False for a malformed percent escape, or for a
// name or value that is not printable ASCII once decoded: such a field could
// not be put into a page and sent again byte for byte.
bool DecodeFormBody(std::string_view body, FormFields& fields);

// True when url is an absolute http or https URL with a host: the only
// places a registration form is sent to.
bool IsWebUrl(std::string_view url);

// A page that posts fields to url as soon as it is shown, or, where scripts
// are off, when its "Send registration" button is pressed. It names the
// server the data go to. Every value written is escaped.
std::string FormPage(std::string_view url, const FormFields& fields);
