#pragma once

#include "platform/com/Unknown.h"

#include <atomic>

// The IUnknown of a component object that has one interface besides IUnknown:
// it is born with one reference and deletes itself as Object, its final class,
// when the last one goes. An Object with a private destructor befriends this
// class.
template <typename Object, typename Interface>
class CComponentObject : public Interface {
public:
    explicit CComponentObject(const IID& iid) : m_iid(iid) {}

    HRESULT QueryInterface(REFIID riid, void** ppvObject) override
    {
        if (ppvObject == nullptr)
            return E_POINTER;
        if (!(riid == IID_IUnknown || riid == m_iid)) {
            *ppvObject = nullptr;
            return E_NOINTERFACE;
        }
        *ppvObject = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }

    ULONG AddRef() override { return ++m_references; }

    ULONG Release() override
    {
        const ULONG left = --m_references;
        if (left == 0)
            delete static_cast<Object*>(this);
        return left;
    }

protected:
    ~CComponentObject() = default;

private:
    const IID m_iid;
    std::atomic<ULONG> m_references{1};
};
