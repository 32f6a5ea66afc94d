/*
 * Asks the registration agent for its applications and devices and collects a key for each one not
 * marked as registered. The agent is created as an in-process component, told to load its data,
 * read through the global agent pointer and then released, all between CoInitialize and
 * CoUninitialize. An empty set means that nothing waits, while no value means that the question
 * could not be answered.
 */
#include "tools/loginoffer/WaitingItems.h"

#include "data/IRavIrezo.h"
#include "data/PropertyBatch.h"
#include "data/PropertyNames.h"
#include "platform/com/Com.h"
#include "platform/text/Text.h"

#include <cstdio>

namespace {

// The kind in front keeps an application and a device with the same ID apart in the shared set.
std::string ItemKey(const char* kind, std::u16string_view id)
{
    std::u16string key = TrimWhiteSpace(id);
    for (char16_t& ch : key)
        ch = FoldCase(ch);
    return std::string(kind) + ' ' + ToUtf8(key);
}

// Anything other than the exact "yes" value counts as waiting, an empty one included. Items whose
// IDs give the same key collapse into one, so the size of the set can be below the agent's count.
void AddWaiting(const char* kind, LONG (IRavIrezo::*count)(), LONG (IRavIrezo::*get)(CRegPropertyList*, LONG),
                ItemKeys& waiting)
{
    CPropertyBatch batch{kPropId, kPropRegistered};
    batch.ForEachItem(count, get, [&](CPropertyBatch& item, LONG) {
        if (item.Value(kPropRegistered) != kValueYes)
            waiting.insert(ItemKey(kind, item.Value(kPropId)));
    });
}

std::optional<ItemKeys> ReadFrom(IRavIrezo& agent)
{
    // Loading has to come before the counts and items are asked for. A result of 0 from either
    // call means failure, and a partial inventory is not used.
    if (agent.LoadApplications() == 0 || agent.LoadDevices() == 0) {
        std::fprintf(stderr, "kestrin-login-offer: the registration agent cannot read its data\n");
        return std::nullopt;
    }
    ItemKeys waiting;
    // ForEachItem receives member pointers but no agent object, so the global is set around both
    // calls. It is cleared before the caller releases the agent, which leaves no dangling pointer.
    g_pAgent = &agent;
    AddWaiting("application", &IRavIrezo::GetApplicationCount, &IRavIrezo::GetApplication, waiting);
    AddWaiting("device", &IRavIrezo::GetDeviceCount, &IRavIrezo::GetDevice, waiting);
    g_pAgent = nullptr;
    return waiting;
}

}  // namespace

std::optional<ItemKeys> ReadWaitingItems()
{
    if (FAILED(CoInitialize(nullptr))) {
        std::fprintf(stderr, "kestrin-login-offer: components cannot be used on this thread\n");
        return std::nullopt;
    }
    std::optional<ItemKeys> waiting;
    IRavIrezo* agent = nullptr;
    const HRESULT created = CoCreateInstance(CLSID_RavIrezo, nullptr, CLSCTX_INPROC_SERVER, IID_IRavIrezo,
                                             reinterpret_cast<void**>(&agent));
    if (SUCCEEDED(created) && agent != nullptr) {
        waiting = ReadFrom(*agent);
        // The agent must be released before CoUninitialize, which may unload the component's code.
        agent->Release();
    } else {
        std::fprintf(stderr,
                     "kestrin-login-offer: the registration agent cannot be created (0x%08X); is its class "
                     "registered in the registry?\n",
                     static_cast<unsigned>(created));
    }
    CoUninitialize();
    return waiting;
}
