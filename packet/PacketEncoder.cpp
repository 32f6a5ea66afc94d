#include "packet/PacketEncoder.h"

#include "packet/PacketAlphabet.h"
#include "platform/com/Unknown.h"

#include <algorithm>
#include <new>
#include <stdexcept>

std::size_t PacketLength(std::size_t byteCount)
{
    const std::size_t groups = byteCount / 3 + (byteCount % 3 != 0);
    if (groups > std::string().max_size() / 4)
        throw std::length_error("registration packet too long");
    return groups * 4;
}

void EncodePacketCore(const unsigned char* bytes, std::size_t count, char* out)
{
    const unsigned char* in = bytes;
    const unsigned char* fullGroupsEnd = bytes + count / 3 * 3;
    for (; in != fullGroupsEnd; in += 3, out += 4) {
        const unsigned bits = unsigned{in[0]} << 16 | unsigned{in[1]} << 8 | in[2];
        out[0] = kPacketAlphabet[bits >> 18];
        out[1] = kPacketAlphabet[bits >> 12 & 63];
        out[2] = kPacketAlphabet[bits >> 6 & 63];
        out[3] = kPacketAlphabet[bits & 63];
    }
    switch (count % 3) {
    case 1:
        out[0] = kPacketAlphabet[in[0] >> 2];
        out[1] = kPacketAlphabet[(in[0] & 3) << 4];
        out[2] = kPacketPad;
        out[3] = kPacketPad;
        break;
    case 2:
        out[0] = kPacketAlphabet[in[0] >> 2];
        out[1] = kPacketAlphabet[(in[0] & 3) << 4 | in[1] >> 4];
        out[2] = kPacketAlphabet[(in[1] & 15) << 2];
        out[3] = kPacketPad;
        break;
    default:
        break;
    }
}

std::string EncodePacketBytes(std::string_view bytes)
{
    std::string packet(PacketLength(bytes.size()), '\0');
    EncodePacketCore(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), packet.data());
    return packet;
}

namespace {

bool FitsInOneByte(const std::u16string& text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t ch) { return ch < 256; });
}

std::string Narrow(const std::u16string& text)
{
    std::string bytes(text.size(), '\0');
    std::transform(text.begin(), text.end(), bytes.begin(), [](char16_t ch) { return static_cast<char>(ch); });
    return bytes;
}

std::u16string Widen(const std::string& packet)
{
    return std::u16string(packet.begin(), packet.end());
}

} // namespace

HRESULT EncodeRegistrationPacket(std::u16string& text)
{
    // A failed encoding must never leave the document where the packet belongs.
    if (text.empty() || !FitsInOneByte(text)) {
        text.clear();
        return E_INVALIDARG;
    }
    try {
        std::u16string packet = Widen(EncodePacketBytes(Narrow(text)));
        text.swap(packet);
        return S_OK;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    text.clear();
    return E_OUTOFMEMORY;
}
