#pragma once

#include <string>
#include <vector>

// The suites usually run as root, whose switches record for the whole
// machine. A test that means one user's data runs the program as this
// unprivileged user instead; as any other user it runs as itself.
inline constexpr unsigned kUnprivilegedId = 65534;

// argv as the unprivileged user runs it: behind setpriv when this process is
// root, unchanged otherwise.
std::vector<std::string> AsUnprivilegedUser(std::vector<std::string> argv);
// Gives a folder and all it holds to the unprivileged user when this process is
// root, so that a program run with AsUnprivilegedUser can write there.
void HandToUnprivilegedUser(const std::string& folder);
