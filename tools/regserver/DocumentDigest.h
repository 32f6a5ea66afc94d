#pragma once

#include <string>
#include <string_view>

// SHA-256 of a registration document, 32 bytes: equal documents, equal digests.
std::string DocumentDigest(std::string_view document);
