/*
 * Plays the registration agent from records held in memory, so that a test can script what its
 * caller reads and check what it writes. Each agent operation first logs its name and arguments,
 * then consults `refusing` or its scripted result, and only then touches a record. Property lists
 * are matched to records by name: a Get copies from the record into the list, a Set from the list
 * into the record. Applications and devices share GetItem and SetItem, which add the index check.
 */
#include "tests/support/RecordingAgent.h"

#include "data/RegCommandParam.h"
#include "data/RegPropertyList.h"
#include "platform/text/Text.h"

namespace {

using Record = CRecordingAgent::Record;

// Gives the first match, ignoring case. The pointer leads into the record and holds only until the
// record grows, so TakeFrom looks each name up afresh.
std::u16string* FindValue(Record& record, std::u16string_view name)
{
    for (auto& [key, value] : record) {
        if (EqualsNoCase(key, name))
            return &value;
    }
    return nullptr;
}

// The list decides what is asked for: a property that the record lacks keeps the value it came
// with, and no property is added.
void FillFrom(Record& record, CRegPropertyList* list)
{
    for (UINT i = 0; i < list->Entries(); ++i) {
        CRegProperty* property = list->At(i);
        if (const std::u16string* value = FindValue(record, property->GetName()))
            property->SetValue(*value);
    }
}

// Merges instead of replacing: with a record of ID=SN1, registered=Pending, a list holding only
// registered=Yes changes that value and leaves ID alone. Unknown names go to the end, so the
// record's order is stable.
void TakeFrom(Record& record, const CRegPropertyList* list)
{
    for (UINT i = 0; i < list->Entries(); ++i) {
        const CRegProperty* property = list->At(i);
        if (std::u16string* value = FindValue(record, property->GetName()))
            *value = property->GetValue();
        else
            record.emplace_back(property->GetName(), property->GetValue());
    }
}

// Used to log a Get, where the values are still to be filled in and only the names say what was
// asked.
std::string Names(const CRegPropertyList* list)
{
    std::string out;
    for (UINT i = 0; i < list->Entries(); ++i)
        out += (i ? ", " : "") + ToUtf8(list->At(i)->GetName());
    return out;
}

std::string Pairs(const CRegPropertyList* list)
{
    std::string out;
    for (UINT i = 0; i < list->Entries(); ++i) {
        const CRegProperty* property = list->At(i);
        out += (i ? ", " : "") + ToUtf8(property->GetName()) + "=" + ToUtf8(property->GetValue());
    }
    return out;
}

// The sign is tested before the cast, since a negative index would turn into a huge unsigned one.
// An index equal to the size gives null too.
Record* ItemAt(std::vector<Record>& items, LONG index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= items.size())
        return nullptr;
    return &items[static_cast<std::size_t>(index)];
}

// An empty list leaves out the colon as well: index 2 gives "2", and "2: ID" once there is a name.
std::string Indexed(LONG index, const std::string& rest)
{
    return std::to_string(index) + (rest.empty() ? "" : ": " + rest);
}

}  // namespace

HRESULT CRecordingAgent::QueryInterface(REFIID riid, void** ppvObject)
{
    if (ppvObject == nullptr)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IRavIrezo) {
        *ppvObject = static_cast<IRavIrezo*>(this);
        // A caller that gets the interface owes a Release, so `references` returns to its starting
        // 1 when the calls balance.
        AddRef();
        return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
}

ULONG CRecordingAgent::AddRef()
{
    return ++references;
}

// The test owns the object: Release only counts.
ULONG CRecordingAgent::Release()
{
    return --references;
}

// Logs the values in order, as in "ProcessCommand(name: a, b)", before running the callback, so
// that agent calls made by the callback come later in the log. Without a callback the answer is 0.
LONG CRecordingAgent::ProcessCommand(CRegCommandParam* param)
{
    std::string values;
    for (UINT i = 0; i < param->m_values.entries(); ++i)
        values += (i ? ", " : "") + ToUtf8(*param->m_values[i]);
    Log("ProcessCommand(" + ToUtf8(param->m_strName) + (values.empty() ? "" : ": " + values) + ")");
    return onProcessCommand ? onProcessCommand(*param) : 0;
}

LONG CRecordingAgent::SaveCustomer()
{
    Log("SaveCustomer()");
    return Answer("SaveCustomer");
}

LONG CRecordingAgent::LoadCustomer()
{
    Log("LoadCustomer()");
    return Answer("LoadCustomer");
}

LONG CRecordingAgent::GetCustomer(CRegPropertyList* list)
{
    // Logged before the refusal is checked, so that a refused call still shows up in Calls.
    Log("GetCustomer(" + Names(list) + ")");
    if (Refuses("GetCustomer"))
        return 0;
    FillFrom(customer, list);
    return 1;
}

LONG CRecordingAgent::SetCustomer(CRegPropertyList* list)
{
    Log("SetCustomer(" + Pairs(list) + ")");
    // A refused Set leaves the stored customer as it was.
    if (Refuses("SetCustomer"))
        return 0;
    TakeFrom(customer, list);
    return 1;
}

LONG CRecordingAgent::SaveApplications()
{
    Log("SaveApplications()");
    return Answer("SaveApplications");
}

LONG CRecordingAgent::LoadApplications()
{
    Log("LoadApplications()");
    return Answer("LoadApplications");
}

// Counts do not consult `refusing`; they follow the size of the vector at the time of the call.
LONG CRecordingAgent::GetApplicationCount()
{
    Log("GetApplicationCount()");
    return static_cast<LONG>(applications.size());
}

LONG CRecordingAgent::Reserved11()
{
    Log("Reserved11()");
    return 0;
}

LONG CRecordingAgent::Reserved12()
{
    Log("Reserved12()");
    return 0;
}

LONG CRecordingAgent::GetApplication(CRegPropertyList* list, LONG index)
{
    return GetItem("GetApplication", applications, list, index);
}

LONG CRecordingAgent::SetApplication(CRegPropertyList* list, LONG index)
{
    return SetItem("SetApplication", applications, list, index);
}

LONG CRecordingAgent::SaveDevices()
{
    Log("SaveDevices()");
    return Answer("SaveDevices");
}

LONG CRecordingAgent::LoadDevices()
{
    Log("LoadDevices()");
    return Answer("LoadDevices");
}

LONG CRecordingAgent::GetDeviceCount()
{
    Log("GetDeviceCount()");
    return static_cast<LONG>(devices.size());
}

// Only logs and answers: `devices` does not change here. The record appears when SetDevice is
// called with an index equal to the count. The answer comes from addDeviceResult, not from
// `refusing`.
LONG CRecordingAgent::AddDevice(const std::u16string& id, CRegPropertyList* list)
{
    Log("AddDevice(" + ToUtf8(id) + ": " + Pairs(list) + ")");
    return addDeviceResult;
}

LONG CRecordingAgent::Reserved19()
{
    Log("Reserved19()");
    return 0;
}

LONG CRecordingAgent::GetDevice(CRegPropertyList* list, LONG index)
{
    return GetItem("GetDevice", devices, list, index);
}

// Like the real agent, an index equal to the count stores a newly added device.
LONG CRecordingAgent::SetDevice(CRegPropertyList* list, LONG index)
{
    // The empty record has to exist before SetItem looks the index up. With two devices, index 2
    // appends and fills a third, while index 3 finds no item and gives 0.
    if (index >= 0 && static_cast<std::size_t>(index) == devices.size())
        devices.emplace_back();
    return SetItem("SetDevice", devices, list, index);
}

LONG CRecordingAgent::GetItem(const char* operation, std::vector<Record>& items, CRegPropertyList* list, LONG index)
{
    // The inner parentheses make a std::string first; without them, operation + "(" would add two
    // pointers and not compile.
    Log(operation + ("(" + Indexed(index, Names(list)) + ")"));
    // A refusal and an index out of range take the same path: no item, the list untouched, and 0
    // returned.
    Record* item = Refuses(operation) ? nullptr : ItemAt(items, index);
    if (item)
        FillFrom(*item, list);
    return item ? 1 : 0;
}

LONG CRecordingAgent::SetItem(const char* operation, std::vector<Record>& items, CRegPropertyList* list, LONG index)
{
    Log(operation + ("(" + Indexed(index, Pairs(list)) + ")"));
    // TakeFrom writes through this pointer into the vector's own element, so the change is what a
    // later Get serves.
    Record* item = Refuses(operation) ? nullptr : ItemAt(items, index);
    if (item)
        TakeFrom(*item, list);
    return item ? 1 : 0;
}

// Cuts each entry at its first parenthesis, so "SetDevice(2: ID=SN1)" becomes "SetDevice",
// whatever the values contain.
std::vector<std::string> CRecordingAgent::CallNames() const
{
    std::vector<std::string> names;
    for (const std::string& call : m_calls)
        names.push_back(call.substr(0, call.find('(')));
    return names;
}

// A missing name and a stored empty value both give an empty string; a test that must tell them
// apart has to look at the record itself.
std::u16string CRecordingAgent::Value(const Record& record, std::u16string_view name)
{
    for (const auto& [key, value] : record) {
        if (EqualsNoCase(key, name))
            return value;
    }
    return {};
}

CRecordingAgent::Record CRecordingAgent::PendingApplication(std::u16string id)
{
    return {{u"ID", std::move(id)},          {u"majorRev", u"5"},        {u"minorRev", u"1"}, {u"os", u"Linux"},
            {u"installDate", u"12/16/2026"}, {u"registered", u"Pending"}};
}

CRecordingAgent::Record CRecordingAgent::CompleteCustomer()
{
    // The province is present but empty, so a Get overwrites the list's value with an empty one,
    // where a missing entry would leave it alone.
    return {{u"firstName", u"Ann"},
            {u"mi", u"B"},
            {u"lastName", u"Carter"},
            {u"title", u"Dr."},
            {u"company", u"Acme"},
            {u"address1", u"1 Main St"},
            {u"address2", u"Suite 2"},
            {u"city", u"Austin"},
            {u"state", u"TX"},
            {u"province", u""},
            {u"country", u"UNITED STATES OF AMERICA"},
            {u"postalCode", u"78701"}};
}

CRecordingAgent::Record CRecordingAgent::PendingDevice(std::u16string id, std::u16string make, std::u16string model)
{
    // The parameters come in the order id, make, model, but the record lists make and model first;
    // lookups go by name, so only code that walks the record sees this order.
    return {{u"make", std::move(make)},
            {u"model", std::move(model)},
            {u"ID", std::move(id)},
            {u"purchaseDate", u"01/02/2026"},
            {u"registered", u"Pending"}};
}
