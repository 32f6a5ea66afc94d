/*
 * Points g_pAgent at a recording agent during one test and supplies the document text to compare
 * against. A test fills the agent's records first and then calls Document, which builds from
 * whatever g_pAgent holds at that moment.
 */
#pragma once

#include "data/IRavIrezo.h"
#include "packet/RegXmlBuilder.h"
#include "tests/support/RecordingAgent.h"

#include <gtest/gtest.h>

#include <string>

// A recording agent installed as the application's agent for one test.
class RecordingAgentFixture : public testing::Test {
protected:
    void SetUp() override { g_pAgent = &agent; }
    // Cleared before the agent, a member of this fixture, is destroyed.
    void TearDown() override { g_pAgent = nullptr; }

    std::u16string Document()
    {
        CRegXmlBuilder builder;
        std::u16string document;
        builder.GetDocument(document);
        return document;
    }

    CRecordingAgent agent;
};

inline constexpr char16_t kEmptyDocument[] =
    u"<?xml version=\"1.0\"?><registration type=\"agent\" version=\"1.0\"><customer></customer>"
    u"<applicationList></applicationList><deviceList></deviceList></registration>";

// The document with the given sections between the root tags.
inline std::u16string WithSections(const std::u16string& customer, const std::u16string& applications,
                                   const std::u16string& devices)
{
    // The sections go in as they are, so they must already be escaped.
    return u"<?xml version=\"1.0\"?><registration type=\"agent\" version=\"1.0\"><customer>" + customer +
           u"</customer><applicationList>" + applications + u"</applicationList><deviceList>" + devices +
           u"</deviceList></registration>";
}
