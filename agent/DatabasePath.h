#pragma once

#include <string>

// Where the registration database lives: the "Database" value under
// HKEY_LOCAL_MACHINE\SOFTWARE\Kestrin\Registration when a hive sets one,
// else $XDG_DATA_HOME/kestrin/registration.db, else
// ~/.local/share/kestrin/registration.db. Empty when no home can be found.
std::string RegistrationDatabasePath();

inline constexpr char kDefaultMachineInventory[] = "/var/lib/kestrin/inventory.db";

// Where the machine's inventory lives: the "Inventory" value under the same
// key when a hive sets one, else kDefaultMachineInventory.
std::string MachineInventoryPath();
