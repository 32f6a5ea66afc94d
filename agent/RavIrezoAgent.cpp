/*
 * Serves property lists from three sections held in memory: the customer, the applications and the
 * devices. Each is read from the database when first needed and written back only by its Save
 * slot. The slots that do work run inside Guarded and share the Ensure, Read and item helpers; Set
 * marks what changed, and Save clears the marks once the transaction has succeeded. A new device
 * takes two calls before it can be saved: AddDevice checks it and sets it aside, then SetDevice at
 * the index equal to the device count puts it in the list.
 */
#include "agent/RavIrezoAgent.h"

#include "agent/InventoryCommand.h"
#include "data/PropertyNames.h"
#include "data/RegCommandParam.h"
#include "data/RegPropertyList.h"
#include "platform/text/Text.h"

#include <algorithm>

namespace {

// What every slot but ProcessCommand and the counts answers.
constexpr LONG kFailed = 0;
// The sense is opposite to ProcessCommand, where 0 means go on, so these constants must not be
// mixed with kCommandStored and kCommandRefused.
constexpr LONG kSucceeded = 1;

// Nothing may leave the agent as an exception: callers are separately built.
template <class Body>
LONG Guarded(LONG onFailure, Body body)
{
    // Turns whatever body throws, std::bad_alloc included, into onFailure. Members that body
    // changed before the throw stay changed, so bodies should alter held state last.
    try {
        return body();
    } catch (...) {
        return onFailure;
    }
}

// The caller's records keep their places; only values of known names change.
void FillList(const Vocabulary& vocabulary, const Record& record, CRegPropertyList* list)
{
    for (UINT i = 0; i < list->Entries(); ++i) {
        CRegProperty* property = list->At(i);
        if (property == nullptr)
            continue;
        // Positions in record.values follow the vocabulary, so the record must have been made for
        // the same one: in a device list the property named by kPropMake gets values[1].
        if (const auto index = vocabulary.IndexOf(property->GetName()))
            property->SetValue(record.values[*index]);
    }
}

// Takes the values of the named records; returns the positions it changed.
std::vector<std::size_t> TakeFromList(const Vocabulary& vocabulary, Record& record, const CRegPropertyList* list)
{
    // When a list names the same property twice, the later value wins and its position appears
    // twice here.
    std::vector<std::size_t> taken;
    for (UINT i = 0; i < list->Entries(); ++i) {
        const CRegProperty* property = list->At(i);
        if (property == nullptr)
            continue;
        if (const auto index = vocabulary.IndexOf(property->GetName())) {
            record.values[*index] = property->GetValue();
            taken.push_back(*index);
        }
    }
    return taken;
}

}  // namespace

CRavIrezoAgent::CRavIrezoAgent(std::string databasePath, std::string inventoryPath, bool machineWriter)
    : CComponentObject(IID_IRavIrezo), m_stores(std::move(databasePath), std::move(inventoryPath), machineWriter)
{
}

bool CRavIrezoAgent::CustomerSection::Dirty() const
{
    return std::find(changed.begin(), changed.end(), true) != changed.end();
}

LONG CRavIrezoAgent::ProcessCommand(CRegCommandParam* param)
{
    return Guarded(kCommandRefused, [&] {
        if (param == nullptr)
            return kCommandRefused;
        std::vector<std::u16string> values;
        for (UINT i = 0; i < param->m_values.entries(); ++i) {
            const std::u16string* value = param->m_values[i];
            // A null entry becomes an empty string, so the values after it keep their positions.
            values.push_back(value != nullptr ? *value : std::u16string());
        }
        // An installer's switch waits for other installers as long as they expect.
        struct SwitchWait {
            explicit SwitchWait(AgentStores& s) : stores(s) { stores.User().WaitAsSwitch(true); }
            // Being a destructor, this also runs when the command throws, so the waiting mode does
            // not leak into later slots.
            ~SwitchWait() { stores.User().WaitAsSwitch(false); }
            AgentStores& stores;
        } switchWait(m_stores);
        const LONG result = RunInventoryCommand(m_stores, param->m_strName, values);
        // What is held without changes is read again on next use, so that it
        // shows the command's effect.
        if (!m_customer.Dirty())
            m_customer.loaded = false;
        // This happens for refused commands too. A section with unsaved changes keeps its items,
        // so the command's effect shows there only once the changes are saved and the section is
        // read again.
        for (ItemSection* section : {&m_applications, &m_devices})
            if (!section->dirty)
                section->loaded = false;
        return result;
    });
}

// Replaces the held record without touching the changed flags, so it may run only while none is
// set. LoadCustomer tests Dirty first, and loaded goes back to false only when nothing is changed.
bool CRavIrezoAgent::ReadCustomer()
{
    std::optional<Record> customer = m_stores.User().ReadCustomer();
    if (!customer)
        return false;
    m_customer.record = std::move(*customer);
    m_customer.loaded = true;
    return true;
}

bool CRavIrezoAgent::EnsureCustomer()
{
    // Usability is tested first, so even a record already loaded is withheld when the database
    // cannot be used.
    return m_stores.User().IsUsable() && (m_customer.loaded || ReadCustomer());
}

LONG CRavIrezoAgent::LoadCustomer()
{
    return Guarded(kFailed, [&] {
        if (!m_stores.User().IsUsable())
            return kFailed;
        // Groups as (Dirty() || ReadCustomer()) ? kSucceeded : kFailed: with unsaved changes the
        // load succeeds without reading.
        return m_customer.Dirty() || ReadCustomer() ? kSucceeded : kFailed;
    });
}

LONG CRavIrezoAgent::SaveCustomer()
{
    return Guarded(kFailed, [&] {
        AgentDatabase& store = m_stores.User();
        if (!store.IsUsable())
            return kFailed;
        const bool saved = store.InTransaction([&] {
            for (std::size_t i = 0; i < m_customer.changed.size(); ++i)
                if (m_customer.changed[i] &&
                    !store.WriteCustomerValue(kCustomerVocabulary.names[i], m_customer.record.values[i]))
                    return false;
            return true;
        });
        if (!saved)
            return kFailed;
        // Cleared only here, so after a failed save the same fields are written again by the next
        // SaveCustomer.
        m_customer.changed.assign(m_customer.changed.size(), false);
        return kSucceeded;
    });
}

LONG CRavIrezoAgent::GetCustomer(CRegPropertyList* list)
{
    return Guarded(kFailed, [&] {
        if (list == nullptr || !EnsureCustomer())
            return kFailed;
        FillList(kCustomerVocabulary, m_customer.record, list);
        return kSucceeded;
    });
}

LONG CRavIrezoAgent::SetCustomer(CRegPropertyList* list)
{
    return Guarded(kFailed, [&] {
        if (list == nullptr || !EnsureCustomer())
            return kFailed;
        // Every known field in the list is flagged, even if its value is the same as before;
        // SetItem, by contrast, compares first.
        for (std::size_t index : TakeFromList(kCustomerVocabulary, m_customer.record, list))
            m_customer.changed[index] = true;
        return kSucceeded;
    });
}

bool CRavIrezoAgent::ReadItems(ItemSection& section)
{
    auto items = m_stores.ReadItems(section.vocabulary);
    if (!items)
        return false;
    // This invalidates pointers from ItemAt, so such a pointer must not be kept across a read.
    section.items = std::move(*items);
    section.loaded = true;
    return true;
}

bool CRavIrezoAgent::EnsureItems(ItemSection& section)
{
    return m_stores.User().IsUsable() && (section.loaded || ReadItems(section));
}

LONG CRavIrezoAgent::LoadItems(ItemSection& section)
{
    if (!m_stores.User().IsUsable())
        return kFailed;
    return section.dirty || ReadItems(section) ? kSucceeded : kFailed;
}

LONG CRavIrezoAgent::SaveItems(ItemSection& section)
{
    AgentDatabase& store = m_stores.User();
    if (!store.IsUsable())
        return kFailed;
    if (!section.dirty)
        return kSucceeded;
    // Written from a copy: rows given to new items count only once committed.
    std::vector<HeldItem> items = section.items;
    const bool saved = store.InTransaction([&] {
        for (HeldItem& item : items)
            if (item.changed && !store.WriteItem(section.vocabulary, item.record))
                return false;
        return true;
    });
    // On failure only the copy is lost: section.items keeps its changed flags and dirty stays set,
    // so the save can be tried again.
    if (!saved)
        return kFailed;
    for (HeldItem& item : items)
        item.changed = false;
    // The copy has the same order, so the indexes callers use still name the same items after a
    // save.
    section.items = std::move(items);
    section.dirty = false;
    return kSucceeded;
}

LONG CRavIrezoAgent::ItemCount(ItemSection& section)
{
    // A result of 0 means either an empty section or one that could not be read.
    return EnsureItems(section) ? static_cast<LONG>(section.items.size()) : 0;
}

HeldItem* CRavIrezoAgent::ItemAt(ItemSection& section, LONG index)
{
    // EnsureItems must come first because it may fill the list whose size is tested here. With
    // three items, indexes 0 to 2 are valid and 3 gives null.
    if (!EnsureItems(section) || index < 0 || static_cast<std::size_t>(index) >= section.items.size())
        return nullptr;
    return &section.items[static_cast<std::size_t>(index)];
}

LONG CRavIrezoAgent::GetItem(ItemSection& section, CRegPropertyList* list, LONG index)
{
    const HeldItem* item = ItemAt(section, index);
    if (list == nullptr || item == nullptr)
        return kFailed;
    FillList(section.vocabulary, item->record, list);
    return kSucceeded;
}

LONG CRavIrezoAgent::SetItem(ItemSection& section, CRegPropertyList* list, LONG index)
{
    HeldItem* item = ItemAt(section, index);
    if (list == nullptr || item == nullptr)
        return kFailed;
    // The list is applied to a copy, so a refused ID leaves the held item exactly as it was.
    Record changed = item->record;
    TakeFromList(section.vocabulary, changed, list);
    if (changed.values == item->record.values)
        return kSucceeded;
    // An item is known by its ID: it may not lose it or take another's.
    const std::u16string& id = changed.values[kItemIdIndex];
    const bool sameId = SameItemId(id, item->record.values[kItemIdIndex]);
    // Changing "QS123" to "qs123 " keeps the same item and needs no search. A different ID is
    // refused if another item has it, and an ID of nothing but white space is refused as well.
    if (TrimWhiteSpace(id).empty() || (!sameId && HoldsId(section, id, item)))
        return kFailed;
    // The reference id points into changed, so it must not be used after this move.
    item->record = std::move(changed);
    item->changed = true;
    section.dirty = true;
    return kSucceeded;
}

LONG CRavIrezoAgent::SaveApplications()
{
    return Guarded(kFailed, [&] { return SaveItems(m_applications); });
}

LONG CRavIrezoAgent::LoadApplications()
{
    return Guarded(kFailed, [&] { return LoadItems(m_applications); });
}

LONG CRavIrezoAgent::GetApplicationCount()
{
    return Guarded(0, [&] { return ItemCount(m_applications); });
}

LONG CRavIrezoAgent::Reserved11()
{
    return kFailed;
}

LONG CRavIrezoAgent::Reserved12()
{
    return kFailed;
}

LONG CRavIrezoAgent::GetApplication(CRegPropertyList* list, LONG index)
{
    return Guarded(kFailed, [&] { return GetItem(m_applications, list, index); });
}

LONG CRavIrezoAgent::SetApplication(CRegPropertyList* list, LONG index)
{
    return Guarded(kFailed, [&] { return SetItem(m_applications, list, index); });
}

LONG CRavIrezoAgent::SaveDevices()
{
    return Guarded(kFailed, [&] { return SaveItems(m_devices); });
}

LONG CRavIrezoAgent::LoadDevices()
{
    return Guarded(kFailed, [&] { return LoadItems(m_devices); });
}

LONG CRavIrezoAgent::GetDeviceCount()
{
    return Guarded(0, [&] { return ItemCount(m_devices); });
}

bool CRavIrezoAgent::HoldsId(const ItemSection& section, std::u16string_view id, const HeldItem* except)
{
    return std::any_of(section.items.begin(), section.items.end(), [&](const HeldItem& item) {
        // The exception is matched by address, so it must point into section.items; the default
        // null leaves no item out.
        return &item != except && SameItemId(item.record.values[kItemIdIndex], id);
    });
}

LONG CRavIrezoAgent::AddDevice(const std::u16string& id, CRegPropertyList* list)
{
    return Guarded(kFailed, [&] {
        // A refusal here leaves a device accepted earlier still waiting, while a success replaces
        // it.
        if (!EnsureItems(m_devices) || TrimWhiteSpace(id).empty() || HoldsId(m_devices, id))
            return kFailed;
        Record device = EmptyRecord(kDeviceVocabulary);
        if (list != nullptr)
            TakeFromList(kDeviceVocabulary, device, list);
        // Set after the list is taken, so the id argument and the pending state override whatever
        // the list says about them.
        device.values[kItemIdIndex] = id;
        device.values[RegisteredIndex(kDeviceVocabulary)] = kValuePending;
        m_acceptedDevice = std::move(device);
        return kSucceeded;
    });
}

LONG CRavIrezoAgent::StoreNewDevice(CRegPropertyList* list)
{
    // SetDevice has already made sure that a device is waiting, that list is not null and that the
    // devices are loaded.
    Record device = std::move(*m_acceptedDevice);
    // Moving the record out does not empty the optional. The waiting device is used up even if the
    // ID is refused below, and AddDevice must then be called again.
    m_acceptedDevice.reset();
    TakeFromList(kDeviceVocabulary, device, list);
    const std::u16string& id = device.values[kItemIdIndex];
    // AddDevice's checks are repeated because this list may have changed the ID, and the section
    // may have gained an item since.
    if (TrimWhiteSpace(id).empty() || HoldsId(m_devices, id))
        return kFailed;
    // Added at the end, so the index the caller passed, the old count, now names this device. Its
    // row is still 0, as it is not stored until SaveDevices.
    m_devices.items.push_back(HeldItem{std::move(device), false, true});
    m_devices.dirty = true;
    return kSucceeded;
}

LONG CRavIrezoAgent::Reserved19()
{
    return kFailed;
}

LONG CRavIrezoAgent::GetDevice(CRegPropertyList* list, LONG index)
{
    return Guarded(kFailed, [&] { return GetItem(m_devices, list, index); });
}

LONG CRavIrezoAgent::SetDevice(CRegPropertyList* list, LONG index)
{
    return Guarded(kFailed, [&] {
        // With two devices held and one waiting, index 2 stores the new one, while 0 and 1 edit
        // held devices and leave it waiting. With none waiting, index 2 fails in SetItem.
        if (list != nullptr && m_acceptedDevice && EnsureItems(m_devices) &&
            static_cast<std::size_t>(index) == m_devices.items.size() && index >= 0)
            return StoreNewDevice(list);
        return SetItem(m_devices, list, index);
    });
}
