// Documents built from random values survive encoding, decoding and a real XML
// parser reading the bytes as ISO 8859-1: every value comes back.

#include "data/CustomerFields.h"
#include "packet/PacketDecoder.h"
#include "platform/com/Unknown.h"
#include "platform/text/Text.h"
#include "tests/packet/RecordingAgentFixture.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <random>

namespace {

using Record = CRecordingAgent::Record;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// The default comparison covers the order of the elements too, so a swapped or doubled element
// fails the test.
struct Item {
    std::string id;
    Pairs elements;
    bool operator==(const Item&) const = default;
};

struct Registration {
    Pairs customer;
    std::vector<Item> applications;
    std::vector<Item> devices;
    bool operator==(const Registration&) const = default;
};

// Pieces are joined at random, so special sequences also arise across their borders: "]]" before
// ">" ends a section, and the two lone surrogates can form a pair. The NUL is built by count
// because a literal would end at it and give an empty string.
const std::u16string kPieces[] = {
    u"&",
    u"<",
    u">",
    u";",
    u"'",
    u"\"",
    u"]]>",
    u"]",
    u"]]",
    u"\n",
    u"\r\n",
    u"\r",
    u"\t",
    u" ",
    u"Sample",
    u"42",
    u"\u00E9",
    u"\u00FF",
    u"\u00A0",
    u"\u0085",
    u"\u0141",
    u"\u20AC",
    u"\U0001F600",
    u"\xD83D",
    u"\xDE00",
    u"\x01",
    u"\x1F",
    u"\x7F",
    u"\uFFFE",
    u"\uFFFF",
    std::u16string(1, u'\0'),
};

constexpr auto& kCustomerNames = kCustomerRecordOrder;
using Names = std::initializer_list<const char16_t*>;
// In document order. ID and registered are missing because the first becomes an attribute and the
// second is not written as an element.
constexpr Names kApplicationNames = {u"majorRev", u"minorRev", u"os", u"installDate"};
constexpr Names kDeviceNames = {u"make", u"model", u"purchaseDate"};

class RandomValues {
public:
    explicit RandomValues(unsigned seed) : m_random(seed) {}

    // Empty about one time in four.
    std::u16string Value()
    {
        std::u16string value;
        // No piece is empty, so a value is empty only when this is 0; otherwise it has 1 to 6
        // pieces.
        const int pieces = Pick(4) == 0 ? 0 : 1 + Pick(6);
        for (int i = 0; i < pieces; ++i)
            value += kPieces[Pick(std::size(kPieces))];
        return value;
    }

    std::u16string Registered()
    {
        // Pending stands here twice, so about 2 in 5 items are pending; with 3 in 4 IDs not empty,
        // about 3 in 10 items are written.
        constexpr const char16_t* kStates[] = {u"Pending", u"Pending", u"Yes", u"No", u"pending"};
        return kStates[Pick(std::size(kStates))];
    }

    // Gives 0 to count - 1; count must be at least 1, or the range would be reversed.
    int Pick(std::size_t count) { return std::uniform_int_distribution<int>(0, int(count) - 1)(m_random); }

private:
    std::mt19937 m_random;
};

// What a reader gets for a value: characters XML forbids and unpaired
// surrogates as U+FFFD; in element content also line ends normalised to LF.
std::string AsRead(const std::u16string& value, bool elementContent)
{
    std::u16string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char16_t ch = value[i];
        const bool high = ch >= 0xD800 && ch <= 0xDBFF;
        // A complete pair is taken as a whole; a surrogate that gets past this has no partner and
        // counts as forbidden below.
        if (high && i + 1 < value.size() && value[i + 1] >= 0xDC00 && value[i + 1] <= 0xDFFF) {
            text += ch;
            text += value[++i];
            continue;
        }
        const bool forbidden = (ch < 0x20 && ch != u'\t' && ch != u'\n' && ch != u'\r') || ch == 0xFFFE ||
                               ch == 0xFFFF || (ch >= 0xD800 && ch <= 0xDFFF);
        // In content CR LF loses its CR here and gets its LF from the next round, and a lone CR
        // becomes LF, as XML parsers do. In an attribute CR stays, because the builder writes it
        // as a reference.
        if (forbidden)
            text += u'\uFFFD';
        else if (elementContent && ch == u'\r' && i + 1 < value.size() && value[i + 1] == u'\n')
            continue;
        else if (elementContent && ch == u'\r')
            text += u'\n';
        else
            text += ch;
    }
    return ToUtf8(text);
}

Item ExpectedItem(const Record& record, Names names)
{
    Item item{AsRead(CRecordingAgent::Value(record, u"ID"), false), {}};
    for (const char16_t* name : names) {
        const std::u16string value = CRecordingAgent::Value(record, name);
        if (!value.empty())
            item.elements.emplace_back(ToUtf8(name), AsRead(value, true));
    }
    return item;
}

// Repeats the builder's rule for which items enter the document; both must change together.
bool IsWritten(const Record& record)
{
    return CRecordingAgent::Value(record, u"registered") == u"Pending" &&
           !CRecordingAgent::Value(record, u"ID").empty();
}

// Up to three random items of one kind; returns what a reader should find of them.
std::vector<Item> FillRandomItems(RandomValues& random, std::vector<Record>& records, Names names)
{
    std::vector<Item> expected;
    // 0 to 3 records; assign also throws away those of the previous seed.
    records.assign(static_cast<std::size_t>(random.Pick(4)), {});
    for (Record& record : records) {
        record = {{u"ID", random.Value()}, {u"registered", random.Registered()}};
        for (const char16_t* name : names)
            record.emplace_back(name, random.Value());
        if (IsWritten(record))
            expected.push_back(ExpectedItem(record, names));
    }
    return expected;
}

// Gathers the registration from expat's events.
class RegistrationReader {
public:
    bool Parse(const std::string& bytes, std::string& error)
    {
        // The declaration names no encoding, so without this argument expat would read the bytes
        // as UTF-8 and stumble over a byte such as 0xE9.
        XML_Parser parser = XML_ParserCreate("ISO-8859-1");
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &RegistrationReader::Start, &RegistrationReader::End);
        XML_SetCharacterDataHandler(parser, &RegistrationReader::Text);
        const bool parsed = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_OK;
        // The error must be read before the parser is freed.
        if (!parsed)
            error = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at byte " +
                    std::to_string(XML_GetCurrentByteIndex(parser));
        XML_ParserFree(parser);
        return parsed;
    }

    Registration result;

private:
    static void Start(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        auto* self = static_cast<RegistrationReader*>(data);
        const std::string element = name;
        self->m_path.push_back(element);
        self->m_text.clear();
        if (element != "application" && element != "device")
            return;
        std::vector<Item>& items = element == "application" ? self->result.applications : self->result.devices;
        // Added at the start tag so that End can put the child elements into back().
        items.emplace_back();
        // expat passes names and values in turn, ended by a null pointer. An attribute other than
        // ID spoils the id, so the comparison fails.
        for (int i = 0; attributes[i] != nullptr; i += 2) {
            if (std::string(attributes[i]) == "ID")
                items.back().id = attributes[i + 1];
            else
                items.back().id += "<unexpected attribute>";
        }
    }

    static void End(void* data, const XML_Char* name)
    {
        auto* self = static_cast<RegistrationReader*>(data);
        // The element leaves the path before its parent is read: at the end of customer the parent
        // is registration, so just the children of the three record elements are stored.
        self->m_path.pop_back();
        const std::string parent = self->m_path.empty() ? "" : self->m_path.back();
        if (parent == "customer")
            self->result.customer.emplace_back(name, self->m_text);
        else if (parent == "application")
            self->result.applications.back().elements.emplace_back(name, self->m_text);
        else if (parent == "device")
            self->result.devices.back().elements.emplace_back(name, self->m_text);
    }

    static void Text(void* data, const XML_Char* text, int length)
    {
        // expat may deliver one text in several parts and without a closing NUL, so parts are
        // appended by length until the next start tag clears them.
        static_cast<RegistrationReader*>(data)->m_text.append(text, static_cast<std::size_t>(length));
    }

    std::vector<std::string> m_path;
    std::string m_text;
};

class RoundTripTest : public RecordingAgentFixture {};

TEST_F(RoundTripTest, RandomValuesComeBackThroughPacketAndParser)
{
    for (unsigned seed = 1; seed <= 300; ++seed) {
        RandomValues random(seed);
        Registration expected;
        // The agent lives through the whole loop, so the values of the previous seed must go.
        agent.customer.clear();
        for (const char16_t* name : kCustomerNames) {
            agent.customer.emplace_back(name, random.Value());
            if (!agent.customer.back().second.empty())
                expected.customer.emplace_back(ToUtf8(name), AsRead(agent.customer.back().second, true));
        }
        expected.applications = FillRandomItems(random, agent.applications, kApplicationNames);
        expected.devices = FillRandomItems(random, agent.devices, kDeviceNames);

        CRegXmlBuilder builder;
        std::u16string packet;
        builder.GetDocument(packet);
        ASSERT_EQ(builder.EncodePacket(packet), S_OK) << "seed " << seed;
        const ByteResult decoded = DecodePacket("PACKET=" + ToUtf8(packet));
        ASSERT_TRUE(decoded.ok) << "seed " << seed << ": " << decoded.error;
        RegistrationReader reader;
        std::string error;
        ASSERT_TRUE(reader.Parse(decoded.bytes, error)) << "seed " << seed << ": " << error << "\n" << decoded.bytes;
        ASSERT_EQ(reader.result, expected) << "seed " << seed << "\n" << decoded.bytes;
    }
}

}  // namespace
