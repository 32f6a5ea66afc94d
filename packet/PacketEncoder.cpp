#include "packet/PacketEncoder.h"

#include "packet/PacketAlphabet.h"
#include "platform/com/Unknown.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

std::size_t PacketLength(std::size_t byteCount)
{
    const std::size_t groups = byteCount / 3 + (byteCount % 3 != 0);
    if (groups > std::numeric_limits<std::size_t>::max() / 4)
        throw std::length_error("registration packet too long");
    return groups * 4;
}

namespace {

// Two alphabet characters for every 12-bit value, so that a group of three
// bytes takes two table reads instead of four.
template <typename Out>
struct PairTable {
    Out pairs[4096][2];
};

template <typename Out>
constexpr PairTable<Out> MakePairTable()
{
    PairTable<Out> table{};
    for (unsigned value = 0; value < 4096; ++value) {
        table.pairs[value][0] = static_cast<Out>(kPacketAlphabet[value >> 6]);
        table.pairs[value][1] = static_cast<Out>(kPacketAlphabet[value & 63]);
    }
    return table;
}

template <typename Out>
constexpr PairTable<Out> kPairs = MakePairTable<Out>();

// Input units are byte values; wider units must have been checked to be below 256.
template <typename In>
unsigned Byte(In unit)
{
    return static_cast<unsigned char>(unit);
}

template <typename In, typename Out>
void EncodeGroups(const In* in, std::size_t count, Out* out)
{
    const In* fullGroupsEnd = in + count / 3 * 3;
    for (; in != fullGroupsEnd; in += 3, out += 4) {
        const unsigned bits = Byte(in[0]) << 16 | Byte(in[1]) << 8 | Byte(in[2]);
        const Out* high = kPairs<Out>.pairs[bits >> 12];
        const Out* low = kPairs<Out>.pairs[bits & 0xFFF];
        out[0] = high[0];
        out[1] = high[1];
        out[2] = low[0];
        out[3] = low[1];
    }
    const auto pad = static_cast<Out>(kPacketPad);
    switch (count % 3) {
    case 1:
        out[0] = static_cast<Out>(kPacketAlphabet[Byte(in[0]) >> 2]);
        out[1] = static_cast<Out>(kPacketAlphabet[(Byte(in[0]) & 3) << 4]);
        out[2] = pad;
        out[3] = pad;
        break;
    case 2:
        out[0] = static_cast<Out>(kPacketAlphabet[Byte(in[0]) >> 2]);
        out[1] = static_cast<Out>(kPacketAlphabet[(Byte(in[0]) & 3) << 4 | Byte(in[1]) >> 4]);
        out[2] = static_cast<Out>(kPacketAlphabet[(Byte(in[1]) & 15) << 2]);
        out[3] = pad;
        break;
    default: break;
    }
}

}  // namespace

void EncodePacketCore(const unsigned char* bytes, std::size_t count, char* out)
{
    EncodeGroups(bytes, count, out);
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

}  // namespace

HRESULT EncodeRegistrationPacket(std::u16string& text)
{
    // A failed encoding must never leave the document where the packet belongs.
    if (text.empty() || !FitsInOneByte(text)) {
        text.clear();
        return E_INVALIDARG;
    }
    try {
        // Each character is the byte of the same value: narrowing, encoding and
        // widening happen in one pass, into the one buffer the packet needs.
        std::u16string packet(PacketLength(text.size()), u'\0');
        EncodeGroups(text.data(), text.size(), packet.data());
        text.swap(packet);
        return S_OK;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    text.clear();
    return E_OUTOFMEMORY;
}
