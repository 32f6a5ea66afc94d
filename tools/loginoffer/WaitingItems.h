#pragma once

#include <optional>
#include <set>
#include <string>

// An application or device that the user has not registered, as "application
// <key>" or "device <key>", the key being its ID trimmed and case-folded (two
// IDs that name one item give one key), in UTF-8.
using ItemKeys = std::set<std::string>;

// The items of the machine's inventory and the user's own store that are not
// registered ("registered" other than "Yes"), read through the registration
// agent that the registry names, as the wizard reads them. Nothing, with one
// line on stderr, when the agent cannot be created or cannot read its data.
std::optional<ItemKeys> ReadWaitingItems();
