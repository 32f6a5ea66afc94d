/*
 * Turns the bytes of a registration document into a Registration, or into one error message with
 * its line and column. Expat's callbacks go through static functions to Start, End and Text. A
 * stack of open elements decides what the next start tag may be, and a pointer to the current
 * field list says where names and values go. The first failure fills m_error, which stops the
 * parse and silences later callbacks. The state is not reset, so a parser object serves one
 * document.
 */
#include "tools/regserver/RegistrationDocument.h"

#include "packet/DocumentNames.h"

#include <expat.h>

#include <algorithm>
#include <array>
#include <climits>
#include <map>
#include <vector>

namespace {

// The order here is the order the document must follow. m_sectionsSeen indexes both this array and
// kNodes in StartSection, so the two must change together.
constexpr std::array<std::string_view, 3> kSections = {
    document::kCustomer.narrow(), document::kApplicationList.narrow(), document::kDeviceList.narrow()};

bool IsBlank(std::string_view text)
{
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// Walks the document with expat's callbacks and fills a Registration, stopping
// the parse at the first element, attribute or text out of place.
class CRegistrationDocumentParser {
public:
    // An encoding named here overrides the one in the document's declaration. Expat still hands
    // names and text to the callbacks as UTF-8: the byte E9 arrives as C3 A9.
    CRegistrationDocumentParser() : m_parser(XML_ParserCreate("ISO-8859-1")) {}
    ~CRegistrationDocumentParser() { XML_ParserFree(m_parser); }
    CRegistrationDocumentParser(const CRegistrationDocumentParser&) = delete;
    CRegistrationDocumentParser& operator=(const CRegistrationDocumentParser&) = delete;

    // On failure ok stays false and the registration stays empty, even if some fields had been
    // read; it is moved into the result only after a complete parse.
    DocumentParseResult Parse(std::string_view bytes)
    {
        DocumentParseResult result;
        if (m_parser == nullptr) {
            result.error = "out of memory";
            return result;
        }
        // XML_Parse takes its length as an int, so a larger size would not survive the cast below.
        if (bytes.size() > INT_MAX) {
            result.error = "document too large";
            return result;
        }
        // Expat passes this pointer back as the first argument of each callback, which is how the
        // static functions find their object.
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, OnStart, OnEnd);
        XML_SetCharacterDataHandler(m_parser, OnText);
        XML_SetStartDoctypeDeclHandler(m_parser, OnDoctype);
        // XML_TRUE marks this as the last piece of input, so an empty document or an element left
        // open is an error rather than a wait for more.
        const auto status = XML_Parse(m_parser, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE);
        if (status != XML_STATUS_OK) {
            // Fail also makes XML_Parse return an error, but then m_error already holds the more
            // exact message. Only errors expat found itself are worded here.
            if (m_error.empty())
                m_error = At(XML_ErrorString(XML_GetErrorCode(m_parser)));
            result.error = m_error;
            return result;
        }
        result.ok = true;
        result.registration = std::move(m_registration);
        return result;
    }

private:
    // The kinds of open element, each with its own rule for what may start inside it. Item stands
    // for an application or a device alike.
    enum class Node { Root, Customer, ApplicationList, DeviceList, Item, Field };

    static void XMLCALL OnStart(void* self, const XML_Char* name, const XML_Char** attributes)
    {
        static_cast<CRegistrationDocumentParser*>(self)->Start(name, attributes);
    }
    static void XMLCALL OnEnd(void* self, const XML_Char*) { static_cast<CRegistrationDocumentParser*>(self)->End(); }
    static void XMLCALL OnText(void* self, const XML_Char* text, int length)
    {
        static_cast<CRegistrationDocumentParser*>(self)->Text(std::string_view(text, static_cast<std::size_t>(length)));
    }
    // Refused outright: a registration needs no DTD, and entity declarations are
    // how a hostile document blows up in memory.
    static void XMLCALL OnDoctype(void* self, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<CRegistrationDocumentParser*>(self)->Fail("a document type declaration is not allowed");
    }

    // Expat may still deliver a callback or two after a stop; they are ignored.
    bool Stopped() const { return !m_error.empty(); }

    // The innermost open element picks the rule for the new one. The stack is empty only for the
    // root, as expat itself rejects a second root element.
    void Start(std::string_view name, const XML_Char** attributes)
    {
        if (Stopped())
            return;
        if (m_open.empty())
            return StartRoot(name, attributes);
        switch (m_open.back()) {
        case Node::Root: return StartSection(name, attributes);
        case Node::Customer:
        case Node::Item: return StartField(name, attributes);
        case Node::ApplicationList:
            return StartItem(name, attributes, document::kApplication.narrow(), m_registration.applications);
        case Node::DeviceList: return StartItem(name, attributes, document::kDevice.narrow(), m_registration.devices);
        case Node::Field:
            return Fail("element <" + std::string(name) + "> inside the value of <" + m_fields->back().name + ">");
        }
    }

    void StartRoot(std::string_view name, const XML_Char** attributes)
    {
        using namespace document;
        const std::string root = "<" + std::string(kRoot.narrow()) + ">";
        if (name != kRoot.narrow())
            return Fail("the root element is <" + std::string(name) + ">, not " + root);
        const std::string type(kTypeAttribute.narrow());
        const std::string version(kVersionAttribute.narrow());
        std::map<std::string, std::string> values;
        // Success means both attributes are in the map, so the lookups below find real values and
        // do not insert empty ones.
        if (!ReadAttributes(name, attributes, {type, version}, values))
            return;
        if (values[type] != kType.narrow())
            return Fail(root + " " + type + " is \"" + values[type] + "\", not \"" + std::string(kType.narrow()) +
                        "\"");
        if (values[version] != kVersion.narrow())
            return Fail(root + " " + version + " is \"" + values[version] + "\", not \"" +
                        std::string(kVersion.narrow()) + "\"");
        m_open.push_back(Node::Root);
    }

    void StartSection(std::string_view name, const XML_Char** attributes)
    {
        // This test also keeps the index below within kSections.
        if (m_sectionsSeen == kSections.size())
            return Fail("unexpected <" + std::string(name) + "> after <deviceList>");
        const std::string_view expected = kSections[m_sectionsSeen];
        if (name != expected)
            return Fail("expected <" + std::string(expected) + ">, found <" + std::string(name) + ">");
        std::map<std::string, std::string> values;
        if (!ReadAttributes(name, attributes, {}, values))
            return;
        static constexpr std::array<Node, 3> kNodes = {Node::Customer, Node::ApplicationList, Node::DeviceList};
        // With m_sectionsSeen at 1, for example, only the application list is accepted; its node
        // is pushed and the count becomes 2.
        m_open.push_back(kNodes[m_sectionsSeen]);
        ++m_sectionsSeen;
        // This matters for the customer section, whose fields follow directly. In the two lists
        // StartItem points m_fields at an item before a field can start.
        m_fields = &m_registration.customer;
    }

    void StartItem(std::string_view name, const XML_Char** attributes, std::string_view kind,
                   std::vector<RegistrationItem>& items)
    {
        if (name != kind)
            return Fail("expected <" + std::string(kind) + ">, found <" + std::string(name) + ">");
        std::map<std::string, std::string> values;
        const std::string id(document::kItemId.narrow());
        if (!ReadAttributes(name, attributes, {id}, values))
            return;
        if (values[id].empty())
            return Fail("<" + std::string(kind) + "> without an ID");
        items.push_back({values[id], {}});
        // Taken after push_back, which may move the items and leave an older pointer dangling. By
        // then the previous item is closed, so its pointer is no longer needed.
        m_fields = &items.back().fields;
        m_open.push_back(Node::Item);
    }

    // Any element name is accepted as a field name, and repeated names are kept as separate fields
    // in document order. The value starts empty and Text fills it.
    void StartField(std::string_view name, const XML_Char** attributes)
    {
        std::map<std::string, std::string> values;
        if (!ReadAttributes(name, attributes, {}, values))
            return;
        m_fields->push_back({std::string(name), {}});
        m_open.push_back(Node::Field);
    }

    // Every attribute must be one of the allowed names, and each allowed one present.
    bool ReadAttributes(std::string_view element, const XML_Char** attributes,
                        std::initializer_list<std::string_view> allowed, std::map<std::string, std::string>& values)
    {
        // Expat gives names and values alternately, ended by a null pointer, hence the step of
        // two. It rejects a repeated attribute itself, so no value is overwritten here.
        for (const XML_Char** pair = attributes; *pair != nullptr; pair += 2) {
            const std::string_view name = pair[0];
            if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) {
                Fail("unexpected attribute " + std::string(name) + " on <" + std::string(element) + ">");
                return false;
            }
            values[std::string(name)] = pair[1];
        }
        for (std::string_view name : allowed) {
            if (values.find(std::string(name)) == values.end()) {
                Fail("<" + std::string(element) + "> has no " + std::string(name) + " attribute");
                return false;
            }
        }
        return true;
    }

    // Expat has already checked that the tags match, so the stack has an entry to pop. If the root
    // closes after the customer section alone, the count is 1 and the message names the
    // application list as missing.
    void End()
    {
        if (Stopped())
            return;
        const Node closed = m_open.back();
        m_open.pop_back();
        if (closed == Node::Root && m_sectionsSeen < kSections.size())
            Fail("<registration> has no <" + std::string(kSections[m_sectionsSeen]) + ">");
    }

    // Expat may deliver one value in several pieces, so each is appended. Blank text between
    // elements is layout and is dropped, while blanks inside a field are kept.
    void Text(std::string_view text)
    {
        if (Stopped())
            return;
        if (!m_open.empty() && m_open.back() == Node::Field)
            m_fields->back().value.append(text);
        else if (!IsBlank(text))
            Fail("text outside a field");
    }

    void Fail(const std::string& message)
    {
        if (Stopped())
            return;
        // The position is read while the parser still stands at the offending place. Setting
        // m_error before the stop makes Stopped true for callbacks that still arrive, so the first
        // message is the one kept.
        m_error = At(message);
        XML_StopParser(m_parser, XML_FALSE);
    }

    std::string At(const std::string& message) const
    {
        // Expat counts lines from 1 but columns from 0, so only the column is raised by one.
        return message + " (line " + std::to_string(XML_GetCurrentLineNumber(m_parser)) + ", column " +
               std::to_string(XML_GetCurrentColumnNumber(m_parser) + 1) + ")";
    }

    XML_Parser m_parser;
    // Open elements, outermost first: inside a device's field it holds Root, DeviceList, Item,
    // Field.
    std::vector<Node> m_open;
    std::size_t m_sectionsSeen = 0;
    // The list that new fields join; its last entry is the field being read while a Field is open.
    std::vector<RegistrationField>* m_fields = nullptr;
    Registration m_registration;
    std::string m_error;
};

}  // namespace

DocumentParseResult ParseRegistrationDocument(std::string_view bytes)
{
    return CRegistrationDocumentParser().Parse(bytes);
}
