/*
 * Supplies today's date, from the clock or a replaceable source, and parses and checks MM/DD/YYYY
 * dates. The source is shared by the whole process; setting an empty function brings the clock
 * back.
 */
#include "data/LocalDate.h"

#include <ctime>
#include <utility>

namespace {

std::function<LocalDate()>& TodaySource()
{
    // A function-local static is built on first use, so it is ready even for a call made during
    // static initialization.
    static std::function<LocalDate()> source;
    return source;
}

LocalDate ClockToday()
{
    const std::time_t now = std::time(nullptr);
    // Read on the GUI thread only, so the shared result of localtime is safe here.
    const std::tm* local = std::localtime(&now);
    // With this fallback as today, IsPurchaseDate refuses every date after 1 January 1970.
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

namespace {

bool IsLeapYear(int year)
{
    // Century years need division by 400: 2000 is a leap year, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int month, int year)
{
    switch (month) {
    case 2: return IsLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11: return 30;
    // Months out of range also land here, so IsCalendarDate tests the month first.
    default: return 31;
    }
}

// The number that `digits` ASCII digits at the front of text spell, or -1.
int TakeDigits(std::u16string_view& text, std::size_t digits)
{
    // On failure text stays unconsumed.
    if (text.size() < digits)
        return -1;
    int value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return -1;
        value = value * 10 + (text[i] - u'0');
    }
    text.remove_prefix(digits);
    return value;
}

bool TakeSlash(std::u16string_view& text)
{
    if (text.empty() || text.front() != u'/')
        return false;
    text.remove_prefix(1);
    return true;
}

}  // namespace

bool IsCalendarDate(const LocalDate& date)
{
    return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= DaysInMonth(date.month, date.year);
}

bool IsPurchaseDate(const LocalDate& date, const LocalDate& today)
{
    // Packs a date into one number that sorts by time: 5 March 2024 becomes 20240305.
    const auto key = [](const LocalDate& d) { return (d.year * 100 + d.month) * 100 + d.day; };
    return IsCalendarDate(date) && key(date) <= key(today);
}

std::optional<LocalDate> ParseDateProperty(std::u16string_view text)
{
    LocalDate date;
    date.month = TakeDigits(text, 2);
    if (date.month < 0 || !TakeSlash(text))
        return std::nullopt;
    date.day = TakeDigits(text, 2);
    if (date.day < 0 || !TakeSlash(text))
        return std::nullopt;
    date.year = TakeDigits(text, 4);
    // A failed year is -1, which IsCalendarDate refuses, so it needs no test of its own. Trailing
    // text is refused too, and so is "02/29/2023", as that February has 28 days.
    if (!text.empty() || !IsCalendarDate(date))
        return std::nullopt;
    return date;
}
