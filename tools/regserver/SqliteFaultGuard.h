#pragma once

#include <signal.h>

// SQLite maps the index of its write-ahead log (the -shm file) into every process using the
// database. When another process cuts that file short under the server (a cleanup script
// emptying it), touching the part cut off is a SIGBUS, which would end the process. Under a
// CSqliteFaultScope such a fault is survived instead: the page touched becomes a private page of
// zeros (what SQLite itself reads from a cut file once it maps it again, and takes as an index to
// rebuild), and from then on the thread's writes to the database's files fail, so that nothing
// worked out from that page reaches the disk. The caller must then close the connection, which
// drops the damaged mapping, and open a new one.

// The name of the SQLite VFS to open connections with ("unix" with the writes that can be
// refused), registered with the SIGBUS handler on first use; null when neither can be set up.
const char* GuardedSqliteVfs();

// The calling thread works with SQLite under the guard for the scope's life (not nested).
class CSqliteFaultScope {
public:
    CSqliteFaultScope();
    ~CSqliteFaultScope();
    CSqliteFaultScope(const CSqliteFaultScope&) = delete;
    CSqliteFaultScope& operator=(const CSqliteFaultScope&) = delete;

    // Whether a mapped file cut short was touched within the scope.
    bool Faulted() const;

private:
    sigset_t m_previousMask;
};

// The same, for the scope the calling thread is in; false outside one.
bool SqliteFaultSeen();
