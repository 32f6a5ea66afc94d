#pragma once

#include <string>

// The text of a string-table entry; the empty string for an id the table lacks.
std::u16string LoadResourceString(unsigned id);
