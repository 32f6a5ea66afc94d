// Any values from the agent: the document is built and encoded, the packet
// decodes, and the bytes read as ISO 8859-1 are a well-formed XML document.

#include "data/RegPropertyList.h"
#include "packet/PacketDecoder.h"
#include "packet/RegXmlBuilder.h"
#include "platform/com/Unknown.h"
#include "platform/text/Text.h"
#include "tests/packet/QuietAgent.h"

#include <expat.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Serves the fuzzer's values: customer fields, then one pending device, then
// an extra property the agent adds under a name of the fuzzer's choice.
class FuzzAgent : public CQuietAgent {
public:
    explicit FuzzAgent(std::vector<std::u16string> values) : m_values(std::move(values)) {}

    LONG GetCustomer(CRegPropertyList* list) override
    {
        for (UINT i = 0; i < list->Entries(); ++i)
            list->At(i)->SetValue(Value(i));
        return 0;
    }
    LONG GetDeviceCount() override { return 1; }
    LONG GetDevice(CRegPropertyList* list, LONG) override
    {
        list->Find(u"ID")->SetValue(u"id" + Value(17));
        list->Find(u"make")->SetValue(Value(18));
        list->Find(u"registered")->SetValue(u"Pending");
        list->Insert(new CRegProperty(Value(19), Value(20)));
        return 0;
    }

private:
    std::u16string Value(std::size_t i) const { return i < m_values.size() ? m_values[i] : u""; }

    std::vector<std::u16string> m_values;
};

// The input as UTF-16 units, split into values at each unit 0x0001.
std::vector<std::u16string> Values(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::u16string> values(1);
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const auto unit = static_cast<char16_t>(data[i] | data[i + 1] << 8);
        if (unit == u'\x01' && values.size() < 21)
            values.emplace_back();
        else
            values.back() += unit;
    }
    return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzAgent agent(Values(data, size));
    g_pAgent = &agent;
    CRegXmlBuilder builder;
    g_pAgent = nullptr;
    std::u16string packet;
    builder.GetDocument(packet);
    if (builder.EncodePacket(packet) != S_OK)
        std::abort();
    const ByteResult decoded = DecodePacket(ToUtf8(packet));
    if (!decoded.ok)
        std::abort();
    XML_Parser parser = XML_ParserCreate("ISO-8859-1");
    const bool wellFormed =
        XML_Parse(parser, decoded.bytes.data(), static_cast<int>(decoded.bytes.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    if (!wellFormed)
        std::abort();
    return 0;
}
