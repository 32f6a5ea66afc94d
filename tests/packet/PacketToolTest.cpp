// Runs the built kestrin-packet with input on stdin and checks what it prints and how it exits.

#include "tests/support/CaseNames.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// What one run left behind. An exit code of -1 means that the tool could not be started or did not
// exit normally.
struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class PacketToolTest : public testing::Test {
protected:
    // Runs the tool once, with stdin, stdout and stderr bound to files in the test's folder. Files
    // rather than pipes mean that the tool cannot block on a full pipe while this process waits
    // for it.
    ToolRun Run(std::vector<std::string> args, const std::string& input)
    {
        const std::string in = m_dir / "in", out = m_dir / "out", err = m_dir / "err";
        // The temporary stream is closed at the end of this statement, so the input is complete in
        // the file before the tool opens it.
        std::ofstream(in, std::ios::binary) << input;

        args.insert(args.begin(), KESTRIN_PACKET_TOOL);
        std::vector<char*> argv;
        // By reference, since argv points into the strings of args; args must not change from here
        // until the spawn.
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
        // O_TRUNC drops the output of an earlier Run in the same test, which used the same file
        // names.
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        // Returns an error number instead of setting errno. The path is used as given, without a
        // search of PATH.
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ToolRun run;
        if (spawned != 0)
            return run;
        int status = 0;
        // The output files are complete only once the tool has ended, so this wait must come
        // before they are read.
        waitpid(pid, &status, 0);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ReadFileBytes(out);
        run.err = ReadFileBytes(err);
        return run;
    }

private:
    const CTempFolder m_dir{"kestrin-packet-test"};
};

TEST_F(PacketToolTest, EncodesAUtf8DocumentAsLatin1Bytes)
{
    const ToolRun declaration = Run({"encode"}, "<?xml version=\"1.0\"?>");
    EXPECT_EQ(declaration.exitCode, 0);
    EXPECT_EQ(declaration.out, "PD94bWwgdmVyc2lvbj0iMS4wIj8]\n");
    EXPECT_EQ(declaration.err, "");

    // The accented letter is two bytes in UTF-8 but the single byte 0xE9 in the packet, so four
    // bytes are encoded: two groups, the last with two pads.
    const ToolRun accented = Run({"encode"}, "caf\xC3\xA9");
    EXPECT_EQ(accented.exitCode, 0);
    EXPECT_EQ(accented.out, "Y2Fm6Q==\n");
}

TEST_F(PacketToolTest, DecodesAFormFieldToUtf8)
{
    // A line end after the packet is accepted here, although DecodePacket itself refuses one.
    for (const char* packet : {"Y2Fm6Q==", "PACKET=Y2Fm6Q==\n", "PACKET%3DY2Fm6Q%3D%3D\r\n"}) {
        const ToolRun run = Run({"decode"}, packet);
        EXPECT_EQ(run.exitCode, 0) << packet;
        EXPECT_EQ(run.out, "caf\xC3\xA9") << packet;
        EXPECT_EQ(run.err, "") << packet;
    }
}

TEST_F(PacketToolTest, DecodeGivesBackWhatEncodeRead)
{
    const std::string document =
        "<?xml version=\"1.0\"?><registration><customer><city>Montr\xC3\xA9"
        "al</city><comment><![CDATA[a;b\r\n\xC3\xBF]]></comment></customer></registration>";
    const ToolRun encoded = Run({"encode"}, document);
    ASSERT_EQ(encoded.exitCode, 0) << encoded.err;
    const ToolRun decoded = Run({"decode"}, encoded.out);
    EXPECT_EQ(decoded.exitCode, 0) << decoded.err;
    EXPECT_EQ(decoded.out, document);
}

struct BadInput {
    const char* command;
    std::string input;
    const char* message;
};

void PrintTo(const BadInput& c, std::ostream* os)
{
    *os << c.command << ' ' << testing::PrintToString(c.input);
}

class PacketToolBadInputTest : public PacketToolTest, public testing::WithParamInterface<BadInput> {};

TEST_P(PacketToolBadInputTest, ExitsTwoWithOneLine)
{
    const ToolRun run = Run({GetParam().command}, GetParam().input);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, std::string("kestrin-packet: ") + GetParam().message + "\n");
    EXPECT_EQ(run.out, "");
}

// Offsets count bytes of the input: where an accented letter precedes a cut-off sequence, the
// letter takes bytes 0 and 1, so the fault lies at 2. The line end after YWJjY is not counted in
// its length of 5. 0xC0 0xAF is an overlong form and 0xED 0xA0 0x80 a surrogate, both forbidden in
// UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Inputs, PacketToolBadInputTest,
    testing::Values(BadInput{"decode", "PACKET=Pj4+", "character '+' is not in the packet alphabet at offset 10"},
                    BadInput{"decode", "YWJjY\n", "packet length 5 is not a multiple of 4 at offset 5"},
                    BadInput{"decode", "YQ==YWJj", "padding '=' in the middle of the packet at offset 2"},
                    BadInput{"decode", "YW%ZZ", "malformed percent escape at offset 2"},
                    BadInput{"encode", "<a>\xC5\x81</a>",
                             "character U+0141 cannot travel as one byte (write it as &#x141;) at offset 3"},
                    BadInput{"encode", "ab\xFF", "malformed UTF-8 at offset 2"},
                    BadInput{"encode", "\xC3\xA9\xE2\x82", "malformed UTF-8 at offset 2"},
                    BadInput{"encode", "\xC0\xAF", "malformed UTF-8 at offset 0"},
                    BadInput{"encode", "\xED\xA0\x80", "malformed UTF-8 at offset 0"},
                    BadInput{"encode", "", "the document is empty at offset 0"}),
    [](const auto& info) { return info.param.command + ("_" + TestNameFromText(info.param.input)); });

// Exit code 1 stands for wrong usage and 2, in the suite above, for input that cannot be
// converted.
TEST_F(PacketToolTest, HelpAndWrongUsage)
{
    const ToolRun help = Run({"--help"}, "");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("encode"), std::string::npos);
    EXPECT_NE(help.out.find("decode"), std::string::npos);

    const ToolRun unknown = Run({"pack"}, "");
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.err, "kestrin-packet: unknown command 'pack'; see kestrin-packet --help\n");

    const ToolRun none = Run({}, "");
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.out, "");
}

}  // namespace
