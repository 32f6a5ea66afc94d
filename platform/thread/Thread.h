#pragma once

#include "platform/base/Types.h"

#include <cstdint>

// Marks a started worker thread; 0 for none. The marker is only a token: it
// never reaches the thread, which belongs to itself.
using ThreadMarker = std::uint64_t;

using ThreadProc = UINT (*)(void* pParam);

// Starts proc(pParam) on a new detached thread that nobody waits for: it ends
// with its procedure, or with the process. Returns 0 when no thread could start.
ThreadMarker BeginDetachedThread(ThreadProc proc, void* pParam);
