#pragma once

#include "data/IRavIrezo.h"

// The agent as the wizard's windows call it: the calls that may wait for the
// database (another program writing it holds its lock) run without freezing the
// windows (ui::RunWithoutFreezing); the others only touch what the agent holds
// in memory after a Load, and go straight through. Lives on the stack of the
// wizard's run and does not own the agent.
class CWaitingAgent final : public IRavIrezo {
public:
    explicit CWaitingAgent(IRavIrezo* agent) : m_agent(agent) {}

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    LONG ProcessCommand(CRegCommandParam* param) override;
    LONG SaveCustomer() override;
    LONG LoadCustomer() override;
    LONG GetCustomer(CRegPropertyList* list) override { return m_agent->GetCustomer(list); }
    LONG SetCustomer(CRegPropertyList* list) override { return m_agent->SetCustomer(list); }
    LONG SaveApplications() override;
    LONG LoadApplications() override;
    LONG GetApplicationCount() override { return m_agent->GetApplicationCount(); }
    LONG Reserved11() override { return m_agent->Reserved11(); }
    LONG Reserved12() override { return m_agent->Reserved12(); }
    LONG GetApplication(CRegPropertyList* list, LONG index) override { return m_agent->GetApplication(list, index); }
    LONG SetApplication(CRegPropertyList* list, LONG index) override { return m_agent->SetApplication(list, index); }
    LONG SaveDevices() override;
    LONG LoadDevices() override;
    LONG GetDeviceCount() override { return m_agent->GetDeviceCount(); }
    LONG AddDevice(const std::u16string& id, CRegPropertyList* list) override;
    LONG Reserved19() override { return m_agent->Reserved19(); }
    LONG GetDevice(CRegPropertyList* list, LONG index) override { return m_agent->GetDevice(list, index); }
    LONG SetDevice(CRegPropertyList* list, LONG index) override { return m_agent->SetDevice(list, index); }

private:
    IRavIrezo* m_agent;
};
