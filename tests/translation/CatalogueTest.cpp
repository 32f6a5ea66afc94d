/*
 * Checks the translation catalogues against the code and for completeness. One test runs lupdate
 * on a copy of each catalogue and compares the source texts of the two files as sets; another
 * reads each entry and wants a finished, non-empty translation. Both read the XML with regular
 * expressions and loop over the .ts files found in the catalogue folder.
 */
#include "tests/support/ProgramRun.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

// Keeps empty parts: "a||b" gives a, empty, b, and an empty text gives one empty part.
std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t cut = text.find('|', start);
        // With no separator left, cut is npos, and npos - start is still at least the length of
        // the rest, so substr takes everything up to the end.
        parts.push_back(text.substr(start, cut - start));
        if (cut == std::string::npos)
            break;
        start = cut + 1;
    }
    return parts;
}

std::vector<std::filesystem::path> Catalogues()
{
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(KESTRIN_CATALOGUES)) {
        if (entry.path().extension() == ".ts")
            found.push_back(entry.path());
    }
    return found;
}

// The source texts of a catalogue, as written in its XML.
std::set<std::string> Sources(const std::string& catalogue)
{
    static const std::regex source("<source>([^<]*)</source>");
    std::set<std::string> texts;
    // The set drops repeats, so a text used in several contexts counts once. XML escapes stay as
    // written, which does no harm while both sides of a comparison come from catalogue files.
    for (std::sregex_iterator it(catalogue.begin(), catalogue.end(), source), end; it != end; ++it)
        texts.insert((*it)[1]);
    return texts;
}

std::string Listed(const std::set<std::string>& texts)
{
    std::string out;
    for (const std::string& text : texts)
        out += "  \"" + text + "\"\n";
    return out;
}

// The other tests loop over whatever catalogues they find and would pass with none, so this one
// makes sure that a file is there.
TEST(Catalogue, ThereIsOneForFrench)
{
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(KESTRIN_CATALOGUES) / "kestrin_fr.ts"));
}

// Extracting the marked texts again, into a copy, must find exactly the texts
// the catalogue holds: a text the code marks but the catalogue lacks would show
// in English, and one the code no longer has is dead weight.
TEST(Catalogue, HoldsExactlyTheTextsTheCodeMarks)
{
    for (const std::filesystem::path& catalogue : Catalogues()) {
        CTempFolder folder("kestrin-catalogue");
        const std::string copy = folder / catalogue.filename().string();
        // lupdate rewrites the file it is given, so it works on a copy and the catalogue under
        // test stays as it is.
        std::filesystem::copy_file(catalogue, copy);
        std::vector<std::string> argv = {KESTRIN_LUPDATE};
        for (const std::string& option : Split(KESTRIN_LUPDATE_OPTIONS))
            argv.push_back(option);
        for (const std::string& textFolder : Split(KESTRIN_TEXT_FOLDERS))
            argv.push_back(textFolder);
        // This comes last because lupdate takes the file names after -ts as catalogues, no longer
        // as sources.
        argv.insert(argv.end(), {"-ts", copy});
        const ProgramResult run = RunCleanProgram(argv, {});
        ASSERT_EQ(run.exitCode, 0) << run.err;

        const std::set<std::string> held = Sources(ReadFileBytes(catalogue));
        // A stale text shows up only if lupdate drops it from the copy, which depends on the
        // options passed in.
        const std::set<std::string> marked = Sources(ReadFileBytes(copy));
        std::set<std::string> missing;
        std::set<std::string> stale;
        // set_difference needs sorted ranges, which std::set provides.
        std::set_difference(marked.begin(), marked.end(), held.begin(), held.end(),
                            std::inserter(missing, missing.end()));
        std::set_difference(held.begin(), held.end(), marked.begin(), marked.end(), std::inserter(stale, stale.end()));
        EXPECT_TRUE(missing.empty()) << catalogue.filename() << " lacks marked texts (run the update_translations "
                                     << "target and translate them):\n"
                                     << Listed(missing);
        EXPECT_TRUE(stale.empty()) << catalogue.filename() << " holds texts the code no longer marks:\n"
                                   << Listed(stale);
    }
}

TEST(Catalogue, EveryEntryIsTranslated)
{
    // The second group takes the attributes of the translation element, where Qt notes a type such
    // as unfinished or obsolete; a finished entry has none.
    static const std::regex message("<source>([^<]*)</source>\\s*<translation([^>]*)>([^<]*)</translation>");
    for (const std::filesystem::path& catalogue : Catalogues()) {
        const std::string text = ReadFileBytes(catalogue);
        std::size_t messages = 0;
        for (std::sregex_iterator it(text.begin(), text.end(), message), end; it != end; ++it) {
            ++messages;
            EXPECT_EQ((*it)[2].str(), "") << catalogue.filename() << ": unfinished or obsolete: " << (*it)[1];
            EXPECT_NE((*it)[3].str(), "") << catalogue.filename() << ": empty translation of " << (*it)[1];
        }
        // An entry that the longer pattern cannot match, for example with another element between
        // source and translation, is missing from the count and makes the numbers differ. They
        // agree only if no source text occurs twice in the catalogue.
        EXPECT_EQ(messages, Sources(text).size()) << catalogue.filename() << ": an entry the check could not read";
    }
}

}  // namespace
