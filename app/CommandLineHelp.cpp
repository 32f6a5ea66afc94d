/*
 * Recognises a request for help and prints a fixed usage text. InitInstance asks before it starts
 * the connection probe or creates the agent, and ends the run after printing.
 */
#include "app/CommandLineHelp.h"

#include <string_view>

namespace {

// Matched exactly, unlike switch names, which ignore case: "--HELP" is not a help request and goes
// on to the command-line parser.
constexpr std::string_view kHelpSpellings[] = {"--help", "-h", "/?", "help"};

// The exit statuses and switches are repeated here by hand, so a change to ExitStatusOf or to the
// agent's commands needs a matching change in this text.
constexpr char kHelp[] =
    "usage: kestrinreg                    open the registration wizard\n"
    "       kestrinreg /SWITCH [NAME=VALUE...]... [/activate]\n"
    "\n"
    "Switches (handed to the registration agent; names ignore case, \"-\" may stand for \"/\"):\n"
    "  /application ID=id [majorRev=n] [minorRev=n] [os=text] [installDate=MM/DD/YYYY] [registered=Yes|No|Pending]\n"
    "                     add an application, or update the stored one with the same ID\n"
    "  /device ID=serial [make=text] [model=text] [purchaseDate=MM/DD/YYYY] [registered=Yes|No|Pending]\n"
    "                     add or update a device\n"
    "  /customer NAME=VALUE...\n"
    "                     set properties of the customer record (firstName, lastName, company, address1,\n"
    "                     city, state, country, postalCode, phone, eMail, ...)\n"
    "  /remove application ID=id | /remove device ID=serial | /remove customer\n"
    "                     remove one item, or the customer record\n"
    "  /list              print what the agent stores\n"
    "  /activate          open the wizard after the other switches were handed on\n"
    "  --help, -h, /?, help\n"
    "                     print this help; nothing is stored\n"
    "\n"
    "Exit status:\n"
    "  0  every switch was stored (or none was given and the wizard ran)\n"
    "  1  the agent refused a switch or could not store it; the ones before it are stored\n"
    "  2  a value came before the first switch: nothing was handed to the agent\n"
    "  3  the registration agent could not be created: nothing was handed on\n"
    "  4  the wizard could not open its window (no display)\n"
    "  5  the wizard lost its display (the X server or the session ended under it)\n"
    "\n"
    "Data and settings:\n"
    "  $XDG_DATA_HOME/kestrin/registration.db (~/.local/share/kestrin/registration.db when XDG_DATA_HOME\n"
    "  is unset): the reference agent's customer record, applications and devices; the registry value\n"
    "  \"Database\" puts it elsewhere.\n"
    "  Settings are read from the hives share/kestrin/registry.reg (installed), /etc/kestrin/registry.reg\n"
    "  and the files named in KESTRIN_REGISTRY; nothing is written to them.\n"
    "  See kestrinreg(1).\n";

}  // namespace

bool IsHelpRequest(int argc, const char* const* argv)
{
    // The count is tested before argv[1] is read, and null is ruled out because comparing a
    // string_view with a null pointer is undefined.
    if (argc < 2 || argv[1] == nullptr)
        return false;
    for (const std::string_view spelling : kHelpSpellings) {
        if (spelling == argv[1])
            return true;
    }
    // Later arguments are not looked at, so "/list --help" is treated as ordinary switches.
    return false;
}

void PrintHelp(std::FILE* out)
{
    // fputs takes the text literally, so a percent sign needs no escaping, and it adds no newline
    // of its own.
    std::fputs(kHelp, out);
}
