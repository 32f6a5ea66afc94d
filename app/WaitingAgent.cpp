/*
 * Wraps the agent's loads, saves, command handling and device adding in one helper, Waiting, which
 * turns a busy wait into an ordinary call that returns the agent's own result.
 */
#include "app/WaitingAgent.h"

#include "platform/i18n/UserText.h"
#include "platform/ui/BusyWait.h"

#include <functional>

namespace {

LONG Waiting(const std::function<LONG()>& call)
{
    LONG result = 0;
    // The lambda writes result by reference, so result is read only once RunWithoutFreezing has
    // returned.
    ui::RunWithoutFreezing([&] { result = call(); }, USER_TEXT("Kestrin", "Waiting for the registration data..."));
    return result;
}

}  // namespace

HRESULT CWaitingAgent::QueryInterface(REFIID riid, void** ppvObject)
{
    // The agent itself answers, so calls on an interface obtained here bypass this wrapper and its
    // busy wait.
    return m_agent->QueryInterface(riid, ppvObject);
}

LONG CWaitingAgent::ProcessCommand(CRegCommandParam* param)
{
    return Waiting([&] { return m_agent->ProcessCommand(param); });
}

LONG CWaitingAgent::SaveCustomer()
{
    return Waiting([&] { return m_agent->SaveCustomer(); });
}

LONG CWaitingAgent::LoadCustomer()
{
    return Waiting([&] { return m_agent->LoadCustomer(); });
}

LONG CWaitingAgent::SaveApplications()
{
    return Waiting([&] { return m_agent->SaveApplications(); });
}

LONG CWaitingAgent::LoadApplications()
{
    return Waiting([&] { return m_agent->LoadApplications(); });
}

LONG CWaitingAgent::SaveDevices()
{
    return Waiting([&] { return m_agent->SaveDevices(); });
}

LONG CWaitingAgent::LoadDevices()
{
    return Waiting([&] { return m_agent->LoadDevices(); });
}

LONG CWaitingAgent::AddDevice(const std::u16string& id, CRegPropertyList* list)
{
    return Waiting([&] { return m_agent->AddDevice(id, list); });
}
