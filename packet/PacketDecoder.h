#pragma once

#include "packet/ByteResult.h"

#include <string_view>

// Accepts an optional "PACKET=" prefix and percent-encoding (as a browser or form post may apply it);
// error says what is wrong and offset where (in the input as given).
ByteResult DecodePacket(std::string_view text);
