#pragma once

#include "platform/base/Types.h"

#include <cstddef>
#include <string>
#include <string_view>

// Characters in the packet of `byteCount` bytes: four for every started group of three.
std::size_t PacketLength(std::size_t byteCount);

// The base64 core with the packet alphabet: writes PacketLength(count) characters to out.
void EncodePacketCore(const unsigned char* bytes, std::size_t count, char* out);

// The packet of a byte string. Throws std::bad_alloc when no buffer can be had.
std::string EncodePacketBytes(std::string_view bytes);

// Replaces the document in text by its packet: each character becomes the byte
// of the same value (ISO 8859-1), and the bytes are encoded with the packet alphabet.
// S_OK when text holds the packet. On failure text is left empty, never holding the
// document: E_OUTOFMEMORY when no buffer can be had, E_INVALIDARG when text is empty
// or holds a character of code 256 or above.
HRESULT EncodeRegistrationPacket(std::u16string& text);
