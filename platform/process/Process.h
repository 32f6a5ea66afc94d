#pragma once

#include "platform/base/Types.h"

#include <string>
#include <string_view>
#include <vector>

// Splits a Windows-style command line into arguments as the Microsoft C
// runtime does, so that a command stored for that platform starts the same
// program with the same arguments:
// - The first argument is the program name: double quotes group and are
//   dropped, backslashes are part of the path, a blank or tab outside quotes
//   ends it. A line that begins with a blank has an empty program name.
// - Later arguments are separated by blanks and tabs outside quotes.
// - 2n backslashes before a double quote give n backslashes and the quote
//   opens or closes quoting; 2n+1 give n backslashes and a literal quote.
//   Backslashes anywhere else are literal.
// - Inside quotes, a pair of double quotes gives one literal quote and ends
//   the quoting: a"b"" c d gives ab", c and d, as the platform's own
//   splitter (CommandLineToArgvW) and the runtime's documented example do.
// - A quote left open runs to the end of the line.
std::vector<std::u16string> SplitCommandLine(std::u16string_view commandLine);

// Starts the program that the command line names with its arguments,
// through posix_spawnp (a name without a slash is looked up in PATH), never
// through a shell. The child gets this process's environment and current
// directory, the standard streams and no other descriptor.
// The child is watched for a short while (kStartWatchMilliseconds): a
// program that cannot do its work (a browser that refuses to run as root,
// xdg-open finding no browser) ends at once with a failing status, and that
// is a failure, ERROR_PROCESS_ABORTED. One that ends with status 0 in that
// time (a browser handing the page to its running instance) or still runs
// after it has started. Nobody waits for a child that outlives the watch: a
// detached thread reaps it when it ends, so no zombie stays behind.
// Returns ERROR_SUCCESS once the program runs, else the platform's error
// code for the failure (see Win32ErrorFromErrno); a command line holding a
// NUL gives ERROR_INVALID_PARAMETER.
inline constexpr int kStartWatchMilliseconds = 3000;
LONG StartProcess(std::u16string_view commandLine);

// The platform error code for an errno value from starting a process:
// ENOENT -> ERROR_FILE_NOT_FOUND (2), ENOTDIR -> ERROR_PATH_NOT_FOUND (3),
// EACCES, EPERM, EISDIR -> ERROR_ACCESS_DENIED (5), EMFILE, ENFILE ->
// ERROR_TOO_MANY_OPEN_FILES (4), ENOMEM, EAGAIN -> ERROR_NOT_ENOUGH_MEMORY (8),
// ENOEXEC -> ERROR_BAD_EXE_FORMAT (193), ENAMETOOLONG, E2BIG ->
// ERROR_FILENAME_EXCED_RANGE (206), ETXTBSY -> ERROR_SHARING_VIOLATION (32),
// ELOOP -> ERROR_CANT_RESOLVE_FILENAME (1921), EINVAL ->
// ERROR_INVALID_PARAMETER (87); anything else -> ERROR_GEN_FAILURE (31).
// Never 0, so a failure can never read as success.
LONG Win32ErrorFromErrno(int error);
