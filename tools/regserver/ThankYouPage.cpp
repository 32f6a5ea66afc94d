/*
 * Builds the thank-you page as one string: a greeting with the customer's name, the registration
 * number, then the applications and the devices. Text from the registration goes through
 * EscapeHtml as it is added, while headings and markup are literals of this code.
 */
#include "tools/regserver/ThankYouPage.h"

#include "platform/text/Text.h"

namespace {

// The first field of that name counts. A missing field and an empty one both give an empty string,
// which the greeting treats alike.
std::string FieldValue(const std::vector<RegistrationField>& fields, std::string_view name)
{
    for (const RegistrationField& field : fields) {
        if (field.name == name)
            return field.value;
    }
    return {};
}

std::string Greeting(const Registration& registration)
{
    std::string name = FieldValue(registration.customer, "firstName");
    const std::string lastName = FieldValue(registration.customer, "lastName");
    // The space is added only between two names: "Ada" alone gives "Thank you, Ada." and no name
    // at all gives "Thank you."
    if (!name.empty() && !lastName.empty())
        name += ' ';
    name += lastName;
    return name.empty() ? "Thank you." : "Thank you, " + EscapeHtml(name) + ".";
}

// The heading is inserted unescaped, so it must be fixed text. Without items neither heading nor
// list appears.
void AppendItems(std::string& page, std::string_view heading, const std::vector<RegistrationItem>& items)
{
    if (items.empty())
        return;
    page += "<h2>";
    page += heading;
    page += "</h2>\n<ul>\n";
    for (const RegistrationItem& item : items) {
        page += "<li>" + EscapeHtml(item.id);
        for (const RegistrationField& field : item.fields)
            page += "; " + EscapeHtml(field.name) + ": " + EscapeHtml(field.value);
        page += "</li>\n";
    }
    page += "</ul>\n";
}

}  // namespace

std::string RenderThankYouPage(const Registration& registration, long long number)
{
    std::string page =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Kestrin Product Registration</title></head>\n"
        "<body>\n<h1>Kestrin Product Registration</h1>\n<p>";
    page += Greeting(registration);
    page += " Your registration has been received under number " + std::to_string(number) + ".</p>\n";
    AppendItems(page, "Applications", registration.applications);
    AppendItems(page, "Devices", registration.devices);
    page += "</body></html>\n";
    return page;
}
