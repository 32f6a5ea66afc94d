#pragma once

// Internal to platform/: finding and loading the print module.

#include <filesystem>
#include <string>

class CPrintBackend;

// Where the print module of `program` lies: lib/kestrin beside its bin
// folder, as installed, and as build/app and build/lib/kestrin are laid out.
std::string PrintModuleBeside(const std::filesystem::path& program);

// KESTRIN_PRINT_MODULE when set (tests, staging), else the module beside this
// program. Empty when the program's own path cannot be read.
std::string PrintModulePath();

// Loads the module at `path` and asks it for its backend; null, with one line
// on stderr saying why, when it is missing or unusable.
CPrintBackend* LoadPrintBackendFrom(const std::string& path);

// The backend, loaded on the first call; null for good when the module is
// missing or unusable (said once).
CPrintBackend* LoadPrintBackend();
