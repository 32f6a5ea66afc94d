#pragma once

#include <string>

// Resolves the host (a name or a numeric address), opens a TCP connection to the
// port, and closes it again without sending anything. Blocks until the connection
// is made or fails; no time-out of its own. Returns 0 on success, else the socket
// layer's error code (errno of the last address tried; EHOSTUNREACH when the name
// does not resolve).
int TryTcpConnect(const std::string& host, unsigned short port);
