/*
 * Carries out the inventory switches: RunInventoryCommand picks a handler by name, and the handler
 * checks its values, works on a store and returns kCommandStored or kCommandRefused. Values pass
 * through ParseAssignments, which turns name=value texts into vocabulary indexes, before a write
 * transaction begins. Items go to the machine's inventory when the stores write for the machine
 * and to the user's store otherwise, while customer details are only ever written to the user's.
 * Refusals found here are explained on stderr; failures of a store are reported by the store
 * itself.
 */
#include "agent/InventoryCommand.h"

#include "agent/AgentStores.h"
#include "data/LocalDate.h"
#include "data/PropertyNames.h"
#include "platform/text/Text.h"

#include <cstdio>
#include <optional>
#include <utility>

namespace {

using Assignments = std::vector<std::pair<std::size_t, std::u16string>>;  // vocabulary index, value

bool IsControlCharacter(char16_t ch)
{
    // Space, 0x20, is the first character allowed; tab and line breaks lie below it and are
    // refused.
    return ch < 0x20 || ch == 0x7F;
}

bool HasControlCharacter(std::u16string_view text)
{
    for (char16_t ch : text) {
        if (IsControlCharacter(ch))
            return true;
    }
    return false;
}

// Returns the refusal code, so that a handler can report and leave in one statement. The value is
// shown in printable form because it may hold the very control characters being refused.
LONG Refuse(const std::u16string& switchName, const std::string& problem, const std::u16string& value)
{
    std::fprintf(stderr, "RavIrezo: /%s: %s \"%s\"\n", ToPrintableUtf8(switchName).c_str(), problem.c_str(),
                 ToPrintableUtf8(value).c_str());
    return kCommandRefused;
}

LONG RefuseForReason(const std::u16string& switchName, const std::string& reason)
{
    std::fprintf(stderr, "RavIrezo: /%s: %s\n", ToPrintableUtf8(switchName).c_str(), reason.c_str());
    return kCommandRefused;
}

// Run by root, switches record for every user of the machine; a customer is one person.
LONG RefuseCustomerForMachine(const std::u16string& switchName)
{
    return RefuseForReason(switchName,
                           "customer details are personal and are not recorded for the whole machine; "
                           "run it as the user they belong to");
}

bool IsRegisteredValue(std::u16string_view value)
{
    // The comparison is exact, so a value in other capitals is refused.
    return value == kValueYes || value == kValueNo || value == kValuePending;
}

// What is wrong with a value of the property at `index`, or nothing.
std::string ValueProblem(const Vocabulary& vocabulary, std::size_t index, std::u16string_view value)
{
    // A vocabulary without the named property gives no index, which equals no number, so a rule
    // applies only where its property exists.
    const auto is = [&](const char16_t* name) { return vocabulary.IndexOf(name) == index; };
    if (HasControlCharacter(value))
        return "control characters are not allowed in";
    if (is(kPropRegistered) && !IsRegisteredValue(value))
        return "registered must be Yes, No or Pending, got";
    if (is(kPropPurchaseDate)) {
        const std::optional<LocalDate> date = ParseDateProperty(value);
        // The date must parse first; only then is there a value to compare with today.
        if (!date || !IsPurchaseDate(*date, Today()))
            return "purchaseDate must be a real date MM/DD/YYYY, not after today, got";
    }
    if (is(kPropInstallDate) && !ParseDateProperty(value))
        return "installDate must be a real date MM/DD/YYYY, got";
    return {};
}

// Parses name=value pairs of one vocabulary; on a bad pair, says why and which.
std::optional<Assignments> ParseAssignments(const std::u16string& switchName, const Vocabulary& vocabulary,
                                            const std::vector<std::u16string>& values)
{
    // One bad pair refuses the whole switch, so nothing is stored in part. An empty list is not an
    // error here; callers that need a value check for that themselves.
    Assignments assignments;
    for (const std::u16string& pair : values) {
        // Splits at the first equals sign: A=b=c gives the name A and the value b=c. A= gives an
        // empty value, while =b has no name and is refused.
        const std::size_t equals = pair.find(u'=');
        if (equals == std::u16string::npos || equals == 0) {
            Refuse(switchName, "expected name=value, got", pair);
            return std::nullopt;
        }
        const auto index = vocabulary.IndexOf(pair.substr(0, equals));
        std::u16string value = pair.substr(equals + 1);
        std::string problem = index ? ValueProblem(vocabulary, *index, value) : "unknown property";
        // index is set whenever problem is still empty, since an unknown name has filled it; the
        // use of *index further down relies on the same.
        if (problem.empty())
            for (const auto& [seen, unused] : assignments)
                if (seen == *index)
                    problem = "property given twice";
        if (!problem.empty()) {
            Refuse(switchName, problem, pair);
            return std::nullopt;
        }
        assignments.emplace_back(*index, std::move(value));
    }
    return assignments;
}

// The pointer leads into assignments, so it is valid only as long as they are.
const std::u16string* GivenId(const Assignments& assignments)
{
    for (const auto& [index, value] : assignments)
        if (index == kItemIdIndex)
            return &value;
    return nullptr;
}

// Gives the first match, or end(). The iterator belongs to items and must not outlive them.
std::vector<Record>::iterator FindItem(std::vector<Record>& items, std::u16string_view id)
{
    for (auto it = items.begin(); it != items.end(); ++it)
        if (SameItemId(it->values[kItemIdIndex], id))
            return it;
    return items.end();
}

// Properties not given keep their stored values, because the whole record is read, changed and
// written back.
LONG AddOrUpdateItem(AgentStores& stores, const std::u16string& switchName, const Vocabulary& vocabulary,
                     const std::vector<std::u16string>& values)
{
    AgentDatabase& store = stores.WritesMachine() ? stores.Machine() : stores.User();
    const std::optional<Assignments> assignments = ParseAssignments(switchName, vocabulary, values);
    if (!assignments)
        return kCommandRefused;
    const std::u16string* id = GivenId(*assignments);
    // White space alone does not count as an ID, since an item is found again only by its ID.
    if (id == nullptr || TrimWhiteSpace(*id).empty())
        return Refuse(switchName, "needs a non-empty ID=…, got", id ? u"ID=" + *id : u"no ID");
    // Reading and writing share one transaction, so two installers adding the same ID cannot both
    // find it missing and insert it twice.
    const bool stored = store.InTransaction([&] {
        auto items = store.ReadItems(vocabulary);
        if (!items)
            return false;
        auto it = FindItem(*items, *id);
        Record item = it != items->end() ? *it : EmptyRecord(vocabulary);
        // Set before the given values are applied, so that registered= on the command line
        // replaces this default.
        if (it == items->end())
            item.values[RegisteredIndex(vocabulary)] = kValueNo;
        for (const auto& [index, value] : *assignments)
            if (index != kItemIdIndex || item.row == 0)  // a stored item keeps its ID's spelling
                item.values[index] = value;
        return store.WriteItem(vocabulary, item);
    });
    return stored ? kCommandStored : kCommandRefused;
}

LONG SetCustomer(AgentStores& stores, const std::u16string& switchName, const std::vector<std::u16string>& values)
{
    // Refused before the values are parsed, so an error message never repeats personal details
    // here.
    if (stores.WritesMachine())
        return RefuseCustomerForMachine(switchName);
    AgentDatabase& store = stores.User();
    const std::optional<Assignments> assignments = ParseAssignments(switchName, kCustomerVocabulary, values);
    if (!assignments)
        return kCommandRefused;
    if (assignments->empty())
        return Refuse(switchName, "needs at least one name=value, got", u"nothing");
    const bool stored = store.InTransaction([&] {
        // The first failed write returns false, which rolls back the values written before it.
        for (const auto& [index, value] : *assignments)
            if (!store.WriteCustomerValue(kCustomerVocabulary.names[index], value))
                return false;
        return true;
    });
    return stored ? kCommandStored : kCommandRefused;
}

// An inventory that cannot be read counts as not holding the item, so a user can still remove an
// own one.
bool MachineHolds(AgentStores& stores, const Vocabulary& vocabulary, std::u16string_view id)
{
    auto items = stores.Machine().ReadItems(vocabulary);
    return items && FindItem(*items, id) != items->end();
}

LONG RemoveItem(AgentStores& stores, const std::u16string& switchName, const Vocabulary& vocabulary,
                const std::u16string& idPair)
{
    const std::optional<Assignments> assignment = ParseAssignments(switchName, vocabulary, {idPair});
    if (!assignment)
        return kCommandRefused;
    const std::u16string* id = GivenId(*assignment);
    // ParseAssignments accepts any valid property, so a pair such as registered=No gets this far
    // and is refused for not being an ID.
    if (id == nullptr)
        return Refuse(switchName, "expected ID=…, got", idPair);
    // Only a user is stopped here; a run that writes the machine's inventory goes on to delete
    // from it.
    if (!stores.WritesMachine() && MachineHolds(stores, vocabulary, *id))
        return RefuseForReason(switchName, std::string(vocabulary.table) + " " + ToPrintableUtf8(idPair) +
                                               " is installed for every user of the machine; the package that "
                                               "recorded it removes it");
    AgentDatabase& store = stores.WritesMachine() ? stores.Machine() : stores.User();
    // Set inside the transaction to tell two outcomes apart: a failed store makes done false,
    // while a missing item leaves done true and found false and gets its own message.
    bool found = false;
    const bool done = store.InTransaction([&] {
        auto items = store.ReadItems(vocabulary);
        if (!items)
            return false;
        auto it = FindItem(*items, *id);
        found = it != items->end();
        // A missing item still returns true, so the transaction commits without changes and the
        // store reports no failure.
        return !found || store.DeleteItem(vocabulary, it->row);
    });
    if (!done)
        return kCommandRefused;
    return found ? kCommandStored : Refuse(switchName, std::string("no stored ") + vocabulary.table + " has", idPair);
}

LONG RemoveCustomer(AgentStores& stores, const std::u16string& switchName)
{
    if (stores.WritesMachine())
        return RefuseCustomerForMachine(switchName);
    AgentDatabase& store = stores.User();
    return store.InTransaction([&] { return store.DeleteCustomer(); }) ? kCommandStored : kCommandRefused;
}

LONG Remove(AgentStores& stores, const std::u16string& switchName, const std::vector<std::u16string>& values)
{
    const std::u16string kind = values.empty() ? std::u16string() : values[0];
    // customer followed by more values does not match here and falls through to the refusal below,
    // so a mistyped command deletes nothing.
    if (EqualsNoCase(kind, u"customer") && values.size() == 1)
        return RemoveCustomer(stores, switchName);
    const Vocabulary* vocabulary = EqualsNoCase(kind, u"application") ? &kApplicationVocabulary
                                   : EqualsNoCase(kind, u"device")    ? &kDeviceVocabulary
                                                                      : nullptr;
    // Two values are needed, the kind and the ID pair. The refusal repeats all that was given,
    // joined by spaces.
    if (vocabulary == nullptr || values.size() != 2) {
        std::u16string given;
        for (const std::u16string& value : values)
            given += (given.empty() ? u"" : u" ") + value;
        return Refuse(switchName, "expected application ID=…, device ID=… or customer, got", given);
    }
    return RemoveItem(stores, switchName, *vocabulary, values[1]);
}

void PrintRecord(const Vocabulary& vocabulary, const Record& record)
{
    for (std::size_t i = 0; i < vocabulary.Size(); ++i)
        std::printf("  %s=%s\n", ToUtf8(vocabulary.names[i]).c_str(), ToPrintableUtf8(record.values[i]).c_str());
}

// Items of the machine's inventory say so after their number.
void PrintItems(const Vocabulary& vocabulary, const std::vector<HeldItem>& items)
{
    // The number is the position in the merged list, counted from 1 for each kind; it is not the
    // stored row and shifts when items come or go.
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::printf("%s %zu%s\n", vocabulary.table, i + 1, items[i].machine ? " (machine)" : "");
        PrintRecord(vocabulary, items[i].record);
    }
}

LONG List(AgentStores& stores, const std::u16string& switchName, const std::vector<std::u16string>& values)
{
    if (!values.empty())
        return Refuse(switchName, "takes no values, got", values[0]);
    // All three reads come before the first line of output, so a store that fails yields a refusal
    // and not half a list.
    const auto customer = stores.User().ReadCustomer();
    const auto applications = stores.ReadItems(kApplicationVocabulary);
    const auto devices = stores.ReadItems(kDeviceVocabulary);
    if (!customer || !applications || !devices)
        return kCommandRefused;
    std::printf("customer\n");
    PrintRecord(kCustomerVocabulary, *customer);
    PrintItems(kApplicationVocabulary, *applications);
    PrintItems(kDeviceVocabulary, *devices);
    // stdout is fully buffered when it goes to a file or pipe; flushing hands the list over before
    // the caller goes on.
    std::fflush(stdout);
    // Stands for success here, although listing stores nothing.
    return kCommandStored;
}

}  // namespace

// Switch names match in any capitals. An unknown one is refused before either store is opened, and
// the result is the handler's own in all other cases.
LONG RunInventoryCommand(AgentStores& stores, const std::u16string& name, const std::vector<std::u16string>& values)
{
    if (EqualsNoCase(name, u"application"))
        return AddOrUpdateItem(stores, name, kApplicationVocabulary, values);
    if (EqualsNoCase(name, u"device"))
        return AddOrUpdateItem(stores, name, kDeviceVocabulary, values);
    if (EqualsNoCase(name, u"customer"))
        return SetCustomer(stores, name, values);
    if (EqualsNoCase(name, u"remove"))
        return Remove(stores, name, values);
    if (EqualsNoCase(name, u"list"))
        return List(stores, name, values);
    std::fprintf(stderr,
                 "RavIrezo: unknown switch \"/%s\" (known: /application, /device, /customer, /remove, /list, "
                 "/activate; kestrinreg --help tells more)\n",
                 ToPrintableUtf8(name).c_str());
    return kCommandRefused;
}
