#pragma once

#include <chrono>
#include <string>
#include <string_view>

// Short-lived pages that the wizard hands to the user's web browser. They hold
// the customer's data, so they live in a folder of the user's own and never in
// a shared temporary folder: $XDG_RUNTIME_DIR/kestrin, or, when the runtime
// folder is unset, kestrin/ under the user's cache home ($XDG_CACHE_HOME, else
// ~/.cache). The folder is kept at mode 0700 and each page at 0600.

// The browser reads a page some time after it is started; a page older than
// this has been read or never will be.
inline constexpr std::chrono::minutes kPrivatePageLifetime{5};

// The folder's path, whether it exists or not; empty when neither the runtime
// folder nor a home folder is known.
std::string PrivatePageFolder();

// Writes contents as a new page, creating the folder when needed and removing
// stale pages first. path gets the page's absolute path. Returns 0, or the
// errno of the failure (EPERM for a folder that is not this user's own, or is
// not a real folder); nothing is left behind on failure.
int WritePrivatePage(std::string_view contents, std::string& path);

// Creates the folder when needed and makes sure it is the user's own real
// folder, closed to others. Returns 0, or the errno of the failure (EPERM as
// for WritePrivatePage).
int EnsurePrivatePageFolder();

// Removes the pages older than kPrivatePageLifetime. Creates nothing.
void RemoveStalePrivatePages();
