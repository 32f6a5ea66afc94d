#pragma once

// True when the print scheduler (CUPS) answers: the server named by
// CUPS_SERVER, the client configuration or the local default. Never waits
// longer than about two seconds, whatever the network does. The first call
// loads the print module; without a usable one printing is unavailable.
bool IsPrintSpoolerAvailable();

// Asks the question above now, on the calling thread (a worker's), and keeps the
// answer for the next call of IsPrintSpoolerAvailable, which then returns it at
// once; the call after that asks afresh.
void AskPrintSpoolerAhead();
