#pragma once

#include "platform/base/Types.h"
#include "platform/text/BoundsError.h"

#include <algorithm>

// An ordered vector of pointers that it does not own. Its layout (table of
// virtual operations, capacity, array, count) and the order of its five
// virtual operations are a contract with separately built components, so
// neither may change. Items compare with T's operator==.
template <class T>
class TPtrOrderedVector {
public:
    static constexpr UINT kNotFound = 0xFFFFFFFFu;
    static constexpr UINT kInitialCapacity = 64;
    static constexpr UINT kGrowth = 64;

    TPtrOrderedVector() : m_capacity(kInitialCapacity), m_array(new T*[kInitialCapacity]), m_count(0) {}

    // Not virtual: the vector lives inside its owner and is never deleted through a base.
    ~TPtrOrderedVector() { delete[] m_array; }

    TPtrOrderedVector(const TPtrOrderedVector&) = delete;
    TPtrOrderedVector& operator=(const TPtrOrderedVector&) = delete;

    virtual UINT index(const T* item) const
    {
        for (UINT i = 0; i < m_count; ++i) {
            if (Same(m_array[i], item))
                return i;
        }
        return kNotFound;
    }

    virtual void insert(T* item)
    {
        if (m_count == m_capacity)
            Reallocate(m_count + kGrowth);
        m_array[m_count++] = item;
    }

    virtual UINT occurrencesOf(const T* item) const
    {
        UINT n = 0;
        for (UINT i = 0; i < m_count; ++i) {
            if (Same(m_array[i], item))
                ++n;
        }
        return n;
    }

    virtual T* remove(const T* item)
    {
        const UINT i = index(item);
        if (i == kNotFound)
            return nullptr;
        T* taken = m_array[i];
        std::copy(m_array + i + 1, m_array + m_count, m_array + i);
        --m_count;
        return taken;
    }

    virtual UINT removeAll(const T* item)
    {
        UINT kept = 0;
        for (UINT i = 0; i < m_count; ++i) {
            if (!Same(m_array[i], item))
                m_array[kept++] = m_array[i];
        }
        const UINT taken = m_count - kept;
        m_count = kept;
        return taken;
    }

    UINT entries() const { return m_count; }
    UINT capacity() const { return m_capacity; }

    T*& operator[](UINT i)
    {
        Check(i);
        return m_array[i];
    }

    T* const& operator[](UINT i) const
    {
        Check(i);
        return m_array[i];
    }

    // Forgets every pointer and goes back to the initial capacity.
    void clear()
    {
        m_count = 0;
        if (m_capacity != kInitialCapacity)
            Reallocate(kInitialCapacity);
    }

private:
    static bool Same(const T* a, const T* b)
    {
        if (a == nullptr || b == nullptr)
            return a == b;
        return *a == *b;
    }

    void Check(UINT i) const
    {
        if (i >= m_count)
            throw BoundsError(i, m_count);
    }

    void Reallocate(UINT capacity)
    {
        T** array = new T*[capacity];
        std::copy(m_array, m_array + m_count, array);
        delete[] m_array;
        m_array = array;
        m_capacity = capacity;
    }

    UINT m_capacity;
    T** m_array;
    UINT m_count;
};
