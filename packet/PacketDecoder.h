#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct PacketDecodeResult {
    bool ok = false;
    std::string bytes;
    std::string error;
    std::size_t offset = 0;
};

// Accepts an optional "PACKET=" prefix and percent-encoding (as a browser or form post may apply it);
// error says what is wrong and offset where (in the input as given).
PacketDecodeResult DecodePacket(std::string_view text);
