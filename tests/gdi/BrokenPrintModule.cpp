// A library in the print module's place that the program must refuse.

#include "platform/gdi/PrintBackend.h"

#ifdef KESTRIN_WITH_ENTRY
extern "C" CPrintBackend* KestrinPrintBackend(int)
{
    return nullptr;
}
#else
extern "C" int KestrinSomethingElse()
{
    return 0;
}
#endif
