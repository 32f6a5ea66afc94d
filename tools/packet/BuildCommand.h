#pragma once

#include <iosfwd>

// kestrin-packet's exit status for a registration agent that cannot be created.
constexpr int kExitNoAgent = 3;

// `kestrin-packet build [--encode]`: writes to out, as UTF-8 with a final line
// break, the registration document that the Internet route would send now
// (with encode, the form field "PACKET=..." instead), built by the route's
// own document builder from the agent that the registry names. Problems go
// to err as one line. Returns 0, 2 when the document cannot be encoded (no
// memory for the packet), or kExitNoAgent.
int RunBuild(bool encode, std::ostream& out, std::ostream& err);
