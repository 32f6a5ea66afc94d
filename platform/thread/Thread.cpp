/*
 * Starts a detached thread and returns a process-wide count of successful starts as its marker, or
 * 0 on failure.
 */
#include "platform/thread/Thread.h"

#include <atomic>
#include <system_error>
#include <thread>

ThreadMarker BeginDetachedThread(ThreadProc proc, void* pParam)
{
    static std::atomic<ThreadMarker> lastMarker{0};
    if (!proc)
        return 0;
    try {
        std::thread(proc, pParam).detach();
    } catch (const std::system_error&) {
        return 0;
    }
    return ++lastMarker;
}
