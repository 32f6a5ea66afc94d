#pragma once

#include "agent/AgentDatabase.h"
#include "agent/Vocabulary.h"

#include <optional>
#include <string>
#include <vector>

// An application or device as every caller sees it: the machine's inventory
// and the user's own store, merged by ID.
struct HeldItem {
    // The machine's values where it lists the item, with the user's
    // "registered" where the user holds one; row is the user's row, 0 if none.
    Record record;
    bool machine = false;  // listed in the machine's inventory
    bool changed = false;  // changed since it was read or saved
};

// The two stores an agent works with: the user's own (customer record, what the
// user recorded, the registered state of what the user registered) and the
// machine's inventory, which only switches run by root write.
class AgentStores {
public:
    AgentStores(std::string userPath, std::string machinePath, bool machineWriter);

    AgentDatabase& User() { return m_user; }
    AgentDatabase& Machine() { return m_machine; }
    // Whether switches record for the whole machine (they are run by root).
    bool WritesMachine() const { return m_machineWriter; }

    // The machine's items in their stored order, then the user's own. Nothing
    // when the user's store fails; an unusable machine inventory counts as
    // empty (it reports itself once).
    std::optional<std::vector<HeldItem>> ReadItems(const Vocabulary& vocabulary);

private:
    AgentDatabase m_user;
    AgentDatabase m_machine;
    bool m_machineWriter;
};
