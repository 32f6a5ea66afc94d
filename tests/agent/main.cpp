// The agent in these tests is one user's: run as root, its switches would
// record for the whole machine instead. So a run as root goes on as the
// unprivileged user.

#include "tests/support/Unprivileged.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setresgid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0 ||
         setresuid(kUnprivilegedId, kUnprivilegedId, kUnprivilegedId) != 0)) {
        std::perror("agent_tests: cannot leave root");
        return 1;
    }
    // Changing the user made the process undumpable, which would keep the
    // leak checker of sanitizer builds from inspecting it.
    prctl(PR_SET_DUMPABLE, 1);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
