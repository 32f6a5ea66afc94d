#pragma once

#include <string>

// The program part of an open command as the registry stores it for a URL
// scheme: up to a ".exe" with its closing quote, else up to ".exe", else all
// of it (a command written for Linux names no ".exe" and keeps its options).
// ".exe" is found ignoring case; the text keeps its own case.
std::u16string ProgramOfOpenCommand(const std::u16string& command);
