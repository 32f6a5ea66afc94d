#pragma once

#include <functional>

struct LocalDate {
    int year = 0;
    int month = 0;  // 1 to 12
    int day = 0;    // 1 to 31
};

// Today's date by this machine's clock and time zone.
LocalDate Today();

// Tests fix today's date through this; an empty function restores the clock.
void SetTodaySource(std::function<LocalDate()> source);
