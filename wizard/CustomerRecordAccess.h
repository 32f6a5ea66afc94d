#pragma once

#include "platform/base/Types.h"

class CPropertyBatch;

// A page's access to the agent's customer record (the Customer and Contact pages
// share the record): it reads and stores the page's batch of properties and
// remembers how that went, for the page's Next and for its close.
class CCustomerRecordAccess {
public:
    // Loads the record and has the agent fill the batch in; without an agent the batch
    // stays as it is. Values that could not be read are never stored over: what the
    // agent keeps may be the user's earlier input.
    void Read(CPropertyBatch& batch);
    // Sets the batch's values in the record and saves it; nothing when there is no
    // agent or the values were never read.
    void Store(CPropertyBatch& batch);

    BOOL ReadFailed() const { return m_bReadFailed; }
    // 0 when the page's values are kept, else the text that tells why the page stays.
    unsigned FailureText() const;
    // Whatever closes the page: tells, once, that its values were not stored.
    void TellIfNotStoredOnClose() const;

private:
    BOOL m_bReadFailed = FALSE;
    BOOL m_bStoreFailed = FALSE;
};
