#include "tests/support/CaseNames.h"
#include "tools/regserver/FormField.h"
#include "tools/regserver/RegistrationDocument.h"
#include "tools/regserver/ServerCommandLine.h"
#include "tools/regserver/ThankYouPage.h"

#include <gtest/gtest.h>

namespace {

std::string Document(const std::string& sections)
{
    return "<?xml version=\"1.0\"?><registration type=\"agent\" version=\"1.0\">" + sections + "</registration>";
}

std::string Sections(const std::string& customer, const std::string& applications, const std::string& devices)
{
    return Document("<customer>" + customer + "</customer><applicationList>" + applications +
                    "</applicationList><deviceList>" + devices + "</deviceList>");
}

TEST(RegistrationDocument, ReadsEverySectionInOrder)
{
    const DocumentParseResult result = ParseRegistrationDocument(Sections(
        "<firstName>First</firstName><company><![CDATA[A&B;]]></company>",
        "<application ID=\"42\"><majorRev>2</majorRev><os>Linux</os></application><application ID=\"7\"></application>",
        "<device ID=\"SN1\"><make>Kestrin</make></device>"));
    ASSERT_TRUE(result.ok) << result.error;
    const Registration& registration = result.registration;
    ASSERT_EQ(registration.customer.size(), 2u);
    EXPECT_EQ(registration.customer[0].name, "firstName");
    EXPECT_EQ(registration.customer[0].value, "First");
    EXPECT_EQ(registration.customer[1].name, "company");
    EXPECT_EQ(registration.customer[1].value, "A&B;");
    ASSERT_EQ(registration.applications.size(), 2u);
    EXPECT_EQ(registration.applications[0].id, "42");
    ASSERT_EQ(registration.applications[0].fields.size(), 2u);
    EXPECT_EQ(registration.applications[0].fields[1].name, "os");
    EXPECT_EQ(registration.applications[0].fields[1].value, "Linux");
    EXPECT_EQ(registration.applications[1].id, "7");
    EXPECT_TRUE(registration.applications[1].fields.empty());
    ASSERT_EQ(registration.devices.size(), 1u);
    EXPECT_EQ(registration.devices[0].id, "SN1");
    EXPECT_EQ(registration.devices[0].fields[0].value, "Kestrin");
}

TEST(RegistrationDocument, ReadsLatin1WhateverTheDeclarationSays)
{
    for (const std::string declaration : {"<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"}) {
        const std::string document =
            declaration +
            "<registration type=\"agent\" version=\"1.0\"><customer><city>Z\xFCrich</city></customer>"
            "<applicationList></applicationList><deviceList></deviceList></registration>";
        const DocumentParseResult result = ParseRegistrationDocument(document);
        ASSERT_TRUE(result.ok) << declaration << ": " << result.error;
        EXPECT_EQ(result.registration.customer.at(0).value, "Z\xC3\xBCrich");
    }
}

TEST(RegistrationDocument, ToleratesLayoutBetweenElements)
{
    const DocumentParseResult result = ParseRegistrationDocument(
        "<?xml version=\"1.0\"?>\n<registration type=\"agent\" version=\"1.0\">\n  <customer>\n"
        "    <lastName>Sample</lastName>\n  </customer>\n  <applicationList/>\n  <deviceList/>\n</registration>\n");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.registration.customer.at(0).value, "Sample");
}

struct BadDocument {
    const char* what;
    std::string document;
    const char* error;
};

void PrintTo(const BadDocument& c, std::ostream* os)
{
    *os << c.what;
}

class RegistrationDocumentRefuses : public testing::TestWithParam<BadDocument> {};

TEST_P(RegistrationDocumentRefuses, WithAClearError)
{
    const DocumentParseResult result = ParseRegistrationDocument(GetParam().document);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find(GetParam().error), std::string::npos) << result.error;
    EXPECT_NE(result.error.find("(line "), std::string::npos) << result.error;
}

const std::string kBillionLaughs =
    "<?xml version=\"1.0\"?><!DOCTYPE registration [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]>"
    "<registration type=\"agent\" version=\"1.0\"><customer><city>&b;</city></customer>"
    "<applicationList></applicationList><deviceList></deviceList></registration>";

INSTANTIATE_TEST_SUITE_P(
    Cases, RegistrationDocumentRefuses,
    testing::Values(
        BadDocument{"empty", "", "no element found"}, BadDocument{"unclosed", Document("<customer>"), "mismatched tag"},
        BadDocument{"other root", "<form type=\"agent\" version=\"1.0\"/>", "root element is <form>"},
        BadDocument{"other type", "<registration type=\"user\" version=\"1.0\"/>", "type is \"user\""},
        BadDocument{"other version", "<registration type=\"agent\" version=\"2.0\"/>", "version is \"2.0\""},
        BadDocument{"no version", "<registration type=\"agent\"/>", "has no version attribute"},
        BadDocument{"extra attribute", "<registration type=\"agent\" version=\"1.0\" x=\"1\"/>",
                    "unexpected attribute x"},
        BadDocument{"no sections", Document(""), "has no <customer>"},
        BadDocument{"missing device list", Document("<customer></customer><applicationList></applicationList>"),
                    "has no <deviceList>"},
        BadDocument{"sections swapped",
                    Document("<customer></customer><deviceList></deviceList><applicationList></applicationList>"),
                    "expected <applicationList>, found <deviceList>"},
        BadDocument{"extra section", Document("<customer/><applicationList/><deviceList/><extra/>"),
                    "unexpected <extra> after <deviceList>"},
        BadDocument{"device among applications", Sections("", "<device ID=\"1\"/>", ""), "expected <application>"},
        BadDocument{"item without ID", Sections("", "", "<device><make>K</make></device>"), "has no ID attribute"},
        BadDocument{"empty ID", Sections("", "<application ID=\"\"/>", ""), "without an ID"},
        BadDocument{"element inside a value", Sections("<comment>a<b/>c</comment>", "", ""),
                    "inside the value of <comment>"},
        BadDocument{"text between fields", Sections("loose<city>X</city>", "", ""), "text outside a field"},
        BadDocument{"attribute on a field", Sections("<city lang=\"en\">X</city>", "", ""),
                    "unexpected attribute lang"},
        BadDocument{"document type declaration", kBillionLaughs, "document type declaration"},
        BadDocument{"CDATA ended early by its value", Sections("<comment><![CDATA[a]]>b]]></comment>", "", ""),
                    "not well-formed"},
        BadDocument{"unescaped quote in an ID", Sections("", "<application ID=\"4\"2\"/>", ""), "not well-formed"}),
    [](const testing::TestParamInfo<BadDocument>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(FormField, FindsTheNamedFieldAsSent)
{
    EXPECT_EQ(FindFormField("PACKET=YQ==", "PACKET").value, "YQ==");
    EXPECT_EQ(FindFormField("a=1&PACKET=Pj4%5D&b=2", "PACKET").value, "Pj4%5D");
    EXPECT_EQ(FindFormField("PACKET", "PACKET").status, FormFieldResult::Status::Found);
    EXPECT_EQ(FindFormField("PACKETS=YQ==&packet=YQ==", "PACKET").status, FormFieldResult::Status::Missing);
    EXPECT_EQ(FindFormField("", "PACKET").status, FormFieldResult::Status::Missing);
    EXPECT_EQ(FindFormField("PACKET=YQ==&PACKET=YWI=", "PACKET").status, FormFieldResult::Status::Repeated);
}

TEST(ThankYouPage, EscapesMarkupInEveryEchoedValue)
{
    Registration registration;
    registration.customer = {{"firstName", "<b>Eve</b>"}, {"lastName", "O'Neil & Co"}};
    registration.devices = {{"<i>SN</i>", {{"model", "\"K\"<script>"}}}};
    const std::string page = RenderThankYouPage(registration, 9);
    EXPECT_NE(page.find("Thank you, &lt;b&gt;Eve&lt;/b&gt; O&#39;Neil &amp; Co."), std::string::npos) << page;
    EXPECT_NE(page.find("&lt;i&gt;SN&lt;/i&gt;; model: &quot;K&quot;&lt;script&gt;"), std::string::npos) << page;
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_EQ(page.find("<b>Eve"), std::string::npos);
}

struct CommandLineCase {
    std::vector<std::string> args;
    ServerCommandLine::Mode mode;
    std::string host;
    int port;
    std::string error;
};

std::string Joined(const std::vector<std::string>& args)
{
    std::string line;
    for (const std::string& arg : args)
        line += (line.empty() ? "" : " ") + arg;
    return line;
}

void PrintTo(const CommandLineCase& c, std::ostream* os)
{
    *os << testing::PrintToString(Joined(c.args));
}

class ServerCommandLineCases : public testing::TestWithParam<CommandLineCase> {};

TEST_P(ServerCommandLineCases, Parse)
{
    const CommandLineCase& expected = GetParam();
    const ServerCommandLine line = ParseServerCommandLine(expected.args);
    if (!expected.error.empty()) {
        EXPECT_NE(line.error.find(expected.error), std::string::npos) << line.error;
        return;
    }
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.mode, expected.mode);
    EXPECT_EQ(line.host, expected.host);
    EXPECT_EQ(line.port, expected.port);
    ASSERT_TRUE(line.database);
    EXPECT_EQ(line.database->engine, StoreTarget::Engine::Sqlite);
    EXPECT_EQ(line.database->location, "r.db");
}

using Mode = ServerCommandLine::Mode;
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerCommandLineCases,
    testing::Values(
        CommandLineCase{{"--db", "r.db"}, Mode::Serve, "127.0.0.1", 8080, ""},
        CommandLineCase{{"--listen", "0.0.0.0:0", "--db=r.db"}, Mode::Serve, "0.0.0.0", 0, ""},
        CommandLineCase{{"--listen=[::1]:9000", "--db", "r.db"}, Mode::Serve, "::1", 9000, ""},
        CommandLineCase{{"list", "--db", "r.db"}, Mode::List, "127.0.0.1", 8080, ""},
        CommandLineCase{{}, Mode::Serve, "", 0, "--db PATH|URI is required"},
        CommandLineCase{{"--db", "r.sqlite"}, Mode::Serve, "", 0, "--db r.sqlite: not a store"},
        CommandLineCase{{"list", "--db", "postgresq://db/k"}, Mode::List, "", 0, "--db postgresq://db/k: not a store"},
        CommandLineCase{{"--db"}, Mode::Serve, "", 0, "missing value for --db"},
        CommandLineCase{{"--listen", "8080", "--db", "r.db"}, Mode::Serve, "", 0, "HOST:PORT"},
        CommandLineCase{{"--listen", "h:65536", "--db", "r.db"}, Mode::Serve, "", 0, "HOST:PORT"},
        CommandLineCase{{"--listen", "h:80x", "--db", "r.db"}, Mode::Serve, "", 0, "HOST:PORT"},
        CommandLineCase{{"list", "--listen", "h:1", "--db", "r.db"}, Mode::List, "", 0, "unknown argument --listen"},
        CommandLineCase{{"serve", "--db", "r.db"}, Mode::Serve, "", 0, "unknown argument serve"},
        CommandLineCase{
            {"--tls-cert", "c.pem", "--db", "r.db"}, Mode::Serve, "", 0, "--tls-cert and --tls-key go together"},
        CommandLineCase{
            {"--tls-key", "k.pem", "--db", "r.db"}, Mode::Serve, "", 0, "--tls-cert and --tls-key go together"},
        CommandLineCase{
            {"list", "--tls-key", "k.pem", "--db", "r.db"}, Mode::List, "", 0, "unknown argument --tls-key"},
        CommandLineCase{{"--max-connections", "0", "--db", "r.db"}, Mode::Serve, "", 0, "wants a number"},
        CommandLineCase{{"--max-client-connections=x", "--db", "r.db"}, Mode::Serve, "", 0, "wants a number"},
        CommandLineCase{{"export", "--format", "csv", "--db", "r.db"}, Mode::Export, "127.0.0.1", 8080, ""},
        CommandLineCase{{"export", "--db", "r.db"}, Mode::Export, "", 0, "export wants --format"},
        CommandLineCase{{"export", "--format=xml", "--db", "r.db"}, Mode::Export, "", 0, "wants csv or jsonl"},
        CommandLineCase{
            {"export", "--format=csv", "--since", "yesterday", "--db", "r.db"}, Mode::Export, "", 0, "--since wants"},
        CommandLineCase{{"--format", "csv", "--db", "r.db"}, Mode::Serve, "", 0, "unknown argument --format"}),
    [](const auto& info) { return TestNameFromText(Joined(info.param.args)); });

TEST(ServerCommandLine, TakesTheExportsFormatAndStart)
{
    const ServerCommandLine line =
        ParseServerCommandLine({"export", "--format", "jsonl", "--since=2026-12-01", "--db", "r.db"});
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.exportFormat, ExportFormat::JsonLines);
    EXPECT_EQ(line.exportSince, "2026-12-01T00:00:00Z");
}

TEST(ServerCommandLine, TakesTheTlsFilesAndTheCaps)
{
    const ServerCommandLine line =
        ParseServerCommandLine({"--tls-cert", "c.pem", "--tls-key=k.pem", "--max-connections", "10",
                                "--max-client-connections=3", "--db", "r.db"});
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.tlsCertificate, "c.pem");
    EXPECT_EQ(line.tlsKey, "k.pem");
    EXPECT_EQ(line.maxConnections, 10u);
    EXPECT_EQ(line.maxClientConnections, 3u);
}

}  // namespace
