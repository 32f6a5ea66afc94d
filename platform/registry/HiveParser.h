#pragma once

#include "platform/registry/Registry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace registry {

// One change a hive makes to the layers below it. Key paths are absolute and
// start with HKEY_LOCAL_MACHINE (HKEY_CLASSES_ROOT is rewritten to its place
// under SOFTWARE\Classes); they keep the case the hive wrote.
struct HiveEntry {
    enum class Kind { CreateKey, DeleteKey, SetValue, DeleteValue };

    Kind kind;
    std::u16string key;
    std::u16string name; // empty for the default value (@)
    DWORD type = REG_NONE;
    std::vector<std::uint8_t> data;
};

struct HiveError {
    std::size_t line;
    std::string message;
};

struct ParsedHive {
    std::vector<HiveEntry> entries;
    std::optional<HiveError> error;
};

// Parses a whole hive file (UTF-8, optionally with a byte-order mark, or
// UTF-16LE with its mark). A hive with any error yields the first error and
// no entries: it is applied whole or not at all.
ParsedHive ParseHive(std::string_view bytes);

} // namespace registry
