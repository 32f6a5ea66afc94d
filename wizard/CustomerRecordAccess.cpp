/*
 * Passes a page's batch to and from the agent and keeps two failure flags, which decide whether
 * Store may write and which message the page shows.
 */
#include "wizard/CustomerRecordAccess.h"

#include "data/IRavIrezo.h"
#include "data/PropertyBatch.h"
#include "res/Resource.h"
#include "wizard/AgentFailure.h"

void CCustomerRecordAccess::Read(CPropertyBatch& batch)
{
    if (g_pAgent)
        m_bReadFailed = g_pAgent->LoadCustomer() == 0 || g_pAgent->GetCustomer(batch.List()) == 0;
}

void CCustomerRecordAccess::Store(CPropertyBatch& batch)
{
    m_bStoreFailed = FALSE;
    if (!g_pAgent || m_bReadFailed)
        return;
    // The || stops at the first failure, so the record is not saved when setting its values
    // failed.
    m_bStoreFailed = g_pAgent->SetCustomer(batch.List()) == 0 || g_pAgent->SaveCustomer() == 0;
    if (!m_bStoreFailed)
        NoteAgentSuccess();
}

unsigned CCustomerRecordAccess::FailureText() const
{
    return m_bReadFailed ? IDS_READ_FAILED : m_bStoreFailed ? IDS_STORE_FAILED : 0;
}

void CCustomerRecordAccess::TellIfNotStoredOnClose() const
{
    if (m_bStoreFailed)
        TellAgentFailureOnce(IDS_STORE_FAILED_ON_CLOSE);
}
