/*
 * Walks the '&'-separated pairs to the end even after a match, so that a repeated name is noticed.
 */
#include "tools/regserver/FormField.h"

FormFieldResult FindFormField(std::string_view form, std::string_view name)
{
    FormFieldResult result;
    while (!form.empty()) {
        const std::size_t end = form.find('&');
        const std::string_view pair = form.substr(0, end);
        form = end == std::string_view::npos ? std::string_view() : form.substr(end + 1);

        const std::size_t equals = pair.find('=');
        // Without '=' the whole pair is the name: "a=1&b" has b Found with an empty value.
        if (pair.substr(0, equals) != name)
            continue;
        // Two values would leave it open which one was meant.
        if (result.status == FormFieldResult::Status::Found)
            return {FormFieldResult::Status::Repeated, {}};
        result.status = FormFieldResult::Status::Found;
        // The value is a view into the caller's text, which must outlive it.
        result.value = equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
    }
    return result;
}
