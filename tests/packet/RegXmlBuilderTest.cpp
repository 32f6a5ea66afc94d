/*
 * Compares the XML that CRegXmlBuilder writes with exact expected text. The tests of whole
 * documents fill an agent's records, let the builder read them through g_pAgent and check order,
 * filtering and omitted values. Two table-driven suites call AppendElement and AppendStartTag
 * directly, to pin down the escaping of content and of attribute values, which follow different
 * rules.
 */
#include "data/CustomerFields.h"
#include "packet/RegXmlBuilder.h"
#include "tests/support/FieldLists.h"

#include "data/RegPropertyList.h"

#include "platform/text/Text.h"
#include "tests/packet/RecordingAgentFixture.h"
#include "tests/support/CaseNames.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace {

using Record = CRecordingAgent::Record;

// Shows wide text readably in failure messages.
std::string Show(const std::u16string& text)
{
    return ToUtf8(text);
}

class RegXmlBuilderTest : public RecordingAgentFixture {};

TEST_F(RegXmlBuilderTest, WritesTheExampleDocumentByteForByte)
{
    agent.customer = {{u"firstName", u"First"}, {u"company", u"A&B"}};
    // The ID becomes an attribute of the start tag, and registered decides whether the item is
    // written but does not appear itself.
    agent.applications = {{{u"ID", u"42"}, {u"majorRev", u"2"}, {u"registered", u"Pending"}}};

    EXPECT_EQ(Show(Document()),
              "<?xml version=\"1.0\"?><registration type=\"agent\" version=\"1.0\"><customer><firstName>First"
              "</firstName><company><![CDATA[A&B]]></company></customer><applicationList><application ID=\"42\">"
              "<majorRev>2</majorRev></application></applicationList><deviceList></deviceList></registration>");
}

TEST_F(RegXmlBuilderTest, WritesEverySectionWhenTheAgentHasNoData)
{
    EXPECT_EQ(Show(Document()), Show(kEmptyDocument));
}

TEST_F(RegXmlBuilderTest, WritesEmptySectionsWithoutAnAgent)
{
    // TearDown sets the same null again, so nothing needs to be restored.
    g_pAgent = nullptr;
    EXPECT_EQ(Show(Document()), Show(kEmptyDocument));
}

TEST_F(RegXmlBuilderTest, ReadsTheAgentInOrderWithoutLoadingOrSaving)
{
    // Empty records are enough: items are read before it is known whether they are pending, so the
    // calls are recorded though nothing is written.
    agent.applications.resize(2);
    agent.devices.resize(1);
    Document();
    EXPECT_EQ(agent.CallNames(), (std::vector<std::string>{"GetCustomer", "GetApplicationCount", "GetApplication",
                                                           "GetApplication", "GetDeviceCount", "GetDevice"}));
    // Index 0 is the customer, 1 the application count, 2 and 3 the applications, 4 the device
    // count and 5 the device. The recorded text also holds the property names of the list, in
    // order.
    EXPECT_EQ(agent.Calls()[0], "GetCustomer(" + JoinNames(kCustomerRecordOrder, ", ") + ")");
    EXPECT_EQ(agent.Calls()[2], "GetApplication(0: ID, majorRev, minorRev, os, installDate, registered)");
    EXPECT_EQ(agent.Calls()[5], "GetDevice(0: ID, make, model, purchaseDate, registered)");
}

TEST_F(RegXmlBuilderTest, WritesCustomerValuesInListOrderAndSkipsEmptyOnes)
{
    // The agent holds mailList first, yet it comes last in the document: the order is that of the
    // builder's list. The empty mi gets no element at all.
    agent.customer = {{u"mailList", u"Yes"},
                      {u"comment", u"line one\r\nline two"},
                      {u"lastName", u"Sample"},
                      {u"mi", u""},
                      {u"city", u"Montr\u00E9al"}};
    EXPECT_EQ(Show(Document()), Show(WithSections(u"<lastName>Sample</lastName><city>Montr\u00E9al</city>"
                                                  u"<comment>line one\r\nline two</comment><mailList>Yes</mailList>",
                                                  u"", u"")));
}

TEST_F(RegXmlBuilderTest, WritesOnlyPendingApplicationsWithAnId)
{
    // The state must equal "Pending" exactly, so lower case does not count, nor does a missing
    // state (ID 5) or an empty ID. Of the seven records, those with ID 7 and 8 are left.
    agent.applications = {
        {{u"ID", u"1"}, {u"registered", u"Yes"}},
        {{u"ID", u"2"}, {u"registered", u"No"}},
        {{u"ID", u"3"}, {u"registered", u"pending"}},
        {{u"ID", u""}, {u"registered", u"Pending"}, {u"os", u"Linux"}},
        {{u"ID", u"5"}},
        {{u"ID", u"7"}, {u"registered", u"Pending"}, {u"os", u"Linux"}},
        CRecordingAgent::PendingApplication(u"8"),
    };
    EXPECT_EQ(Show(Document()),
              Show(WithSections(u"",
                                u"<application ID=\"7\"><os>Linux</os></application><application ID=\"8\"><majorRev>"
                                u"5</majorRev><minorRev>1</minorRev><os>Linux</os><installDate>12/16/2026"
                                u"</installDate></application>",
                                u"")));
}

TEST_F(RegXmlBuilderTest, WritesPendingDevicesInIndexOrderWithoutLeakingValues)
{
    // The second device lacks make, model and purchase date. If values of the first stayed in the
    // list between reads, they would show up under SN2.
    agent.devices = {
        {{u"ID", u"SN1"},
         {u"make", u"Kestrin 4000"},
         {u"model", u"K4"},
         {u"purchaseDate", u"3/1/2026"},
         {u"registered", u"Pending"}},
        {{u"ID", u"SN2"}, {u"registered", u"Pending"}},
    };
    EXPECT_EQ(Show(Document()),
              Show(WithSections(u"", u"",
                                u"<device ID=\"SN1\"><make>Kestrin 4000</make><model>K4</model><purchaseDate>3/1/2026"
                                u"</purchaseDate></device><device ID=\"SN2\"></device>")));
}

// An agent that adds properties of its own to the device list it fills.
class AppendingAgent : public CRecordingAgent {
public:
    LONG GetDevice(CRegPropertyList* list, LONG index) override
    {
        CRecordingAgent::GetDevice(list, index);
        // The list may come back for the next device with these properties already in it;
        // inserting them again would make duplicates.
        if (list->Find(u"color") == nullptr) {
            list->Insert(new CRegProperty(u"color", u""));
            list->Insert(new CRegProperty(u"not a name", u""));
        }
        // Set on every call, so that red from device 0 is emptied for device 1.
        list->Find(u"color")->SetValue(index == 0 ? u"red" : u"");
        // It has a value on purpose: just its name, which is no XML name, can keep it out of the
        // document.
        list->Find(u"not a name")->SetValue(u"x");
        return 0;
    }
};

TEST_F(RegXmlBuilderTest, WritesPropertiesTheAgentAddsWhenTheirNamesAreXmlNames)
{
    AppendingAgent appending;
    appending.devices = {{{u"ID", u"SN1"}, {u"registered", u"Pending"}},
                         {{u"ID", u"SN2"}, {u"registered", u"Pending"}}};
    g_pAgent = &appending;
    EXPECT_EQ(
        Show(Document()),
        Show(WithSections(u"", u"", u"<device ID=\"SN1\"><color>red</color></device><device ID=\"SN2\"></device>")));
}

TEST_F(RegXmlBuilderTest, ANulInsideAValueDoesNotCutItShort)
{
    // The s suffix keeps the text after the NUL, which a plain literal would lose. The element
    // table below cannot cover this, since it passes values by c_str().
    agent.customer = {{u"comment", u"before\0after"s}};
    agent.devices = {{{u"ID", u"S\0N"s}, {u"registered", u"Pending"}}};
    EXPECT_EQ(Show(Document()), Show(WithSections(u"<comment>before&#xFFFD;after</comment>", u"",
                                                  u"<device ID=\"S&#xFFFD;N\"></device>")));
}

struct ElementCase {
    const char* what;
    const char16_t* name;
    std::u16string value;
    // What is appended behind the text already present; empty when the name is refused.
    std::u16string expected;
};

void PrintTo(const ElementCase& c, std::ostream* os)
{
    *os << c.what;
}

class AppendElementTest : public RecordingAgentFixture, public testing::WithParamInterface<ElementCase> {};

TEST_P(AppendElementTest, WritesTheElement)
{
    CRegXmlBuilder builder;
    // Text already there shows that the builder appends, and that a refused element leaves the
    // string unchanged.
    std::u16string out = u"<x>";
    builder.AppendElement(GetParam().name, GetParam().value.c_str(), out);
    EXPECT_EQ(Show(out), Show(u"<x>" + GetParam().expected)) << GetParam().what;
}

// A CDATA section ends at the first "]]>", so "x]]>y" is cut between "]]" and ">" and continued in
// a second section. References are not recognised inside a section, so it is closed before the one
// for U+0141 and opened again when a later character needs it. The pair D83D DE00 is one
// character: 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. Some literals are split because a \x escape
// would swallow a following hex digit such as b.
INSTANTIATE_TEST_SUITE_P(
    Values, AppendElementTest,
    testing::Values(
        ElementCase{"plain", u"lastName", u"Sample", u"<lastName>Sample</lastName>"},
        ElementCase{"ampersand", u"company", u"A&B", u"<company><![CDATA[A&B]]></company>"},
        ElementCase{"semicolon alone", u"comment", u"a;b", u"<comment><![CDATA[a;b]]></comment>"},
        ElementCase{"less than", u"v", u"<", u"<v><![CDATA[<]]></v>"},
        ElementCase{"greater than", u"v", u">", u"<v><![CDATA[>]]></v>"},
        ElementCase{"apostrophe", u"v", u"O'Neil", u"<v><![CDATA[O'Neil]]></v>"},
        ElementCase{"double quote", u"v", u"\"q\"", u"<v><![CDATA[\"q\"]]></v>"},
        ElementCase{"Latin-1 and line breaks unchanged", u"v", u"caf\u00E9\n\r\tx", u"<v>caf\u00E9\n\r\tx</v>"},
        ElementCase{"section end split", u"v", u"x]]>y", u"<v><![CDATA[x]]]]><![CDATA[>y]]></v>"},
        ElementCase{"section end twice", u"v", u"]]>]]>", u"<v><![CDATA[]]]]><![CDATA[>]]]]><![CDATA[>]]></v>"},
        ElementCase{"brackets without end", u"v", u"]]]&]", u"<v><![CDATA[]]]&]]]></v>"},
        ElementCase{"beyond Latin-1", u"city", u"\u0141\u00F3d\u017A", u"<city>&#x141;\u00F3d&#x17A;</city>"},
        ElementCase{"beyond Latin-1 closes the section", u"v", u"A&\u0141;B",
                    u"<v><![CDATA[A&]]>&#x141;<![CDATA[;B]]></v>"},
        ElementCase{"beyond Latin-1 first", u"v", u"\u0141&", u"<v>&#x141;<![CDATA[&]]></v>"},
        ElementCase{"section end around a reference", u"v", u"]]\u20AC>",
                    u"<v><![CDATA[]]]]>&#x20AC;<![CDATA[>]]></v>"},
        ElementCase{"surrogate pair is one character", u"v", u"\U0001F600", u"<v>&#x1F600;</v>"},
        ElementCase{"unpaired high surrogate", u"v",
                    u"a\xD83D"
                    u"b",
                    u"<v>a&#xFFFD;b</v>"},
        ElementCase{"unpaired low surrogate", u"v", u"\xDE00", u"<v>&#xFFFD;</v>"},
        ElementCase{"high surrogate at the end", u"v", u"a&\xD83D", u"<v><![CDATA[a&]]>&#xFFFD;</v>"},
        ElementCase{"forbidden controls", u"v",
                    u"a\x01\x1F\x7F"
                    u"b",
                    u"<v>a&#xFFFD;&#xFFFD;\x7F"
                    u"b</v>"},
        ElementCase{"forbidden non-characters", u"v", u"\uFFFE\uFFFF&", u"<v>&#xFFFD;&#xFFFD;<![CDATA[&]]></v>"},
        ElementCase{"empty value", u"v", u"", u"<v></v>"}, ElementCase{"name with a blank", u"my name", u"x", u""},
        ElementCase{"name with markup", u"a><b", u"x", u""},
        ElementCase{"name starting with a digit", u"1st", u"x", u""}, ElementCase{"empty name", u"", u"x", u""},
        ElementCase{"Latin-1 name", u"ann\u00E9e", u"1", u"<ann\u00E9e>1</ann\u00E9e>"},
        ElementCase{"name beyond Latin-1", u"\u0141", u"x", u""}),
    [](const auto& info) { return TestNameFromTitle(info.param.what); });

// A null value writes nothing at all, unlike the empty value in the table above, which gives an
// empty element.
TEST_F(RegXmlBuilderTest, AppendElementWithAnAbsentNameOrValueWritesNothing)
{
    CRegXmlBuilder builder;
    std::u16string out = u"<x>";
    builder.AppendElement(nullptr, u"v", out);
    builder.AppendElement(u"n", nullptr, out);
    EXPECT_EQ(Show(out), "<x>");
}

// The tag comes with its angle brackets, and the attribute is put in before the closing one.
struct StartTagCase {
    const char16_t* tag;
    const char16_t* attributeName;
    const char16_t* attributeValue;
    const char16_t* expected;
};

// The tag, the attribute's name and its value, "null" for a null pointer.
std::string StartTagText(const StartTagCase& c)
{
    // Keeps null pointers apart, so the three cases with a null get different test names.
    const auto show = [](const char16_t* text) { return text ? ToUtf8(text) : std::string("null"); };
    return show(c.tag) + ' ' + show(c.attributeName) + ' ' + show(c.attributeValue);
}

void PrintTo(const StartTagCase& c, std::ostream* os)
{
    *os << testing::PrintToString(StartTagText(c));
}

class AppendStartTagTest : public RecordingAgentFixture, public testing::WithParamInterface<StartTagCase> {};

TEST_P(AppendStartTagTest, WritesTheTag)
{
    CRegXmlBuilder builder;
    std::u16string out = u"<x>";
    builder.AppendStartTag(GetParam().tag, GetParam().attributeName, GetParam().attributeValue, out);
    // The s suffix makes this a string; two pointers cannot be added.
    EXPECT_EQ(Show(out), Show(u"<x>"s + GetParam().expected));
}

// Attribute values cannot hold CDATA, so the ampersand, "<" and the double quote are escaped one
// by one. Tab, LF and CR become references too, since a parser would turn them into blanks if they
// were written raw. The apostrophe and ">" may stay because the value stands in double quotes. A
// null argument or an empty tag writes nothing.
INSTANTIATE_TEST_SUITE_P(
    Tags, AppendStartTagTest,
    testing::Values(StartTagCase{u"<application>", u"ID", u"42", u"<application ID=\"42\">"},
                    StartTagCase{u"<device>", u"ID", u"SN-1/2 O'Neil > x", u"<device ID=\"SN-1/2 O'Neil > x\">"},
                    StartTagCase{u"<device>", u"ID", u"a\"b&c<d", u"<device ID=\"a&quot;b&amp;c&lt;d\">"},
                    StartTagCase{u"<device>", u"ID", u"t\tl\nr\r", u"<device ID=\"t&#x9;l&#xA;r&#xD;\">"},
                    StartTagCase{u"<device>", u"ID", u"\u0141\U0001F600\x02",
                                 u"<device ID=\"&#x141;&#x1F600;&#xFFFD;\">"},
                    StartTagCase{nullptr, u"ID", u"1", u""}, StartTagCase{u"<device>", nullptr, u"1", u""},
                    StartTagCase{u"<device>", u"ID", nullptr, u""}, StartTagCase{u"", u"ID", u"1", u""}),
    [](const auto& info) { return TestNameFromText(StartTagText(info.param)); });

}  // namespace
