#pragma once

#include "platform/base/Types.h"
#include "platform/base/WinError.h"

#include <cstdint>

// Read-only registry over layered `.reg` hives, with the byte semantics of the
// platform's value query: a value arrives as its type and its raw bytes
// (text as UTF-16LE with its terminating NUL).
//
// Hives, later over earlier: the installed defaults (share/kestrin/registry.reg
// beside the program), /etc/kestrin/registry.reg, then each file named in
// KESTRIN_REGISTRY (colon-separated).

struct RegistryKey;
using HKEY = RegistryKey*;

extern const HKEY HKEY_LOCAL_MACHINE;
extern const HKEY HKEY_CLASSES_ROOT;  // reads HKEY_LOCAL_MACHINE\SOFTWARE\Classes

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

constexpr DWORD KEY_QUERY_VALUE = 0x0001;
constexpr DWORD KEY_READ = 0x20019;

LONG RegOpenKeyExW(HKEY key, const char16_t* subKey, DWORD options, DWORD samDesired, HKEY* result);

// valueName null or empty asks for the key's default value (@=).
// data may be null to ask for the size only. When data is given and *cbData is
// smaller than the value, returns ERROR_MORE_DATA and sets *cbData to the size needed.
LONG RegQueryValueExW(HKEY key, const char16_t* valueName, DWORD* reserved, DWORD* type, std::uint8_t* data,
                      DWORD* cbData);

LONG RegCloseKey(HKEY key);
