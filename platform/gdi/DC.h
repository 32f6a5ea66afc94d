#pragma once

#include "platform/gdi/DeviceContext.h"

// A device-context object that a printing device context is attached to for
// a while; the object never owns what is attached.
class CDC {
public:
    void Attach(CDeviceContext* hdc) { m_hDC = hdc; }
    CDeviceContext* Detach()
    {
        CDeviceContext* hdc = m_hDC;
        m_hDC = nullptr;
        return hdc;
    }
    CDeviceContext* GetSafeHdc() const { return m_hDC; }

    int SetMapMode(int mode) { return m_hDC != nullptr ? m_hDC->SetMapMode(mode) : 0; }
    int AbortDoc() { return m_hDC != nullptr ? m_hDC->AbortDoc() : SP_ERROR; }

private:
    CDeviceContext* m_hDC = nullptr;
};
