#pragma once

#include "platform/registry/HiveParser.h"

#include <map>
#include <string>
#include <vector>

namespace registry {

struct StoredValue {
    DWORD type = REG_NONE;
    std::vector<std::uint8_t> data;
};

// The merged view of every hive. Key paths and value names compare ignoring
// case, as the platform's registry does.
class RegistryStore {
public:
    void Apply(const ParsedHive& hive);
    void SetDefault(const std::u16string& key, const std::u16string& name, StoredValue value);

    bool HasKey(const std::u16string& key) const;
    const StoredValue* Find(const std::u16string& key, const std::u16string& name) const;

private:
    using Values = std::map<std::u16string, StoredValue>;

    void CreateKey(const std::u16string& key);
    void DeleteKey(const std::u16string& key);

    std::map<std::u16string, Values> m_keys;  // by case-folded path
};

// Case-folded form of a key path or value name, as the store indexes it.
std::u16string FoldKey(std::u16string_view text);

// A hive file may hold at most this many bytes; a larger one is ignored whole.
constexpr std::size_t kMaxHiveBytes = 4 * 1024 * 1024;

// Hive files as the process sees them, later over earlier: the installed
// defaults beside the program, /etc/kestrin/registry.reg, then KESTRIN_REGISTRY.
struct HiveSource {
    std::string path;
    bool required;  // a named file that is missing is reported; a default location is optional
};
std::vector<HiveSource> StandardHiveSources();

// Reads and layers the given hives. A hive that cannot be read, is not a
// regular file, is larger than kMaxHiveBytes or cannot be parsed is left out,
// and reported on stderr with its file (and line) when report is set; a
// default location that holds no file is skipped in silence. A component with its own copy of this layer reads quietly,
// since the program that loaded it has already reported.
RegistryStore LoadStore(const std::vector<HiveSource>& sources, bool report = true);

// The store behind the query functions, built on first use. Tests replace it
// with their own hives or drop it so that the next query reloads.
void UseHivesForProcess(const std::vector<HiveSource>& sources);
void ResetProcessStore();

}  // namespace registry
