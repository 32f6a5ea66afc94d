#pragma once

// True when the print scheduler (CUPS) answers: the server named by
// CUPS_SERVER, the client configuration or the local default. Never waits
// longer than about two seconds, whatever the network does. The first call
// loads the print module; without a usable one printing is unavailable.
bool IsPrintSpoolerAvailable();
