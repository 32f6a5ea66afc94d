/*
 * Writes the program's log lines to standard output or standard error, and thins out those that
 * repeat. Plain lines go straight to WriteWhole, while repeating ones first pass through one
 * shared CRepeatLimiter, which returns what to write now. The flush functions bring out the counts
 * of held lines without waiting for a new one. Writing and the limiter's state are both covered by
 * g_logMutex.
 */
#include "tools/regserver/ServerLog.h"

#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace {

// With five lines per window, twelve lines of one kind within 5 s give five written lines and
// later one that counts the other 7.
constexpr auto kWindow = std::chrono::seconds(5);
constexpr std::size_t kLinesPerWindow = 5;

std::mutex g_logMutex;  // every line written, and the limiter

// The limiter has no lock of its own, so callers must hold g_logMutex while they use it.
CRepeatLimiter& Limiter()
{
    static CRepeatLimiter limiter(kWindow, kLinesPerWindow);
    return limiter;
}

// One write for the whole line; a line that cannot go out (a full disk, a closed pipe) is lost, never half written
// with another's after it.
void WriteWhole(LogStream stream, const std::string& line)
{
    const int fd = stream == LogStream::Out ? STDOUT_FILENO : STDERR_FILENO;
    std::size_t written = 0;
    // write may take only part of the line, so the loop goes on from the first byte not yet
    // written.
    while (written < line.size()) {
        const ssize_t wrote = write(fd, line.data() + written, line.size() - written);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return;
        written += static_cast<std::size_t>(wrote);
    }
}

std::string Framed(std::string_view text)
{
    return "kestrin-regserver: " + std::string(text) + "\n";
}

}  // namespace

std::vector<CRepeatLimiter::Line> CRepeatLimiter::Admit(const std::string& kind, Line line, Clock::time_point now)
{
    // Windows that are over go first: their counts come out ahead of the new line, and if this
    // kind's own window is among them, the lookup below creates a fresh one.
    std::vector<Line> lines = Flush(now, false);
    Window& window = m_windows[kind];
    // Both counters at zero mean the window was just created. Its time runs from this first line,
    // and the count of held lines will go to this line's channel.
    if (window.written == 0 && window.held == 0) {
        window.start = now;
        window.channel = line.channel;
    }
    if (window.written < m_linesPerWindow) {
        ++window.written;
        lines.push_back(std::move(line));
    } else {
        ++window.held;
    }
    return lines;
}

std::vector<CRepeatLimiter::Line> CRepeatLimiter::Flush(Clock::time_point now, bool all)
{
    std::vector<Line> lines;
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        // A window exactly m_window old is already over.
        if (!all && now - it->second.start < m_window) {
            ++it;
            continue;
        }
        if (it->second.held > 0)
            lines.push_back(CountLine(it->first, it->second));
        // Erased even when nothing was held, so that kinds no longer logged do not pile up in the
        // map.
        it = m_windows.erase(it);
    }
    return lines;
}

CRepeatLimiter::Line CRepeatLimiter::CountLine(const std::string& kind, const Window& window) const
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(m_window).count();
    return {window.channel, std::to_string(window.held) + " more lines of \"" + kind + "\" held back within " +
                                std::to_string(seconds) + " s"};
}

void WriteLogLine(LogStream stream, std::string_view text)
{
    const std::string line = Framed(text);
    const std::lock_guard lock(g_logMutex);
    WriteWhole(stream, line);
}

void WriteRepeatingLogLine(LogStream stream, const std::string& kind, std::string_view text)
{
    const std::lock_guard lock(g_logMutex);
    const CRepeatLimiter::Line line{static_cast<int>(stream), std::string(text)};
    // The clock is read under the lock, so the limiter sees times in the order in which it is
    // called.
    for (const CRepeatLimiter::Line& out : Limiter().Admit(kind, line, CRepeatLimiter::Clock::now()))
        WriteWhole(static_cast<LogStream>(out.channel), Framed(out.text));
}

namespace {

void WriteHeldBackCounts(bool all)
{
    const std::lock_guard lock(g_logMutex);
    for (const CRepeatLimiter::Line& out : Limiter().Flush(CRepeatLimiter::Clock::now(), all))
        WriteWhole(static_cast<LogStream>(out.channel), Framed(out.text));
}

}  // namespace

void FlushDueLogRepeats()
{
    WriteHeldBackCounts(false);
}

void FlushLogRepeats()
{
    WriteHeldBackCounts(true);
}
