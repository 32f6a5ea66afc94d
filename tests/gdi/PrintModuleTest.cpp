/*
 * Loads the print module from several paths and checks both the returned backend and what is
 * written to stderr. The good module must load silently, and each bad file must give a null
 * backend and one line that names the file and the reason. The paths of the built modules come in
 * as macros from the build.
 */
#include "platform/gdi/PrintBackend.h"
#include "platform/gdi/PrintModule.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(PrintModuleTest, TheBuiltModuleLoadsWithoutAWord)
{
    testing::internal::CaptureStderr();
    CPrintBackend* backend = LoadPrintBackendFrom(KESTRIN_PRINT_MODULE_FILE);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(backend, nullptr);
}

TEST(PrintModuleTest, TheProgramInTheBuildTreeFindsTheBuiltModule)
{
    // The expected path is normalised first because the two are compared as strings, where a
    // leftover ".." would count as a difference.
    EXPECT_EQ(PrintModuleBeside(KESTRIN_KESTRINREG),
              std::filesystem::path(KESTRIN_PRINT_MODULE_FILE).lexically_normal().string());
}

struct Unusable {
    const char* name;
    std::string path;
    const char* why;
};

TEST(PrintModuleTest, AMissingOrBrokenModuleIsRefusedWithOneLine)
{
    QTemporaryDir dir;
    const std::string text = dir.filePath("libkestrinqtprint.so").toStdString();
    // The unnamed stream closes at the end of this statement, so the 14 bytes are on disk before
    // the loader reads them.
    std::ofstream(text) << "not a library\n";
    const Unusable cases[] = {
        {"missing", dir.filePath("absent.so").toStdString(), "No such file"},
        {"not a library", text, "too short"},
        {"no entry point", KESTRIN_MODULE_WITHOUT_ENTRY, "no entry point"},
        {"another version", KESTRIN_MODULE_OF_ANOTHER_VERSION, "another version"},
    };
    for (const Unusable& module : cases) {
        // Captured afresh for each case, so the line count below covers one refusal only.
        testing::internal::CaptureStderr();
        EXPECT_EQ(LoadPrintBackendFrom(module.path), nullptr) << module.name;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << module.name << ": " << said;
        EXPECT_NE(said.find(module.path), std::string::npos) << module.name << ": " << said;
        EXPECT_NE(said.find(module.why), std::string::npos) << module.name << ": " << said;
        EXPECT_NE(said.find("printing is unavailable"), std::string::npos) << module.name << ": " << said;
    }
}

}  // namespace
