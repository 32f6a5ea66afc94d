#include "app/RegCommandLineInfo.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // No registration agent ships yet: the command line is read, but nothing
    // can receive its switches, and the wizard's pages do not exist yet.
    CRegCommandLineInfo commandLine(nullptr);
    ParseCommandLine(commandLine, argc, argv);
    std::fputs("kestrinreg: this build has no registration agent and no wizard pages yet;"
               " there is nothing to show.\n",
               stderr);
    return 0;
}
