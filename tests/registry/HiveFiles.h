#pragma once

#include "platform/registry/RegistryStore.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Writes hive files into a private temporary folder and makes the process's
// registry read them; the folder and the loaded store go with the fixture.
class HiveFiles : public ::testing::Test {
protected:
    void TearDown() override { registry::ResetProcessStore(); }

    std::string Write(const std::string& name, const std::string& contents)
    {
        const std::string path = m_dir / name;
        std::ofstream(path, std::ios::binary) << contents;
        return path;
    }

    // Loads the given hive texts as the process registry, earlier under later.
    void Use(const std::vector<std::string>& hives)
    {
        std::vector<registry::HiveSource> sources;
        for (std::size_t i = 0; i < hives.size(); ++i)
            sources.push_back({Write("hive" + std::to_string(i) + ".reg", hives[i]), true});
        registry::UseHivesForProcess(sources);
    }

    const CTempFolder m_dir{"kestrin-hive"};
};
