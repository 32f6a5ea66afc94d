#pragma once

#include <string>
#include <vector>

// The listening sockets systemd hands a socket-activated service: descriptors
// from 3 on, LISTEN_FDS of them, when LISTEN_PID names this process. Each must
// be a listening stream socket. Takes them once: the variables are cleared, so
// that no child takes them too.
struct PassedSockets {
    std::vector<int> descriptors;  // none when the service was not socket-activated
    std::string error;             // set when the hand-over cannot be used
};
PassedSockets TakePassedSockets();

// Where a listening socket listens, for the log: HOST:PORT, [V6-HOST]:PORT or unix:PATH.
std::string ListeningAddress(int listener);
