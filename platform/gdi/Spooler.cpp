/*
 * Answers whether printing is available by asking the loaded backend, with a one-use slot that a
 * worker can fill ahead of time.
 */
#include "platform/gdi/Spooler.h"

#include "platform/gdi/PrintBackend.h"
#include "platform/gdi/PrintModule.h"

#include <mutex>
#include <optional>
#include <utility>

namespace {

bool AskScheduler()
{
    CPrintBackend* backend = LoadPrintBackend();
    return backend != nullptr && backend->IsSpoolerAvailable();
}

struct AnswerAhead {
    std::mutex mutex;
    std::optional<bool> available;
};

AnswerAhead& Ahead()
{
    // Never destroyed: a worker may still be asking when the process ends.
    static AnswerAhead* const answer = new AnswerAhead;
    return *answer;
}

}  // namespace

bool IsPrintSpoolerAvailable()
{
    AnswerAhead& ahead = Ahead();
    {
        std::lock_guard lock(ahead.mutex);
        // Taking the answer empties the slot. The lock ends with this block, so the slow question
        // below never holds it.
        if (const std::optional<bool> answer = std::exchange(ahead.available, std::nullopt))
            return *answer;
    }
    return AskScheduler();
}

void AskPrintSpoolerAhead()
{
    // Asked before locking, so a caller checking the slot is not kept waiting meanwhile.
    const bool available = AskScheduler();
    AnswerAhead& ahead = Ahead();
    std::lock_guard lock(ahead.mutex);
    ahead.available = available;
}
