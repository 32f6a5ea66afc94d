// Registers applications and devices as the selection pages do once a
// registration completes: Load, then "registered" = "Yes" for each ID named on
// the command line, then Save. Exit status 0 when every ID was found and saved.
//   register_items_child ID...

#include "data/IRavIrezo.h"
#include "data/RegPropertyList.h"
#include "platform/com/Com.h"
#include "platform/text/Text.h"

#include <cstdio>
#include <set>
#include <string>

namespace {

// Sets "Yes" on every item of one kind whose ID is wanted; returns how many.
template <class Count, class Get, class Set>
int RegisterWanted(const std::set<std::u16string>& wanted, Count count, Get get, Set set)
{
    int registered = 0;
    for (LONG i = 0; i < count(); ++i) {
        CRegProperty id(u"ID", u"");
        CRegPropertyList item;
        item.Insert(&id);
        get(&item, i);
        if (wanted.count(id.GetValue()) == 0)
            continue;
        CRegProperty yes(u"registered", u"Yes");
        CRegPropertyList state;
        state.Insert(&yes);
        registered += set(&state, i) != 0 ? 1 : 0;
    }
    return registered;
}

}  // namespace

int main(int argc, char** argv)
{
    std::set<std::u16string> wanted;
    for (int i = 1; i < argc; ++i)
        wanted.insert(FromUtf8(argv[i]));
    if (CoInitialize(nullptr) != S_OK)
        return 3;
    void* object = nullptr;
    if (CoCreateInstance(CLSID_RavIrezo, nullptr, CLSCTX_INPROC_SERVER, IID_IRavIrezo, &object) != S_OK)
        return 3;
    IRavIrezo* agent = static_cast<IRavIrezo*>(object);
    agent->LoadApplications();
    agent->LoadDevices();
    const int registered = RegisterWanted(
                               wanted, [&] { return agent->GetApplicationCount(); },
                               [&](CRegPropertyList* l, LONG i) { return agent->GetApplication(l, i); },
                               [&](CRegPropertyList* l, LONG i) { return agent->SetApplication(l, i); }) +
                           RegisterWanted(
                               wanted, [&] { return agent->GetDeviceCount(); },
                               [&](CRegPropertyList* l, LONG i) { return agent->GetDevice(l, i); },
                               [&](CRegPropertyList* l, LONG i) { return agent->SetDevice(l, i); });
    const bool saved = agent->SaveDevices() != 0 && agent->SaveApplications() != 0;
    agent->Release();
    CoUninitialize();
    if (!saved || registered != static_cast<int>(wanted.size())) {
        std::fprintf(stderr, "registered %d of %zu, saved: %d\n", registered, wanted.size(), saved ? 1 : 0);
        return 1;
    }
    return 0;
}
