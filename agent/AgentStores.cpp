/*
 * Merges the machine's inventory with the user's own store into one list. ReadItems indexes the
 * user's items by ID key, lays their row and registered state over matching machine items, then
 * appends the user's items left unmatched.
 */
#include "agent/AgentStores.h"

#include <unordered_map>

AgentStores::AgentStores(std::string userPath, std::string machinePath, bool machineWriter)
    : m_user(std::move(userPath), kUserStoreAccess),
      m_machine(std::move(machinePath), machineWriter ? kMachineInventoryWriter : kMachineInventoryReader),
      m_machineWriter(machineWriter)
{
}

std::optional<std::vector<HeldItem>> AgentStores::ReadItems(const Vocabulary& vocabulary)
{
    std::optional<std::vector<Record>> own = m_user.ReadItems(vocabulary);
    if (!own)
        return std::nullopt;
    std::vector<Record> machine = m_machine.ReadItems(vocabulary).value_or(std::vector<Record>());
    // emplace keeps the first of several own items with the same key; the later ones stay unmerged
    // and are listed separately.
    std::unordered_map<std::u16string, std::size_t> ownByKey;
    for (std::size_t i = 0; i < own->size(); ++i)
        ownByKey.emplace(ItemIdKey((*own)[i].values[kItemIdIndex]), i);

    const std::size_t registered = RegisteredIndex(vocabulary);
    std::vector<bool> ownMerged(own->size());
    std::vector<HeldItem> items;
    items.reserve(machine.size() + own->size());
    for (Record& listed : machine) {
        HeldItem item{std::move(listed), true};
        // A machine row number means nothing in the user's store, so it is cleared until a match
        // supplies the user's row.
        item.record.row = 0;
        const auto match = ownByKey.find(ItemIdKey(item.record.values[kItemIdIndex]));
        if (match != ownByKey.end() && !ownMerged[match->second]) {
            const Record& mine = (*own)[match->second];
            item.record.row = mine.row;
            item.record.values[registered] = mine.values[registered];
            ownMerged[match->second] = true;
        }
        items.push_back(std::move(item));
    }
    for (std::size_t i = 0; i < own->size(); ++i)
        if (!ownMerged[i])
            items.push_back(HeldItem{std::move((*own)[i]), false});
    return items;
}
