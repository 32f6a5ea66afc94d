/*
 * Builds registration documents and packets for the server tests, either with the wizard's own
 * builder from a recording agent or as plain text for load. The sample customer exists twice, as
 * the agent holds it and as the server should store it, and the two must be changed together.
 */
#include "tests/regserver/WizardPackets.h"

#include "data/IRavIrezo.h"
#include "packet/RegXmlBuilder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

namespace {

// Keeps the low byte of each character: U+00EB becomes the byte EB. Characters from 256 on would
// lose their upper half.
std::string Latin1(const std::u16string& text)
{
    std::string bytes;
    for (char16_t ch : text)
        bytes += static_cast<char>(ch);
    return bytes;
}

}  // namespace

WizardPacket BuildWizardPacket(CRecordingAgent& agent)
{
    // The builder is given no agent directly, so it is set in this global for the length of the
    // call. Two calls at once would disturb each other.
    g_pAgent = &agent;
    CRegXmlBuilder builder;
    std::u16string document;
    builder.GetDocument(document);
    // EncodePacket works in place, so it gets a copy and the plain document is kept.
    std::u16string packet = document;
    const HRESULT encoded = builder.EncodePacket(packet);
    g_pAgent = nullptr;
    EXPECT_EQ(encoded, S_OK);
    return {Latin1(document), Latin1(packet)};
}

void FillAgent(CRecordingAgent& agent, int deviceCount)
{
    agent.customer = {{u"firstName", u"Zo\u00EB"},          {u"lastName", u"Sample"},
                      {u"company", u"A&B <Labs>"},          {u"city", u"Z\u00FCrich"},
                      {u"comment", u"line one;\nline two"}, {u"mailList", u"Yes"}};
    agent.applications = {CRecordingAgent::PendingApplication(u"Monitor"),
                          {{u"ID", u"Old"}, {u"majorRev", u"1"}, {u"registered", u"Yes"}}};
    for (int i = 0; i < deviceCount; ++i) {
        // The digit is i % 10 and the run of x has i / 10 + 1 characters, so IDs differ in value
        // and length: 0 gives SN0-x, 10 gives SN0-xx, 23 gives SN3-xxx. Devices are appended, so a
        // second call on the same agent would repeat them.
        agent.devices.push_back({{u"ID", u"SN" + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + u"-" +
                                             std::u16string(static_cast<std::size_t>(i / 10 + 1), u'x')},
                                 {u"make", u"Kestrin"},
                                 {u"model", u"K-100"},
                                 {u"purchaseDate", u"12/01/2026"},
                                 {u"registered", u"Pending"}});
    }
}

WizardPacket BuildFilledPacket(int deviceCount)
{
    CRecordingAgent agent;
    FillAgent(agent, deviceCount);
    return BuildWizardPacket(agent);
}

std::vector<std::vector<std::string>> FilledCustomerFields()
{
    // The same letters as in FillAgent, now as UTF-8: U+00EB is the two bytes C3 AB.
    return {{"firstName", "Zo\xC3\xAB"},        {"lastName", "Sample"},
            {"company", "A&B <Labs>"},          {"city", "Z\xC3\xBCrich"},
            {"comment", "line one;\nline two"}, {"mailList", "Yes"}};
}

std::string PercentEncode(const std::string& text)
{
    std::string out;
    for (char ch : text) {
        if (std::isalnum(static_cast<unsigned char>(ch)))
            out += ch;
        else {
            char escape[4];
            // Without the cast, a byte such as C3 could be widened as a negative number and no
            // longer fit the two digits that the buffer has room for.
            std::snprintf(escape, sizeof escape, "%%%02X", static_cast<unsigned char>(ch));
            out += escape;
        }
    }
    return out;
}

std::string LoadDocument(int number)
{
    // The number makes each document different, since a store takes the same document within a day
    // as a repeat. The city holds the single byte FC, not UTF-8, as in the wizard's narrowed
    // document.
    return "<?xml version=\"1.0\"?><registration type=\"agent\" version=\"1.0\"><customer>"
           "<firstName>Load</firstName><lastName>load-" +
           std::to_string(number) +
           "</lastName>"
           "<city>Z\xFCrich</city></customer><applicationList></applicationList>"
           "<deviceList><device ID=\"SN-" +
           std::to_string(number) +
           "\"><make>Kestrin</make></device></deviceList>"
           "</registration>";
}
