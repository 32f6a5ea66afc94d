// Built only by the layering tests: PROBE_HEADER names the header a folder tries.
#include PROBE_HEADER

int LayeringProbe()
{
    return 1;
}
