#pragma once

#include "platform/base/Types.h"

#include <string>
#include <vector>

class AgentStores;

// ProcessCommand's answers: go on with the next switch, or stop the hand-over.
constexpr LONG kCommandStored = 0;
constexpr LONG kCommandRefused = 1;

// Carries out one command-line switch of an installer or maintainer:
//   /application ID=… [majorRev=…] [minorRev=…] [os=…] [installDate=…] [registered=…]
//   /device ID=… [make=…] [model=…] [purchaseDate=…] [registered=…]
//   /customer name=value…            (any name of the customer record)
//   /remove application ID=…  |  /remove device ID=…  |  /remove customer
//   /list                            (prints what is stored, on stdout)
// An application or device is added, or updated when one with the same ID is
// stored; a new one is "registered" = "No" unless given. Run by root, the
// switches record applications and devices in the machine's inventory and
// refuse customer details; run by a user, they record in the user's store and
// refuse to remove what the machine's inventory holds. Each command is
// stored at once, in one transaction. Returns kCommandStored when done;
// otherwise prints one line on stderr naming the switch and the value (or the
// database's reason), stores nothing and returns kCommandRefused.
LONG RunInventoryCommand(AgentStores& stores, const std::u16string& name, const std::vector<std::u16string>& values);
