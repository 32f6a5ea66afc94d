/*
 * Closes the descriptor held before taking over the next one.
 */
#include "tools/regserver/FileDescriptor.h"

#include <unistd.h>

void CFileDescriptor::Reset(int fd)
{
    if (m_fd >= 0)
        close(m_fd);
    m_fd = fd;
}
