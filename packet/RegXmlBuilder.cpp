/*
 * Writes the registration document into one string: declaration, root start tag, customer,
 * applications, devices, root end tag. The constructor does this once, so later changes at the
 * agent do not show in GetDocument. Customer fields and items are read through a CPropertyBatch
 * that the agent fills in, and empty values are left out. EncodePacket works on the text passed to
 * it, not on the stored document, so a caller first fetches that with GetDocument.
 */
#include "packet/RegXmlBuilder.h"

#include "data/CustomerFields.h"
#include "data/IRavIrezo.h"
#include "data/PropertyBatch.h"
#include "data/PropertyNames.h"
#include "data/RegPropertyList.h"
#include "packet/DocumentNames.h"
#include "packet/PacketEncoder.h"
#include "packet/XmlText.h"

#include <new>
#include <span>
#include <string_view>
#include <utility>

namespace {

constexpr char16_t kDeclaration[] = u"<?xml version=\"1.0\"?>";

void AppendTag(std::u16string_view name, std::u16string& out, bool end = false)
{
    out += end ? u"</" : u"<";
    out += name;
    out += u'>';
}

// <registration type="agent" version="1.0">
void AppendRootStart(std::u16string& out)
{
    using namespace document;
    out += u'<';
    out += kRoot.wide();
    // Names and values are fixed constants, so they go in as they are, without the escaping step
    // that agent data takes.
    for (const auto& [name, value] :
         {std::pair{kTypeAttribute.wide(), kType.wide()}, std::pair{kVersionAttribute.wide(), kVersion.wide()}}) {
        out += u' ';
        out += name;
        out += u"=\"";
        out += value;
        out += u'"';
    }
    out += u'>';
}

// A value is handed on as a NUL-terminated text: a NUL inside it would cut it
// short, so it becomes U+FFFD like the other characters XML forbids.
const char16_t* NulFree(const std::u16string& value, std::u16string& scratch)
{
    // The usual case returns the value's own buffer without a copy. The result therefore stays
    // valid only while both value and scratch live unchanged.
    if (value.find(u'\0') == std::u16string::npos)
        return value.c_str();
    scratch = value;
    for (char16_t& ch : scratch) {
        if (ch == u'\0')
            ch = u'\uFFFD';
    }
    return scratch.c_str();
}

void AppendProperty(CRegXmlBuilder& builder, const CRegProperty& property, std::u16string& out)
{
    // Must outlive the AppendElement call, since NulFree may return a pointer into it.
    std::u16string scratch;
    builder.AppendElement(property.GetName().c_str(), NulFree(property.GetValue(), scratch), out);
}

// What sets applications apart from devices: tag names, property order and the two agent calls.
// AppendItemList works from this alone, so both kinds share one code path.
struct ItemKind {
    std::u16string_view list;
    std::u16string_view item;
    std::span<const char16_t* const> properties;
    LONG (IRavIrezo::*count)();
    LONG (IRavIrezo::*read)(CRegPropertyList*, LONG);
};

constexpr ItemKind kApplications = {document::kApplicationList.wide(), document::kApplication.wide(), kApplicationOrder,
                                    &IRavIrezo::GetApplicationCount, &IRavIrezo::GetApplication};
constexpr ItemKind kDevices = {document::kDeviceList.wide(), document::kDevice.wide(), kDeviceOrder,
                               &IRavIrezo::GetDeviceCount, &IRavIrezo::GetDevice};

// Appends every pending item of one kind.
void AppendPendingItems(CRegXmlBuilder& builder, const ItemKind& kind, std::u16string& out)
{
    CPropertyBatch batch(kind.properties);
    batch.ForEachItem(kind.count, kind.read, [&builder, &kind, &out](CPropertyBatch& item, LONG) {
        const CRegPropertyList& list = item.Properties();
        const CRegProperty* registered = list.Find(kPropRegistered);
        const CRegProperty* id = list.Find(kPropId);
        // The state is compared exactly, so "pending" is skipped just as "Yes" is. An item without
        // an ID is skipped too, as its start tag needs one.
        if (registered == nullptr || registered->GetValue() != kValuePending || id == nullptr || id->GetValue().empty())
            return;
        std::u16string scratch;
        std::u16string start;
        AppendTag(kind.item, start);
        builder.AppendStartTag(start.c_str(), document::kItemId.c_wide(), NulFree(id->GetValue(), scratch), out);
        for (UINT j = 0; j < list.Entries(); ++j) {
            const CRegProperty* property = list.At(j);
            // Compares pointers, not names: just the two records found above are left out. The ID
            // is already an attribute, and the state is "Pending" for every item written.
            if (property != registered && property != id && !property->GetValue().empty())
                AppendProperty(builder, *property, out);
        }
        AppendTag(kind.item, out, true);
    });
}

void AppendItemList(CRegXmlBuilder& builder, const ItemKind& kind, std::u16string& out)
{
    // The list's tags are written even when no item is pending or there is no agent, so the
    // section itself stays in the document.
    AppendTag(kind.list, out);
    AppendPendingItems(builder, kind, out);
    AppendTag(kind.list, out, true);
}

}  // namespace

CRegXmlBuilder::CRegXmlBuilder()
{
    // Without memory the document is left empty, which EncodePacket refuses:
    // a half-written document never goes out.
    try {
        BuildDocument(m_strDocument);
    } catch (const std::bad_alloc&) {
        m_strDocument.clear();
        // clear() alone may keep the buffer; this asks for its memory back while memory is short.
        m_strDocument.shrink_to_fit();
    }
}

CRegXmlBuilder::~CRegXmlBuilder() = default;

void CRegXmlBuilder::BuildDocument(std::u16string& out)
{
    // Assigns rather than appends, so anything out held before is dropped.
    out = kDeclaration;
    AppendRootStart(out);
    BuildCustomer(out);
    BuildApplicationList(out);
    BuildDeviceList(out);
    AppendTag(document::kRoot.wide(), out, true);
}

void CRegXmlBuilder::BuildCustomer(std::u16string& out)
{
    AppendTag(document::kCustomer.wide(), out);
    if (g_pAgent != nullptr) {
        CPropertyBatch customer(kCustomerPageOrder);
        // Both pages share one list, so a single GetCustomer call fills them, with the contact
        // names placed after the customer page's.
        customer.Add(kContactPageOrder);
        g_pAgent->GetCustomer(customer.List());
        const CRegPropertyList& list = customer.Properties();
        for (UINT i = 0; i < list.Entries(); ++i) {
            const CRegProperty* property = list.At(i);
            if (!property->GetValue().empty())
                AppendProperty(*this, *property, out);
        }
    }
    AppendTag(document::kCustomer.wide(), out, true);
}

void CRegXmlBuilder::BuildApplicationList(std::u16string& out)
{
    AppendItemList(*this, kApplications, out);
}

void CRegXmlBuilder::BuildDeviceList(std::u16string& out)
{
    AppendItemList(*this, kDevices, out);
}

void CRegXmlBuilder::AppendElement(const char16_t* name, const char16_t* value, std::u16string& out)
{
    // A name the agent made up that XML cannot carry would break the whole document.
    if (name == nullptr || value == nullptr || !IsXmlName(name))
        return;
    out += u'<';
    out += name;
    out += u'>';
    // The name goes in unchanged, which is why it is checked above; the value passes through
    // AppendElementText instead.
    AppendElementText(value, out);
    out += u"</";
    out += name;
    out += u'>';
}

void CRegXmlBuilder::AppendStartTag(const char16_t* tag, const char16_t* attributeName, const char16_t* attributeValue,
                                    std::u16string& out)
{
    // The empty tag must be refused: size() - 1 below would wrap round to a huge position and
    // insert would throw std::out_of_range.
    if (tag == nullptr || attributeName == nullptr || attributeValue == nullptr || *tag == u'\0')
        return;
    std::u16string start = tag;
    std::u16string attribute = u" ";
    attribute += attributeName;
    attribute += u"=\"";
    AppendAttributeText(attributeValue, attribute);
    attribute += u'"';
    // The tag must end in its closing bracket, as the attribute goes in just before the last
    // character: for "device" in brackets, 8 characters, that is position 7.
    start.insert(start.size() - 1, attribute);
    out += start;
}

void CRegXmlBuilder::GetDocument(std::u16string& out) const
{
    out = m_strDocument;
}

HRESULT CRegXmlBuilder::EncodePacket(std::u16string& text)
{
    // Replaces text in place: a document of 5 characters becomes a packet of 8, two groups of
    // four.
    return EncodeRegistrationPacket(text);
}
