#include "tools/regserver/RegistrationExport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

ListingRow Row(long long number, std::string kind, long long position, std::string id, std::string name,
               std::string value)
{
    const bool hasField = !name.empty();
    return {number,   "2026-12-16T12:00:00Z", std::move(kind), position, std::move(id),
            hasField, std::move(name),        std::move(value)};
}

// Two registrations: the first with customer fields, an application and a device
// without fields; the second with nothing but a device.
const std::vector<ListingRow> kRows = {
    Row(1, "", -1, "", "firstName", "Zo\xC3\xAB"),
    Row(1, "", -1, "", "company", "Acme, \"Inc\""),
    Row(1, "application", 0, "Monitor", "majorRev", "5"),
    Row(1, "application", 0, "Monitor", "os", "Linux"),
    Row(1, "device", 0, "SN-1", "", ""),
    Row(1, "device", 1, "SN-2", "model", "line 1\nline 2"),
    Row(2, "", -1, "", "", ""),
    Row(2, "device", 0, "SN-3", "make", "Unit"),
};

std::string Export(ExportFormat format, const std::vector<ListingRow>& rows)
{
    std::ostringstream out;
    CRegistrationExport exporter(out, format);
    for (const ListingRow& row : rows)
        exporter.Add(row);
    exporter.Finish();
    return out.str();
}

TEST(RegistrationExport, CsvHasOneRecordPerFieldAndQuotesWhatItMust)
{
    EXPECT_EQ(Export(ExportFormat::Csv, kRows),
              "registration,received,section,position,id,field,value\r\n"
              "1,2026-12-16T12:00:00Z,customer,,,firstName,Zo\xC3\xAB\r\n"
              "1,2026-12-16T12:00:00Z,customer,,,company,\"Acme, \"\"Inc\"\"\"\r\n"
              "1,2026-12-16T12:00:00Z,application,1,Monitor,majorRev,5\r\n"
              "1,2026-12-16T12:00:00Z,application,1,Monitor,os,Linux\r\n"
              "1,2026-12-16T12:00:00Z,device,1,SN-1,,\r\n"
              "1,2026-12-16T12:00:00Z,device,2,SN-2,model,\"line 1\nline 2\"\r\n"
              "2,2026-12-16T12:00:00Z,customer,,,,\r\n"
              "2,2026-12-16T12:00:00Z,device,1,SN-3,make,Unit\r\n");
}

TEST(RegistrationExport, JsonLinesHaveOneWholeObjectPerRegistration)
{
    EXPECT_EQ(Export(ExportFormat::JsonLines, kRows),
              "{\"registration\":1,\"received\":\"2026-12-16T12:00:00Z\","
              "\"customer\":[{\"name\":\"firstName\",\"value\":\"Zo\xC3\xAB\"},"
              "{\"name\":\"company\",\"value\":\"Acme, \\\"Inc\\\"\"}],"
              "\"applications\":[{\"id\":\"Monitor\",\"fields\":[{\"name\":\"majorRev\",\"value\":\"5\"},"
              "{\"name\":\"os\",\"value\":\"Linux\"}]}],"
              "\"devices\":[{\"id\":\"SN-1\",\"fields\":[]},"
              "{\"id\":\"SN-2\",\"fields\":[{\"name\":\"model\",\"value\":\"line 1\\u000Aline 2\"}]}]}\n"
              "{\"registration\":2,\"received\":\"2026-12-16T12:00:00Z\",\"customer\":[],\"applications\":[],"
              "\"devices\":[{\"id\":\"SN-3\",\"fields\":[{\"name\":\"make\",\"value\":\"Unit\"}]}]}\n");
    EXPECT_EQ(Export(ExportFormat::JsonLines, {}), "");
}

TEST(RegistrationExport, JsonStringsAreValidWhateverTheStoredBytes)
{
    const struct {
        const char* what;
        std::string text;
        std::string json;
    } cases[] = {
        {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
        {"C0 controls", std::string("\t\x1B\0", 3), R"("\u0009\u001B\u0000")"},
        {"letters of any script", "\xE6\x9D\xB1\xF0\x9F\x98\x80", "\"\xE6\x9D\xB1\xF0\x9F\x98\x80\""},
        {"line and paragraph separators", "\xE2\x80\xA8\xE2\x80\xA9", R"("\u2028\u2029")"},
        {"bytes that are not UTF-8", "a\xFF\xC3(", "\"a\xEF\xBF\xBD\xEF\xBF\xBD(\""},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        EXPECT_EQ(JsonString(testCase.text), testCase.json);
    }
}

TEST(RegistrationExport, SinceTakesRealDatesAndTimesOnly)
{
    EXPECT_EQ(ExportSince("2026-12-16"), "2026-12-16T00:00:00Z");
    EXPECT_EQ(ExportSince("2024-02-29T23:59:59Z"), "2024-02-29T23:59:59Z");
    for (const char* refused : {"", "2026-12-1", "2026-13-01", "2026-02-29", "2026-12-16T24:00:00Z",
                                "2026-12-16T12:00:00", "2026-12-16 12:00:00Z", "16/12/2026", "2026-12-16'--"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(ExportSince(refused).has_value());
    }
}

}  // namespace
