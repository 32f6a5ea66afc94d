/*
 * Creates the registration agent, loads its data and prints the document built from it, either
 * plain or as an encoded form field. The document builder is handed no agent, so the global agent
 * pointer is set just for the time it works. Text reaches the output stream only once loading and
 * any encoding have succeeded, so a failed run prints no partial document.
 */
#include "tools/packet/BuildCommand.h"

#include "data/IRavIrezo.h"
#include "packet/DocumentNames.h"
#include "packet/RegXmlBuilder.h"
#include "platform/com/Com.h"
#include "platform/text/Text.h"

#include <cstdio>
#include <ostream>
#include <string>

namespace {

constexpr int kExitOk = 0;
constexpr int kExitCannotEncode = 2;

// The cast is there because HRESULT is signed while the format expects an unsigned value. The text
// takes 10 characters and a terminator, so 16 bytes are enough.
std::string Hex(HRESULT hr)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

// The agent's data as the wizard's pages would have them: Load before Get.
// A document built from an agent that could not read its data would say that
// nothing is registered: the bundled agent answers 0 then, and has said why.
bool LoadEverything(IRavIrezo& agent)
{
    return agent.LoadCustomer() != 0 && agent.LoadApplications() != 0 && agent.LoadDevices() != 0;
}

// Expects g_pAgent to point at an agent that has loaded its data. The builder is local, so it is
// gone before the caller clears that pointer and releases the agent.
int Build(bool encode, std::ostream& out, std::ostream& err)
{
    std::u16string text;
    CRegXmlBuilder builder;
    builder.GetDocument(text);
    if (encode) {
        // EncodePacket replaces the document in text with its packet, so the output line below
        // serves both forms.
        if (const HRESULT encoded = builder.EncodePacket(text); FAILED(encoded)) {
            err << "kestrin-packet: the document cannot be encoded (" << Hex(encoded) << ")\n";
            return kExitCannotEncode;
        }
    }
    if (encode)
        out << document::kPacketField.narrow() << '=';
    out << ToUtf8(text) << '\n';
    return kExitOk;
}

}  // namespace

int RunBuild(bool encode, std::ostream& out, std::ostream& err)
{
    if (FAILED(CoInitialize(nullptr))) {
        err << "kestrin-packet: components cannot be used on this thread\n";
        return kExitNoAgent;
    }
    IRavIrezo* agent = nullptr;
    const HRESULT created = CoCreateInstance(CLSID_RavIrezo, nullptr, CLSCTX_INPROC_SERVER, IID_IRavIrezo,
                                             reinterpret_cast<void**>(&agent));
    // Stays at this value when creation fails; the other outcomes overwrite it.
    int status = kExitNoAgent;
    if (SUCCEEDED(created) && agent != nullptr) {
        if (LoadEverything(*agent)) {
            g_pAgent = agent;
            status = Build(encode, out, err);
            g_pAgent = nullptr;
        } else {
            // Nothing is printed here because the agent has already given its reason on stderr.
            status = kExitAgentFailed;
        }
        agent->Release();
    } else {
        err << "kestrin-packet: the registration agent cannot be created (" << Hex(created)
            << "); is its class registered in the registry?\n";
    }
    CoUninitialize();
    return status;
}
