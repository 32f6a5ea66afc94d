#pragma once

#include <string>

// The folder of the running program's executable (installed files sit beside it,
// in ../share/kestrin); empty when it cannot be found.
std::string ProgramFolder();
