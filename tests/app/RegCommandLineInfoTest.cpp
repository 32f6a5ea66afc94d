/*
 * Checks how command line parameters are grouped into commands and handed to the agent. Parse
 * feeds a command line through ParseCommandLine with a recording agent and returns the calls it
 * received together with the parser's flags. Other tests call CRegCommandLineInfo directly to look
 * at refusals, a null agent and the reference it holds. Hand-over is judged both by the calls
 * recorded and by the HandOver value.
 */
#include "app/RegCommandLineInfo.h"
#include "data/RegCommandParam.h"
#include "platform/text/Text.h"
#include "tests/support/RecordingAgent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What one parse leaves behind, copied out so that it outlives the parser.
struct Parsed {
    std::vector<std::string> calls;
    BOOL hasParameters;
    BOOL activate;
    HandOver handOver;
};

// Takes args by value because it puts the program name in front, where ParseCommandLine expects
// it. The name itself is not handed on as a parameter.
Parsed Parse(CRecordingAgent& agent, std::vector<const char*> args)
{
    args.insert(args.begin(), "kestrinreg");
    Parsed result;
    {
        // The scope destroys the parser before the calls are read and before the caller checks the
        // agent's reference count.
        CRegCommandLineInfo info(&agent);
        ParseCommandLine(info, static_cast<int>(args.size()), args.data());
        result.hasParameters = info.HasParameters();
        result.activate = info.IsActivate();
        result.handOver = info.GetHandOver();
    }
    result.calls = agent.Calls();
    return result;
}

}  // namespace

TEST(RegCommandLineInfo, CommandLinesTable)
{
    // A value belongs to the latest switch that is a command: "/a x y /b z" gives a with x and y,
    // then b with z. "/activate" sets a flag and collects no values, so in "/a /activate x" the x
    // goes to a, while in "/activate x" it has no owner and the hand-over is abandoned.
    const struct {
        std::vector<const char*> args;
        std::vector<std::string> calls;
        BOOL hasParameters;
        BOOL activate;
        HandOver handOver;
    } cases[] = {
        {{}, {}, FALSE, FALSE, HandOver::NoParameters},
        {{"/Activate"}, {}, TRUE, TRUE, HandOver::Accepted},
        {{"/a", "x", "y", "/b", "z"},
         {"ProcessCommand(a: x, y)", "ProcessCommand(b: z)"},
         TRUE,
         FALSE,
         HandOver::Accepted},
        {{"-a", "x"}, {"ProcessCommand(a: x)"}, TRUE, FALSE, HandOver::Accepted},
        {{"x", "/a"}, {}, TRUE, FALSE, HandOver::Abandoned},
        {{"/activate", "x"}, {}, TRUE, TRUE, HandOver::Abandoned},
        {{"/a", "/activate", "x"}, {"ProcessCommand(a: x)"}, TRUE, TRUE, HandOver::Accepted},
        {{"/a", "x", "/b", "y", "stray", "/c"},
         {"ProcessCommand(a: x)", "ProcessCommand(b: y, stray)", "ProcessCommand(c)"},
         TRUE,
         FALSE,
         HandOver::Accepted},
        {{"x", "/activate"}, {}, TRUE, FALSE, HandOver::Abandoned},  // parsing stopped before "activate" was seen
        {{"/activate", "/a", "1"}, {"ProcessCommand(a: 1)"}, TRUE, TRUE, HandOver::Accepted},
        {{"/application", "ID=Monitor", "os=Linux 6.1 (x86_64)"},
         {"ProcessCommand(application: ID=Monitor, os=Linux 6.1 (x86_64))"},
         TRUE,
         FALSE,
         HandOver::Accepted},
        {{"/customer", "city=Łódź"}, {"ProcessCommand(customer: city=Łódź)"}, TRUE, FALSE, HandOver::Accepted},
        {{"/"}, {"ProcessCommand()"}, TRUE, FALSE, HandOver::Accepted},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const char* a : c.args)
            line += std::string(a) + " ";
        // A new agent for each row, so neither calls nor references carry over.
        CRecordingAgent agent;
        const Parsed parsed = Parse(agent, c.args);
        EXPECT_EQ(parsed.calls, c.calls) << line;
        EXPECT_EQ(parsed.hasParameters, c.hasParameters) << line;
        EXPECT_EQ(parsed.activate, c.activate) << line;
        EXPECT_EQ(parsed.handOver, c.handOver) << line;
        EXPECT_EQ(agent.references, 1u) << line;  // the object's own reference is released
    }
}

TEST(RegCommandLineInfo, AgentRefusalStopsTheHandOver)
{
    CRecordingAgent agent;
    // Any result other than 0 is a refusal. With 7 for a, the command b is never sent.
    agent.onProcessCommand = [](const CRegCommandParam& p) { return p.m_strName == u"a" ? 7 : 0; };
    const Parsed parsed = Parse(agent, {"/a", "/b"});
    EXPECT_EQ(parsed.calls, (std::vector<std::string>{"ProcessCommand(a)"}));
    EXPECT_EQ(parsed.handOver, HandOver::Refused);
}

TEST(RegCommandLineInfo, SendToAgentReturnsTheFirstRefusal)
{
    CRecordingAgent agent;
    agent.onProcessCommand = [](const CRegCommandParam& p) { return p.m_strName == u"b" ? -3 : 0; };
    CRegCommandLineInfo info(&agent);
    // The last argument stays FALSE, so no parameter is given as the final one and the test starts
    // the hand-over itself.
    info.ParseParam(u"a", TRUE, FALSE);
    info.ParseParam(u"b", TRUE, FALSE);
    info.ParseParam(u"c", TRUE, FALSE);
    // A negative result counts as a refusal too and is returned unchanged. Two calls are recorded,
    // a and b, and c is not sent.
    EXPECT_EQ(info.SendToAgent(), -3);
    EXPECT_EQ(agent.CallNames(), (std::vector<std::string>{"ProcessCommand", "ProcessCommand"}));
}

// Without an agent even "/activate" goes unnoticed. SendToAgent returns 0 although nothing was
// delivered, so callers need GetHandOver to tell the difference.
TEST(RegCommandLineInfo, NoAgentOnlyNotesThatParametersCame)
{
    CRegCommandLineInfo info(nullptr);
    const char* args[] = {"kestrinreg", "/activate", "/a", "x"};
    ParseCommandLine(info, 4, args);
    EXPECT_EQ(info.HasParameters(), TRUE);
    EXPECT_EQ(info.IsActivate(), FALSE);
    EXPECT_EQ(info.SendToAgent(), 0);
    EXPECT_EQ(info.GetHandOver(), HandOver::Abandoned);
}

TEST(RegCommandLineInfo, HoldsItsOwnAgentReferenceUntilDestroyed)
{
    CRecordingAgent agent;
    {
        CRegCommandLineInfo info(&agent);
        // One reference is the agent's own from the start, the other is the parser's.
        EXPECT_EQ(agent.references, 2u);
    }
    EXPECT_EQ(agent.references, 1u);
}

TEST(RegCommandLineInfo, ManyParametersAndValuesAllReachTheAgentInOrder)
{
    std::vector<std::string> storage;
    for (int i = 0; i < 100; ++i) {
        storage.push_back("/s" + std::to_string(i));
        for (int k = 0; k < 70; ++k)
            storage.push_back(std::to_string(k));
    }
    // The pointers are taken only once storage is complete, since a growing vector moves its
    // strings and could leave earlier pointers dangling.
    std::vector<const char*> args;
    for (const std::string& s : storage)
        args.push_back(s.c_str());
    CRecordingAgent agent;
    std::vector<UINT> valueCounts;
    agent.onProcessCommand = [&](const CRegCommandParam& p) {
        valueCounts.push_back(p.m_values.entries());
        // Index 69 is the last of the 70 values, so the end of each list has to arrive intact as
        // well.
        EXPECT_EQ(*p.m_values[69], u"69");
        return 0;
    };
    const Parsed parsed = Parse(agent, args);
    ASSERT_EQ(parsed.calls.size(), 100u);
    // 19 is the length of "ProcessCommand(s99:", so the values that follow are left out of the
    // comparison.
    EXPECT_EQ(parsed.calls[99].substr(0, 19), "ProcessCommand(s99:");
    EXPECT_EQ(valueCounts, std::vector<UINT>(100, 70u));
}
