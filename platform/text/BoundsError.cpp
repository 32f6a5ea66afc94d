/*
 * Builds the exception's message from the index and count, and keeps both numbers for handlers.
 */
#include "platform/text/BoundsError.h"

#include <string>

BoundsError::BoundsError(std::size_t index, std::size_t count)
    : std::out_of_range("index " + std::to_string(index) + " out of range: the vector holds " + std::to_string(count) +
                        " entries"),
      m_index(index),
      m_count(count)
{
}
