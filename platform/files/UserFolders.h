#pragma once

#include <string>

// The user's folders as XDG-aware programs find them: absolute paths, or empty
// when none can be found.

// $name when it holds an absolute path; a relative one is invalid and ignored.
std::string AbsoluteEnvironmentPath(const char* name);

// $HOME, else the home folder of the password database.
std::string HomeFolder();

// An XDG base folder: $variable (e.g. XDG_DATA_HOME), else ~/underHome (e.g. ".local/share").
std::string XdgBaseFolder(const char* variable, const char* underHome);
