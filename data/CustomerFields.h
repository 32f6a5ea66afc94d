#pragma once

#include "data/PropertyNames.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// The customer record's fields, once: every list of them (the pages' parts,
// the agent's vocabulary, the printed form, the tests) is taken from this table.
// A new field is a new row here, a control on its page and its text.
enum class CustomerPage { Customer, Contact };
// Whether a page refuses Next while the field is blank. State and province take
// turns: the state for the countries that have states, the province elsewhere.
enum class Required { No, Yes, State, Province };

struct CustomerField {
    const char16_t* name;
    CustomerPage page;
    int maxLength;  // what its page accepts, in UTF-16 code units; 0: a choice, not typed
    Required required;
    int formLine;  // its line on the printed form, from 1
};

// In the order the agent receives and returns them, which is the document's:
// the Customer page's fields, then the Contact page's.
inline constexpr CustomerField kCustomerFields[] = {
    {kPropFirstName, CustomerPage::Customer, 19, Required::Yes, 1},
    {kPropMiddleInitial, CustomerPage::Customer, 1, Required::No, 2},
    {kPropLastName, CustomerPage::Customer, 19, Required::Yes, 3},
    {kPropTitle, CustomerPage::Customer, 19, Required::No, 4},
    {kPropCompany, CustomerPage::Customer, 56, Required::No, 5},
    {kPropAddress1, CustomerPage::Customer, 18, Required::Yes, 6},
    {kPropAddress2, CustomerPage::Customer, 19, Required::No, 7},
    {kPropCity, CustomerPage::Customer, 19, Required::Yes, 8},
    {kPropState, CustomerPage::Customer, 2, Required::State, 9},
    {kPropProvince, CustomerPage::Customer, 19, Required::Province, 10},
    {kPropCountry, CustomerPage::Customer, 50, Required::No, 11},
    {kPropPostalCode, CustomerPage::Customer, 11, Required::Yes, 12},
    {kPropPhone, CustomerPage::Contact, 19, Required::Yes, 13},
    {kPropFax, CustomerPage::Contact, 19, Required::No, 14},
    {kPropEMail, CustomerPage::Contact, 37, Required::No, 15},
    // The comment closes the printed section: it may run over several lines.
    {kPropComment, CustomerPage::Contact, 256, Required::No, 17},
    {kPropMailList, CustomerPage::Contact, 0, Required::No, 16},
};

constexpr std::size_t CustomerFieldCount(std::optional<CustomerPage> page = std::nullopt)
{
    std::size_t count = 0;
    for (const CustomerField& field : kCustomerFields)
        count += !page || field.page == *page ? 1 : 0;
    return count;
}

// The names of one page's fields, in the table's order.
template <CustomerPage Page>
constexpr std::array<const char16_t*, CustomerFieldCount(Page)> CustomerFieldNames()
{
    std::array<const char16_t*, CustomerFieldCount(Page)> names{};
    std::size_t i = 0;
    for (const CustomerField& field : kCustomerFields) {
        if (field.page == Page)
            names[i++] = field.name;
    }
    return names;
}

// Every field's name, in the table's order.
constexpr std::array<const char16_t*, CustomerFieldCount()> CustomerRecordOrder()
{
    std::array<const char16_t*, CustomerFieldCount()> names{};
    for (std::size_t i = 0; i < names.size(); ++i)
        names[i] = kCustomerFields[i].name;
    return names;
}

// The names in the order of the printed form.
constexpr std::array<const char16_t*, CustomerFieldCount()> CustomerFormOrder()
{
    std::array<const char16_t*, CustomerFieldCount()> names{};
    for (const CustomerField& field : kCustomerFields)
        names.at(static_cast<std::size_t>(field.formLine - 1)) = field.name;
    return names;
}

// The Customer page's part of the record, and the Contact page's, which follows it.
inline constexpr auto kCustomerPageOrder = CustomerFieldNames<CustomerPage::Customer>();
inline constexpr auto kContactPageOrder = CustomerFieldNames<CustomerPage::Contact>();
inline constexpr auto kCustomerRecordOrder = CustomerRecordOrder();
inline constexpr auto kCustomerFormOrder = CustomerFormOrder();

// Whether Next refuses the field blank; stateCountry: the customer's country is
// one with states (the state is then required, else the province).
constexpr bool IsRequired(const CustomerField& field, bool stateCountry)
{
    return field.required == Required::Yes || field.required == (stateCountry ? Required::State : Required::Province);
}

// The first of a page's required fields, in the table's order, that isBlank(name)
// says is blank; null when none is.
template <class IsBlank>
const CustomerField* FirstBlankRequiredField(CustomerPage page, bool stateCountry, IsBlank isBlank)
{
    for (const CustomerField& field : kCustomerFields) {
        if (field.page == page && IsRequired(field, stateCountry) && isBlank(field.name))
            return &field;
    }
    return nullptr;
}

// The place of a field in the table; the table's size for a name not in it.
constexpr std::size_t CustomerFieldIndex(std::u16string_view name)
{
    std::size_t i = 0;
    while (i < std::size(kCustomerFields) && name != kCustomerFields[i].name)
        ++i;
    return i;
}

// The row of a field; null for a name not in the table.
constexpr const CustomerField* FindCustomerField(std::u16string_view name)
{
    const std::size_t i = CustomerFieldIndex(name);
    return i < std::size(kCustomerFields) ? &kCustomerFields[i] : nullptr;
}

// The same where the name is a constant: a name not in the table does not compile. Compares
// indexes, not pointers: GCC's sanitizers make a pointer compared with null no constant.
consteval const CustomerField& CustomerFieldNamed(std::u16string_view name)
{
    const std::size_t i = CustomerFieldIndex(name);
    if (i == std::size(kCustomerFields))
        throw "not a customer field";
    return kCustomerFields[i];
}
