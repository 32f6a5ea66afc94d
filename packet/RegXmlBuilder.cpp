#include "packet/RegXmlBuilder.h"

#include "data/IRavIrezo.h"
#include "data/PropertyBatch.h"
#include "data/PropertyNames.h"
#include "data/RegPropertyList.h"
#include "packet/PacketEncoder.h"
#include "packet/XmlText.h"

#include <new>
#include <span>

namespace {

constexpr char16_t kDeclaration[] = u"<?xml version=\"1.0\"?>";
constexpr char16_t kRootStart[] = u"<registration type=\"agent\" version=\"1.0\">";
constexpr char16_t kRootEnd[] = u"</registration>";

// A value is handed on as a NUL-terminated text: a NUL inside it would cut it
// short, so it becomes U+FFFD like the other characters XML forbids.
const char16_t* NulFree(const std::u16string& value, std::u16string& scratch)
{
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
    std::u16string scratch;
    builder.AppendElement(property.GetName().c_str(), NulFree(property.GetValue(), scratch), out);
}

struct ItemKind {
    const char16_t* listStart;
    const char16_t* listEnd;
    const char16_t* itemStart;
    const char16_t* itemEnd;
    std::span<const char16_t* const> properties;
    LONG (IRavIrezo::*count)();
    LONG (IRavIrezo::*read)(CRegPropertyList*, LONG);
};

constexpr ItemKind kApplications = {u"<applicationList>",      u"</applicationList>", u"<application>",
                                    u"</application>",         kApplicationOrder,     &IRavIrezo::GetApplicationCount,
                                    &IRavIrezo::GetApplication};
constexpr ItemKind kDevices = {u"<deviceList>", u"</deviceList>",           u"<device>",          u"</device>",
                               kDeviceOrder,    &IRavIrezo::GetDeviceCount, &IRavIrezo::GetDevice};

// Appends every pending item of one kind.
void AppendPendingItems(CRegXmlBuilder& builder, const ItemKind& kind, std::u16string& out)
{
    CPropertyBatch batch(kind.properties);
    batch.ForEachItem(kind.count, kind.read, [&builder, &kind, &out](CPropertyBatch& item, LONG) {
        const CRegPropertyList& list = item.Properties();
        const CRegProperty* registered = list.Find(kPropRegistered);
        const CRegProperty* id = list.Find(kPropId);
        if (registered == nullptr || registered->GetValue() != kValuePending || id == nullptr || id->GetValue().empty())
            return;
        std::u16string scratch;
        builder.AppendStartTag(kind.itemStart, kPropId, NulFree(id->GetValue(), scratch), out);
        for (UINT j = 0; j < list.Entries(); ++j) {
            const CRegProperty* property = list.At(j);
            if (property != registered && property != id && !property->GetValue().empty())
                AppendProperty(builder, *property, out);
        }
        out += kind.itemEnd;
    });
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
        m_strDocument.shrink_to_fit();
    }
}

CRegXmlBuilder::~CRegXmlBuilder() = default;

void CRegXmlBuilder::BuildDocument(std::u16string& out)
{
    out = kDeclaration;
    out += kRootStart;
    BuildCustomer(out);
    BuildApplicationList(out);
    BuildDeviceList(out);
    out += kRootEnd;
}

void CRegXmlBuilder::BuildCustomer(std::u16string& out)
{
    out += u"<customer>";
    if (g_pAgent != nullptr) {
        CPropertyBatch customer(kCustomerPageOrder);
        customer.Add(kContactPageOrder);
        g_pAgent->GetCustomer(customer.List());
        const CRegPropertyList& list = customer.Properties();
        for (UINT i = 0; i < list.Entries(); ++i) {
            const CRegProperty* property = list.At(i);
            if (!property->GetValue().empty())
                AppendProperty(*this, *property, out);
        }
    }
    out += u"</customer>";
}

void CRegXmlBuilder::BuildApplicationList(std::u16string& out)
{
    out += kApplications.listStart;
    AppendPendingItems(*this, kApplications, out);
    out += kApplications.listEnd;
}

void CRegXmlBuilder::BuildDeviceList(std::u16string& out)
{
    out += kDevices.listStart;
    AppendPendingItems(*this, kDevices, out);
    out += kDevices.listEnd;
}

void CRegXmlBuilder::AppendElement(const char16_t* name, const char16_t* value, std::u16string& out)
{
    // A name the agent made up that XML cannot carry would break the whole document.
    if (name == nullptr || value == nullptr || !IsXmlName(name))
        return;
    out += u'<';
    out += name;
    out += u'>';
    AppendElementText(value, out);
    out += u"</";
    out += name;
    out += u'>';
}

void CRegXmlBuilder::AppendStartTag(const char16_t* tag, const char16_t* attributeName, const char16_t* attributeValue,
                                    std::u16string& out)
{
    if (tag == nullptr || attributeName == nullptr || attributeValue == nullptr || *tag == u'\0')
        return;
    std::u16string start = tag;
    std::u16string attribute = u" ";
    attribute += attributeName;
    attribute += u"=\"";
    AppendAttributeText(attributeValue, attribute);
    attribute += u'"';
    start.insert(start.size() - 1, attribute);
    out += start;
}

void CRegXmlBuilder::GetDocument(std::u16string& out) const
{
    out = m_strDocument;
}

HRESULT CRegXmlBuilder::EncodePacket(std::u16string& text)
{
    return EncodeRegistrationPacket(text);
}
