#pragma once

#include "platform/base/Types.h"
#include "platform/com/Unknown.h"

#include <string>

class CRegCommandParam;
class CRegPropertyList;

// The registration agent. It is built separately and called by slot, so the
// order below is a contract: slots 11, 12 and 19 are never called but keep
// their places. Results are plain integers; a count of 0 or less means none.
class IRavIrezo : public IUnknown {
public:
    virtual LONG ProcessCommand(CRegCommandParam* param) = 0;                      // 3
    virtual LONG SaveCustomer() = 0;                                               // 4
    virtual LONG LoadCustomer() = 0;                                               // 5
    virtual LONG GetCustomer(CRegPropertyList* list) = 0;                          // 6
    virtual LONG SetCustomer(CRegPropertyList* list) = 0;                          // 7
    virtual LONG SaveApplications() = 0;                                           // 8
    virtual LONG LoadApplications() = 0;                                           // 9
    virtual LONG GetApplicationCount() = 0;                                        // 10
    virtual LONG Reserved11() = 0;                                                 // 11
    virtual LONG Reserved12() = 0;                                                 // 12
    virtual LONG GetApplication(CRegPropertyList* list, LONG index) = 0;           // 13
    virtual LONG SetApplication(CRegPropertyList* list, LONG index) = 0;           // 14
    virtual LONG SaveDevices() = 0;                                                // 15
    virtual LONG LoadDevices() = 0;                                                // 16
    virtual LONG GetDeviceCount() = 0;                                             // 17
    virtual LONG AddDevice(const std::u16string& id, CRegPropertyList* list) = 0;  // 18
    virtual LONG Reserved19() = 0;                                                 // 19
    virtual LONG GetDevice(CRegPropertyList* list, LONG index) = 0;                // 20
    virtual LONG SetDevice(CRegPropertyList* list, LONG index) = 0;                // 21

protected:
    ~IRavIrezo() = default;
};

extern const IID IID_IRavIrezo;
extern const CLSID CLSID_RavIrezo;

// The one agent of the running application, created at start-up.
extern IRavIrezo* g_pAgent;
