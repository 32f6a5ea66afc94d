#pragma once

#include "platform/registry/Registry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace registry {

// Keys may be at most this many levels deep, HKEY_LOCAL_MACHINE included, as
// in the platform's registry.
constexpr std::size_t kMaxKeyDepth = 512;

// One change a hive makes to the layers below it.
struct HiveEntry {
    enum class Kind { CreateKey, DeleteKey, SetValue, DeleteValue };

    Kind kind;
    std::size_t key;      // index into ParsedHive::keys
    std::u16string name;  // empty for the default value (@)
    DWORD type = REG_NONE;
    std::vector<std::uint8_t> data;
};

struct HiveError {
    std::size_t line;
    std::string message;
};

struct ParsedHive {
    // The key path of each [section], once: entries refer to them by index, so
    // that the work per value does not grow with the depth of its key. Paths
    // are absolute and start with HKEY_LOCAL_MACHINE (HKEY_CLASSES_ROOT is
    // rewritten to its place under SOFTWARE\Classes); they keep the hive's case.
    std::vector<std::u16string> keys;
    std::vector<HiveEntry> entries;
    std::optional<HiveError> error;
};

// Parses a whole hive file (UTF-8, optionally with a byte-order mark, or
// UTF-16LE with its mark). A hive with any error yields the first error and
// no entries: it is applied whole or not at all.
ParsedHive ParseHive(std::string_view bytes);

}  // namespace registry
