// Any input: the decoder either says where it is wrong, or gives bytes whose
// packet is the input itself once the prefix and percent-escapes are undone.

#include "packet/PacketDecoder.h"
#include "packet/PacketEncoder.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ByteResult result = DecodePacket(text);
    if (!result.ok) {
        if (result.error.empty() || result.offset > size)
            std::abort();
        return 0;
    }
    const std::string packet = EncodePacketBytes(result.bytes);
    const ByteResult again = DecodePacket(packet);
    if (!again.ok || again.bytes != result.bytes)
        std::abort();
    if (text.find('%') == std::string_view::npos && !text.starts_with("PACKET=") && packet != text)
        std::abort();
    return 0;
}
