#pragma once

#include "tools/loginoffer/WaitingItems.h"

#include <string>

// The items this user has been offered already: one key a line (a backslash,
// a line feed and a carriage return in a key written \\, \n and \r), in
// $XDG_STATE_HOME/kestrin/offered-items, else ~/.local/state/kestrin/.
std::string OfferedItemsPath();

// What the file holds; none when it is missing. An unreadable file is
// reported on stderr and counts as none.
ItemKeys ReadOfferedItems(const std::string& path);

// Replaces the file with these keys, whole or not at all (a new file renamed
// over the old one), creating its folder for the user alone (0700, file 0600).
// False, with one line on stderr, when it cannot.
bool WriteOfferedItems(const std::string& path, const ItemKeys& keys);
