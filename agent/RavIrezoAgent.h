#pragma once

#include "agent/AgentStores.h"
#include "agent/Vocabulary.h"
#include "data/IRavIrezo.h"
#include "platform/com/ComponentObject.h"

#include <optional>
#include <string>
#include <vector>

// The reference registration agent. It holds the customer record, the
// applications and the devices in memory between Load and Save, and keeps
// them in the registration database.
//
// Results: the counts; ProcessCommand 0 to go on, non-zero to stop; every
// other slot non-zero on success and 0 on failure. When the database cannot
// be used every slot fails: counts are 0 and Get fills nothing.
//
// Load reads the database unless the section holds changes that have not been
// saved yet: those belong to the running registration and are kept.
//
// Applications and devices are the machine's inventory and the user's own,
// shown as one list; Save writes only what changed, and only to the user's own
// store: a machine item the user registers is held there with its state.
class CRavIrezoAgent final : public CComponentObject<CRavIrezoAgent, IRavIrezo> {
public:
    CRavIrezoAgent(std::string databasePath, std::string inventoryPath, bool machineWriter);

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

private:
    friend class CComponentObject<CRavIrezoAgent, IRavIrezo>;
    ~CRavIrezoAgent() = default;

    struct CustomerSection {
        bool loaded = false;
        Record record = EmptyRecord(kCustomerVocabulary);
        std::vector<bool> changed = std::vector<bool>(kCustomerVocabulary.Size());
        bool Dirty() const;
    };
    struct ItemSection {
        explicit ItemSection(const Vocabulary& v) : vocabulary(v) {}
        const Vocabulary& vocabulary;
        bool loaded = false;
        bool dirty = false;
        std::vector<HeldItem> items;
    };

    bool ReadCustomer();
    bool EnsureCustomer();
    bool ReadItems(ItemSection& section);
    bool EnsureItems(ItemSection& section);
    LONG LoadItems(ItemSection& section);
    LONG SaveItems(ItemSection& section);
    LONG ItemCount(ItemSection& section);
    HeldItem* ItemAt(ItemSection& section, LONG index);
    LONG GetItem(ItemSection& section, CRegPropertyList* list, LONG index);
    LONG SetItem(ItemSection& section, CRegPropertyList* list, LONG index);
    LONG StoreNewDevice(CRegPropertyList* list);
    // Whether another item of the section than `except` has this ID.
    static bool HoldsId(const ItemSection& section, std::u16string_view id, const HeldItem* except = nullptr);

    AgentStores m_stores;
    CustomerSection m_customer;
    ItemSection m_applications{kApplicationVocabulary};
    ItemSection m_devices{kDeviceVocabulary};
    // A device accepted by AddDevice that waits for SetDevice at the device count.
    std::optional<Record> m_acceptedDevice;
};
