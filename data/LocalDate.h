#pragma once

#include <functional>
#include <optional>
#include <string_view>

// A day of the calendar, as the date properties ("purchaseDate",
// "installDate") hold it in the text form MM/DD/YYYY.
struct LocalDate {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
};

// Today's date by this machine's clock and time zone.
LocalDate Today();

// Tests fix today's date through this; an empty function restores the clock.
void SetTodaySource(std::function<LocalDate()> source);

// A day that the calendar has (years 1 to 9999).
bool IsCalendarDate(const LocalDate& date);

// A purchase date: a day that the calendar has, and not after today.
bool IsPurchaseDate(const LocalDate& date, const LocalDate& today);

// Two-digit month, "/", two-digit day, "/", four-digit year: the date when the
// text has exactly that form and names a day that the calendar has.
std::optional<LocalDate> ParseDateProperty(std::u16string_view text);
