#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// A private folder (mode 0700) under the system's temporary folder, removed
// with all it holds when the object goes. Throws when it cannot be made, which
// fails the test whose fixture holds it.
class CTempFolder {
public:
    // The folder's name starts with prefix, e.g. "kestrin-agent".
    explicit CTempFolder(std::string_view prefix);
    ~CTempFolder();
    // One object owns the folder: without a move, there is no copy either.
    CTempFolder(CTempFolder&&) = delete;

    const std::string& path() const { return m_path; }
    // The path of name inside the folder.
    std::string operator/(std::string_view name) const;

private:
    std::string m_path;
};

// The whole file, byte for byte; empty when it cannot be read.
std::string ReadFileBytes(const std::filesystem::path& path);

// The permission bits of path itself (a link is not followed); 0 when there is nothing there.
unsigned ModeOf(const std::filesystem::path& path);
