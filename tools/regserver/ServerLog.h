#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Holds back a failure that repeats: of the lines of one kind, the first few in
// each window go out; the rest are counted, and the count goes out as one line
// once the window is over (on the next line or the next Flush).
class CRepeatLimiter {
public:
    using Clock = std::chrono::steady_clock;
    // A line and where it goes (a number the caller chooses per kind).
    struct Line {
        int channel = 0;
        std::string text;
    };

    CRepeatLimiter(Clock::duration window, std::size_t linesPerWindow)
        : m_window(window), m_linesPerWindow(linesPerWindow)
    {
    }

    // The lines to write now for a line of the kind: the counts of windows that are over, then
    // the line itself unless it is held back.
    std::vector<Line> Admit(const std::string& kind, Line line, Clock::time_point now);
    // The counts of every kind with lines held back, windows over or not (at the end).
    std::vector<Line> Flush(Clock::time_point now, bool all);

private:
    struct Window {
        Clock::time_point start;
        std::size_t written = 0;
        std::size_t held = 0;
        int channel = 0;
    };
    Line CountLine(const std::string& kind, const Window& window) const;

    const Clock::duration m_window;
    const std::size_t m_linesPerWindow;
    std::map<std::string, Window> m_windows;
};

// Lines for operators: events on standard output, faults on standard error.
// Each line goes out whole in one write under one lock, so that the lines of
// different threads never run together. The text comes without the program's
// name and the line break.
enum class LogStream { Out, Err };
void WriteLogLine(LogStream stream, std::string_view text);
// The same, held back when lines of the kind repeat (one failure over and over).
void WriteRepeatingLogLine(LogStream stream, const std::string& kind, std::string_view text);
// Writes the counts of lines held back in windows now over: called on a timer, so that a failure
// that keeps repeating is counted every few seconds, and one that stops is counted soon after.
void FlushDueLogRepeats();
// Writes the counts of lines still held back (at the end of serving).
void FlushLogRepeats();
