#pragma once

#include <iosfwd>

// kestrin-packet's exit status for a registration agent that cannot be created,
// and for one that cannot read its data (it says why on stderr).
constexpr int kExitNoAgent = 3;
constexpr int kExitAgentFailed = 4;

// `kestrin-packet build [--encode]`: writes to out, as UTF-8 with a final line
// break, the registration document that the Internet route would send now
// (with encode, the form field "PACKET=..." instead), built by the route's
// own document builder from the agent that the registry names. Problems go
// to err as one line. Returns 0, 2 when the document cannot be encoded (no
// memory for the packet), kExitNoAgent, or kExitAgentFailed with nothing
// written to out.
int RunBuild(bool encode, std::ostream& out, std::ostream& err);
