#pragma once

#include <cstddef>
#include <stdexcept>

// Raised by an indexed access at or past the count of an ordered vector.
class BoundsError : public std::out_of_range {
public:
    BoundsError(std::size_t index, std::size_t count);

    std::size_t Index() const { return m_index; }
    std::size_t Count() const { return m_count; }

private:
    std::size_t m_index;
    std::size_t m_count;
};
