#include "wizard/LocalDate.h"

#include <ctime>
#include <utility>

namespace {

std::function<LocalDate()>& TodaySource()
{
    static std::function<LocalDate()> source;
    return source;
}

LocalDate ClockToday()
{
    const std::time_t now = std::time(nullptr);
    // Read on the GUI thread only, so the shared result of localtime is safe here.
    const std::tm* local = std::localtime(&now);
    if (local == nullptr)
        return {1970, 1, 1};
    return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday};
}

}  // namespace

LocalDate Today()
{
    return TodaySource() ? TodaySource()() : ClockToday();
}

void SetTodaySource(std::function<LocalDate()> source)
{
    TodaySource() = std::move(source);
}
