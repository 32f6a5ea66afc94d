/*
 * Gives an implementation of IRavIrezo in which a test double overrides just the calls it cares
 * about. Both counts are 0, so a caller that loops over applications or devices finds none, and
 * the lists passed in are left untouched.
 */
#pragma once

#include "data/IRavIrezo.h"
#include "platform/com/Unknown.h"

// An agent that knows nothing: every operation does nothing and returns 0.
// Fast stand-ins derive from it and serve only what they are about.
class CQuietAgent : public IRavIrezo {
public:
    // Leaves the out pointer unset, so a caller must look at the result first.
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // AddRef and Release count nothing and delete nothing, so the owner decides the lifetime and
    // the object may live on the stack.
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    LONG ProcessCommand(CRegCommandParam*) override { return 0; }
    LONG SaveCustomer() override { return 0; }
    LONG LoadCustomer() override { return 0; }
    LONG GetCustomer(CRegPropertyList*) override { return 0; }
    LONG SetCustomer(CRegPropertyList*) override { return 0; }
    LONG SaveApplications() override { return 0; }
    LONG LoadApplications() override { return 0; }
    LONG GetApplicationCount() override { return 0; }
    LONG Reserved11() override { return 0; }
    LONG Reserved12() override { return 0; }
    LONG GetApplication(CRegPropertyList*, LONG) override { return 0; }
    LONG SetApplication(CRegPropertyList*, LONG) override { return 0; }
    LONG SaveDevices() override { return 0; }
    LONG LoadDevices() override { return 0; }
    LONG GetDeviceCount() override { return 0; }
    LONG AddDevice(const std::u16string&, CRegPropertyList*) override { return 0; }
    LONG Reserved19() override { return 0; }
    LONG GetDevice(CRegPropertyList*, LONG) override { return 0; }
    LONG SetDevice(CRegPropertyList*, LONG) override { return 0; }
};
