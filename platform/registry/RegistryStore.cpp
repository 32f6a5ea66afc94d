#include "platform/registry/RegistryStore.h"

#include "platform/files/ProgramFolder.h"
#include "platform/registry/RegistryText.h"
#include "platform/text/Text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace registry {

std::u16string FoldKey(std::u16string_view text)
{
    std::u16string folded(text);
    for (char16_t& ch : folded)
        ch = FoldCase(ch);
    return folded;
}

// Only the keys a hive names are held: a key's parents exist through it, so
// that a deep key costs no more than the length of its path.
void RegistryStore::CreateKey(const std::u16string& key)
{
    m_keys[key];
}

void RegistryStore::DeleteKey(const std::u16string& key)
{
    // The parent stays when its last child goes, as in the platform's registry.
    if (const std::size_t cut = key.rfind(u'\\'); cut != std::u16string::npos && HasKey(key))
        m_keys[key.substr(0, cut)];
    const std::u16string below = key + u'\\';
    for (auto it = m_keys.lower_bound(key); it != m_keys.end();) {
        if (it->first != key && !it->first.starts_with(below))
            break;
        it = m_keys.erase(it);
    }
}

void RegistryStore::Apply(const ParsedHive& hive)
{
    std::vector<std::u16string> keys;
    keys.reserve(hive.keys.size());
    for (const std::u16string& key : hive.keys)
        keys.push_back(FoldKey(key));
    for (const HiveEntry& entry : hive.entries) {
        const std::u16string& key = keys[entry.key];
        switch (entry.kind) {
        case HiveEntry::Kind::CreateKey: CreateKey(key); break;
        case HiveEntry::Kind::DeleteKey: DeleteKey(key); break;
        case HiveEntry::Kind::SetValue: m_keys[key][FoldKey(entry.name)] = {entry.type, entry.data}; break;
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
    const std::u16string folded = FoldKey(key);
    if (m_keys.contains(folded))
        return true;
    // Every path below the key sorts after key + "\\" and before anything else
    // that does not start with it.
    const std::u16string below = folded + u'\\';
    const auto it = m_keys.lower_bound(below);
    return it != m_keys.end() && it->first.starts_with(below);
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

struct HiveFile {
    std::string contents;
    std::string problem;  // empty when read
    bool missing = false;
};

std::string Reason(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

std::string TooLarge()
{
    return "larger than " + std::to_string(kMaxHiveBytes / (1024 * 1024)) + " MiB";
}

// Reads at most kMaxHiveBytes of a regular file. Anything else (a FIFO that
// would block, a device that never ends) is refused before it is read.
HiveFile ReadHiveFile(const std::string& path)
{
    HiveFile file;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        file.missing = errno == ENOENT;
        file.problem = Reason("cannot be read");
        return file;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0)
        file.problem = Reason("cannot be read");
    else if (!S_ISREG(info.st_mode))
        file.problem = "not a regular file";
    else if (static_cast<std::uint64_t>(info.st_size) > kMaxHiveBytes)
        file.problem = TooLarge();
    if (!file.problem.empty()) {
        close(fd);
        return file;
    }
    // Read to the end, not to the size fstat gave: the file may have grown.
    char buffer[65536];
    while (file.contents.size() <= kMaxHiveBytes) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            file.problem = Reason("cannot be read");
        if (n <= 0)
            break;
        file.contents.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    if (file.contents.size() > kMaxHiveBytes)
        file.problem = TooLarge();
    if (!file.problem.empty())
        file.contents.clear();
    return file;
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

}  // namespace

std::vector<HiveSource> StandardHiveSources()
{
    std::vector<HiveSource> sources;
    const std::string exeDir = ProgramFolder();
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
        const HiveFile file = ReadHiveFile(source.path);
        if (!file.problem.empty()) {
            // A default location may well hold no hive.
            if (report && (source.required || !file.missing))
                Report(source.path, 0, file.problem);
            continue;
        }
        const ParsedHive hive = ParseHive(file.contents);
        if (hive.error) {
            if (report)
                Report(source.path, hive.error->line, hive.error->message);
            continue;
        }
        store.Apply(hive);
    }
    AddBuiltInDefaults(store);
    return store;
}

}  // namespace registry
