// kestrin-packet: turns a registration document into its packet and back.

#include "packet/PacketDecoder.h"
#include "packet/PacketEncoder.h"
#include "platform/text/Text.h"
#include "tools/packet/BuildCommand.h"
#include "tools/packet/Utf8Reader.h"

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitUsage = 1;
// The build command returns the same value when its document cannot be encoded, through a constant
// of its own in BuildCommand.cpp.
constexpr int kExitBadInput = 2;

// The statuses listed here repeat the kExit constants, with 3 and 4 coming from BuildCommand.h, so
// a change to either must be made in both.
constexpr char kUsage[] =
    "Usage: kestrin-packet COMMAND\n"
    "\n"
    "Commands:\n"
    "  encode   read a registration document (UTF-8) on standard input and print\n"
    "           its packet; the whole input is the document, a final line break\n"
    "           included (use printf, not echo)\n"
    "  decode   read a packet on standard input and print the document as UTF-8;\n"
    "           accepts the \"PACKET=\" prefix and percent-escapes (%5D, %2F, %3D)\n"
    "           as a browser may send them; a final line break is ignored\n"
    "  build [--encode]\n"
    "           print the document that the Internet route would send now, built\n"
    "           from the registration agent that the registry names; with\n"
    "           --encode, the form field \"PACKET=...\" that carries it\n"
    "  --help   show this text\n"
    "\n"
    "Exit status: 0 done, 1 wrong usage, 2 bad input (one line on standard error\n"
    "saying what is wrong and at which byte offset of the input), 3 no agent,\n"
    "4 the agent cannot read its data (it says why on standard error; no\n"
    "document is printed).\n";

// Stream buffer iterators pass on every byte, white space included; formatted reading would drop
// spaces and line breaks that belong to the document.
std::string ReadAll(std::istream& in)
{
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The offset counts bytes from 0 at the start of the standard input.
int BadInput(const std::string& what, std::size_t offset)
{
    std::cerr << "kestrin-packet: " << what << " at offset " << offset << '\n';
    return kExitBadInput;
}

int Encode()
{
    const std::string text = ReadAll(std::cin);
    if (text.empty())
        return BadInput("the document is empty", 0);
    const ByteResult bytes = Utf8ToLatin1(text);
    if (!bytes.ok)
        return BadInput(bytes.error, bytes.offset);
    // The line break added here is not part of the packet, and Decode strips it again, so the two
    // commands can be piped together.
    std::cout << EncodePacketBytes(bytes.bytes) << '\n';
    return kExitOk;
}

int Decode()
{
    std::string text = ReadAll(std::cin);
    // Removes every trailing line feed and carriage return, not just one. Since only the end is
    // cut, the offsets in error messages still match the input.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    const ByteResult packet = DecodePacket(text);
    if (!packet.ok)
        return BadInput(packet.error, packet.offset);
    // Each byte becomes the character of the same number and is then written as UTF-8, so byte
    // 0xE9 comes out as 0xC3 0xA9. No line break is added, which keeps the output equal to the
    // document.
    std::cout << ToUtf8(WidenLatin1(packet.bytes));
    return kExitOk;
}

int BuildDocument()
{
    return RunBuild(false, std::cout, std::cerr);
}

// A command that takes no further arguments; run returns the exit status of the process.
struct Command {
    std::string_view name;
    int (*run)();
};

constexpr Command kCommands[] = {
    {"encode", Encode},
    {"decode", Decode},
    {"build", BuildDocument},
};

}  // namespace

int main(int argc, char** argv)
{
    // Must come before any input or output. It lets the C++ streams buffer on their own, so their
    // output is no longer kept in order with stdio's.
    std::ios::sync_with_stdio(false);
    // Stays empty for any other number of arguments, which matches no entry of the table and leads
    // to the error at the end.
    const std::string_view command = argc == 2 ? argv[1] : "";
    if (command == "--help" || command == "-h") {
        std::cout << kUsage;
        return kExitOk;
    }
    // Handled apart from the table because the functions there take no arguments.
    if (argc == 3 && command.empty() && std::string_view(argv[1]) == "build" && std::string_view(argv[2]) == "--encode")
        return RunBuild(true, std::cout, std::cerr);
    for (const Command& known : kCommands) {
        if (command == known.name)
            return known.run();
    }
    // A single unknown word is quoted back, while a missing command or too many arguments get the
    // general message.
    std::cerr << "kestrin-packet: "
              << (argc == 2 ? "unknown command '" + std::string(command) + "'" : std::string("expected one command"))
              << "; see kestrin-packet --help\n";
    return kExitUsage;
}
