#include "platform/registry/RegistryStore.h"

#include "platform/registry/RegistryText.h"
#include "platform/text/Text.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <limits.h>
#include <unistd.h>

namespace registry {

std::u16string FoldKey(std::u16string_view text)
{
    std::u16string folded(text);
    for (char16_t& ch : folded)
        ch = FoldCase(ch);
    return folded;
}

void RegistryStore::CreateKey(const std::u16string& key)
{
    // A key brings its parents into being, as importing a hive does.
    for (std::size_t cut = key.find(u'\\'); cut != std::u16string::npos; cut = key.find(u'\\', cut + 1))
        m_keys[key.substr(0, cut)];
    m_keys[key];
}

void RegistryStore::DeleteKey(const std::u16string& key)
{
    const std::u16string below = key + u'\\';
    for (auto it = m_keys.lower_bound(key); it != m_keys.end();) {
        if (it->first != key && !it->first.starts_with(below))
            break;
        it = m_keys.erase(it);
    }
}

void RegistryStore::Apply(const std::vector<HiveEntry>& entries)
{
    for (const HiveEntry& entry : entries) {
        const std::u16string key = FoldKey(entry.key);
        switch (entry.kind) {
        case HiveEntry::Kind::CreateKey:
            CreateKey(key);
            break;
        case HiveEntry::Kind::DeleteKey:
            DeleteKey(key);
            break;
        case HiveEntry::Kind::SetValue:
            m_keys[key][FoldKey(entry.name)] = {entry.type, entry.data};
            break;
        case HiveEntry::Kind::DeleteValue:
            if (auto it = m_keys.find(key); it != m_keys.end())
                it->second.erase(FoldKey(entry.name));
            break;
        }
    }
}

void RegistryStore::SetDefault(const std::u16string& key, const std::u16string& name, StoredValue value)
{
    const std::u16string folded = FoldKey(key);
    if (Find(folded, name) != nullptr)
        return;
    CreateKey(folded);
    m_keys[folded][FoldKey(name)] = std::move(value);
}

bool RegistryStore::HasKey(const std::u16string& key) const
{
    return m_keys.contains(FoldKey(key));
}

const StoredValue* RegistryStore::Find(const std::u16string& key, const std::u16string& name) const
{
    const auto keyIt = m_keys.find(FoldKey(key));
    if (keyIt == m_keys.end())
        return nullptr;
    const auto valueIt = keyIt->second.find(FoldKey(name));
    return valueIt == keyIt->second.end() ? nullptr : &valueIt->second;
}

namespace {

std::string ExecutableDirectory()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    std::string exe(path, static_cast<std::size_t>(n));
    return exe.substr(0, exe.rfind('/'));
}

bool ReadFile(const std::string& path, std::string& contents)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    contents = buffer.str();
    return !in.bad();
}

void Report(const std::string& path, std::size_t line, const std::string& message)
{
    if (line == 0)
        std::fprintf(stderr, "kestrin registry: %s: %s; hive ignored\n", path.c_str(), message.c_str());
    else
        std::fprintf(stderr, "kestrin registry: %s:%zu: %s; hive ignored\n", path.c_str(), line, message.c_str());
}

// Without a hive naming one, the desktop's own opener reaches the default browser.
void AddBuiltInDefaults(RegistryStore& store)
{
    store.SetDefault(u"HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\http\\shell\\open\\command", u"",
                     {REG_SZ, RegistryDataBytes(std::u16string_view(u"xdg-open", 9))});
}

} // namespace

std::vector<HiveSource> StandardHiveSources()
{
    std::vector<HiveSource> sources;
    const std::string exeDir = ExecutableDirectory();
    if (!exeDir.empty())
        sources.push_back({exeDir + "/../share/kestrin/registry.reg", false});
    sources.push_back({"/etc/kestrin/registry.reg", false});
    if (const char* list = std::getenv("KESTRIN_REGISTRY")) {
        std::string_view rest(list);
        while (!rest.empty()) {
            const std::size_t cut = rest.find(':');
            const std::string_view path = rest.substr(0, cut);
            if (!path.empty())
                sources.push_back({std::string(path), true});
            rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
        }
    }
    return sources;
}

RegistryStore LoadStore(const std::vector<HiveSource>& sources, bool report)
{
    RegistryStore store;
    for (const HiveSource& source : sources) {
        std::string contents;
        if (!ReadFile(source.path, contents)) {
            if (source.required && report)
                Report(source.path, 0, "cannot be read");
            continue;
        }
        const ParsedHive hive = ParseHive(contents);
        if (hive.error) {
            if (report)
                Report(source.path, hive.error->line, hive.error->message);
            continue;
        }
        store.Apply(hive.entries);
    }
    AddBuiltInDefaults(store);
    return store;
}

} // namespace registry
