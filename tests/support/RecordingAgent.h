#pragma once

#include "data/IRavIrezo.h"

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

// An agent for tests: serves scripted records, logs every call with its
// arguments (UTF-8, one line per call) and can be told to refuse. Its calls
// answer as the bundled agent does: 1 for a Load, Save, Get or Set that
// succeeds, 0 for one named in `refusing` (and for a Get or Set of no item).
class CRecordingAgent : public IRavIrezo {
public:
    using Record = std::vector<std::pair<std::u16string, std::u16string>>;

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override;
    ULONG Release() override;

    LONG ProcessCommand(CRegCommandParam* param) override;
    LONG SaveCustomer() override;
    LONG LoadCustomer() override;
    LONG GetCustomer(CRegPropertyList* list) override;
    LONG SetCustomer(CRegPropertyList* list) override;
    LONG SaveApplications() override;
    LONG LoadApplications() override;
    LONG GetApplicationCount() override;
    LONG Reserved11() override;
    LONG Reserved12() override;
    LONG GetApplication(CRegPropertyList* list, LONG index) override;
    LONG SetApplication(CRegPropertyList* list, LONG index) override;
    LONG SaveDevices() override;
    LONG LoadDevices() override;
    LONG GetDeviceCount() override;
    LONG AddDevice(const std::u16string& id, CRegPropertyList* list) override;
    LONG Reserved19() override;
    LONG GetDevice(CRegPropertyList* list, LONG index) override;
    LONG SetDevice(CRegPropertyList* list, LONG index) override;

    // The calls so far, e.g. "SetDevice(2: ID=SN1, registered=Pending)".
    const std::vector<std::string>& Calls() const { return m_calls; }
    // Only the operation names, e.g. "SetDevice", for checking call order.
    std::vector<std::string> CallNames() const;
    void ClearCalls() { m_calls.clear(); }

    static std::u16string Value(const Record& record, std::u16string_view name);
    // A pending application with every property that the form and the
    // document show: version 5.1, Linux, installed 12/16/2026.
    static Record PendingApplication(std::u16string id);
    // A complete United States customer: every field of the Customer page.
    static Record CompleteCustomer();
    // A pending device with every property that the form and the document
    // show, bought on 01/02/2026; a Label Printer LP-620 unless named.
    static Record PendingDevice(std::u16string id, std::u16string make = u"Label Printer",
                                std::u16string model = u"LP-620");

    Record customer;
    std::vector<Record> applications;
    std::vector<Record> devices;

    // What ProcessCommand returns for a parameter; 0 lets the hand-over go on.
    std::function<LONG(const CRegCommandParam&)> onProcessCommand;
    // What AddDevice returns; 0 refuses the device.
    LONG addDeviceResult = 1;
    // The operations that fail, by name ("SaveCustomer", "LoadDevices", "SetApplication", ...).
    std::set<std::string> refusing;
    ULONG references = 1;

private:
    void Log(std::string call) { m_calls.push_back(std::move(call)); }
    bool Refuses(const std::string& operation) const { return refusing.count(operation) != 0; }
    LONG Answer(const std::string& operation) const { return Refuses(operation) ? 0 : 1; }
    // Log the call as "operation(index: ...)" and fill the list from, or take it into, items[index].
    LONG GetItem(const char* operation, std::vector<Record>& items, CRegPropertyList* list, LONG index);
    LONG SetItem(const char* operation, std::vector<Record>& items, CRegPropertyList* list, LONG index);

    std::vector<std::string> m_calls;
};
