#include "packet/PacketDecoder.h"

#include "packet/DocumentNames.h"
#include "packet/PacketAlphabet.h"
#include "platform/text/Text.h"

#include <cstdio>
#include <optional>

namespace {

// "PACKET=": the form field's name and its equals sign.
constexpr std::string_view kFieldName = document::kPacketField.narrow();

std::string Describe(char ch)
{
    char text[32];
    const auto byte = static_cast<unsigned char>(ch);
    if (byte > 0x20 && byte < 0x7F)
        std::snprintf(text, sizeof text, "character '%c'", ch);
    else
        std::snprintf(text, sizeof text, "byte 0x%02X", byte);
    return text;
}

// Walks the input one character at a time, undoing percent-escapes, and
// remembers where each character stood in the input as given.
class CEscapedReader {
public:
    explicit CEscapedReader(std::string_view text) : m_text(text) {}

    bool AtEnd() const { return m_pos >= m_text.size(); }
    std::size_t Position() const { return m_pos; }
    void Rewind(std::size_t pos) { m_pos = pos; }

    // False when the escape at the current position is malformed.
    bool Next(char& ch, std::size_t& offset)
    {
        offset = m_pos;
        if (m_text[m_pos] != '%') {
            ch = m_text[m_pos++];
            return true;
        }
        if (!DecodePercentEscape(m_text.substr(m_pos), ch))
            return false;
        m_pos += 3;
        return true;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

void SkipFieldPrefix(CEscapedReader& reader)
{
    const std::size_t start = reader.Position();
    std::size_t matched = 0;
    for (; matched <= kFieldName.size(); ++matched) {
        const char expected = matched < kFieldName.size() ? kFieldName[matched] : '=';
        char ch = 0;
        std::size_t offset = 0;
        if (reader.AtEnd() || !reader.Next(ch, offset) || ch != expected)
            break;
    }
    if (matched <= kFieldName.size())
        reader.Rewind(start);
}

// Gathers groups of four characters and turns each into up to three bytes.
class CGroupDecoder {
public:
    explicit CGroupDecoder(std::string& bytes) : m_bytes(bytes) {}

    // An empty string when the character fits, else what is wrong with it.
    std::string Add(char ch, std::size_t offset)
    {
        if (ch == kPacketPad)
            return AddPad(offset);
        const std::int8_t value = kPacketValues[static_cast<unsigned char>(ch)];
        if (value == kNotInAlphabet)
            return Describe(ch) + " is not in the packet alphabet";
        if (m_pads > 0) {
            m_errorOffset = m_firstPadOffset;
            return "padding '=' in the middle of the packet";
        }
        m_values[m_count] = static_cast<unsigned>(value);
        m_offsets[m_count] = offset;
        ++m_count;
        ++m_characters;
        if (m_count == 4)
            FlushGroup();
        return {};
    }

    // Checks the end of the packet; an empty string when it is complete.
    std::string Finish(std::size_t& offset)
    {
        if ((m_count + m_pads) % 4 != 0)
            return "packet length " + std::to_string(m_characters + m_pads) + " is not a multiple of 4";
        if (m_pads == 0)
            return {};
        return FlushPartialGroup(offset);
    }

    // Where the last error from Add lies, when it is not the character itself.
    std::size_t ErrorOffset(std::size_t characterOffset) const
    {
        return m_errorOffset ? *m_errorOffset : characterOffset;
    }

private:
    std::string AddPad(std::size_t offset)
    {
        // Padding may fill only the last one or two places of the last group.
        if (m_count + m_pads < 2) {
            m_errorOffset = offset;
            return "padding '=' in the middle of the packet";
        }
        if (m_pads == 0)
            m_firstPadOffset = offset;
        if (m_count + m_pads == 4) {
            m_errorOffset = m_firstPadOffset;
            return "padding '=' in the middle of the packet";
        }
        ++m_pads;
        return {};
    }

    void FlushGroup()
    {
        const unsigned bits = m_values[0] << 18 | m_values[1] << 12 | m_values[2] << 6 | m_values[3];
        m_bytes.push_back(static_cast<char>(bits >> 16));
        m_bytes.push_back(static_cast<char>(bits >> 8 & 0xFF));
        m_bytes.push_back(static_cast<char>(bits & 0xFF));
        m_count = 0;
    }

    // The encoder leaves the bits past the last byte zero; anything else is not a packet it made.
    std::string FlushPartialGroup(std::size_t& offset)
    {
        const unsigned last = m_values[m_count - 1];
        const unsigned unusedMask = m_count == 2 ? 0x0F : 0x03;
        if ((last & unusedMask) != 0) {
            offset = m_offsets[m_count - 1];
            return "unused bits of the last character before the padding are not zero";
        }
        m_bytes.push_back(static_cast<char>(m_values[0] << 2 | m_values[1] >> 4));
        if (m_count == 3)
            m_bytes.push_back(static_cast<char>((m_values[1] & 0x0F) << 4 | m_values[2] >> 2));
        return {};
    }

    std::string& m_bytes;
    unsigned m_values[4] = {};
    std::size_t m_offsets[4] = {};
    int m_count = 0;
    int m_pads = 0;
    std::size_t m_characters = 0;
    std::size_t m_firstPadOffset = 0;
    std::optional<std::size_t> m_errorOffset;
};

}  // namespace

ByteResult DecodePacket(std::string_view text)
{
    CEscapedReader reader(text);
    SkipFieldPrefix(reader);

    ByteResult result;
    result.bytes.reserve(text.size() / 4 * 3);
    CGroupDecoder decoder(result.bytes);
    while (!reader.AtEnd()) {
        char ch = 0;
        std::size_t offset = 0;
        if (!reader.Next(ch, offset))
            return ByteResult::Failure("malformed percent escape", offset);
        std::string error = decoder.Add(ch, offset);
        if (!error.empty())
            return ByteResult::Failure(std::move(error), decoder.ErrorOffset(offset));
    }
    std::size_t offset = text.size();
    std::string error = decoder.Finish(offset);
    if (!error.empty())
        return ByteResult::Failure(std::move(error), offset);
    result.ok = true;
    return result;
}
