/*
 * Defines the shared agent pointer, null until an agent is assigned.
 */
#include "data/IRavIrezo.h"

IRavIrezo* g_pAgent = nullptr;
