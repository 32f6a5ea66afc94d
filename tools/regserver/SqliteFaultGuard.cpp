#include "tools/regserver/SqliteFaultGuard.h"

#include <sqlite3.h>

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>

namespace {

// Plain flags of the thread, safe to touch from its signal handler.
thread_local volatile sig_atomic_t t_guarded = 0;
thread_local volatile sig_atomic_t t_faulted = 0;

std::uintptr_t g_pageMask = 0;
struct sigaction g_previousSigbus {};

void OnSigbus(int signal, siginfo_t* info, void* context)
{
    // BUS_ADRERR: a page of a mapped file past its end. SQLite maps no other file than the index
    // (the store turns its mapping of the database off), so under the guard it is the index.
    if (t_guarded != 0 && info->si_code == BUS_ADRERR) {
        void* const page = reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(info->si_addr) & g_pageMask);
        // A system call, no lock taken: the faulting instruction then runs again on zeros.
        if (mmap(page, ~g_pageMask + 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) !=
            MAP_FAILED) {
            t_faulted = 1;
            return;
        }
    }
    // Not one of ours: as it would have been without this handler. A fault runs again under the
    // previous action; a signal sent by someone is sent again.
    sigaction(SIGBUS, &g_previousSigbus, nullptr);
    if (info->si_code <= 0)
        raise(signal);
    static_cast<void>(context);
}

struct GuardedFile {
    sqlite3_file base;
    sqlite3_file* real;  // in the same allocation, right after this
};

sqlite3_vfs* g_realVfs = nullptr;
sqlite3_vfs g_guardedVfs{};
sqlite3_io_methods g_guardedMethods{};

sqlite3_file* Real(sqlite3_file* file)
{
    return reinterpret_cast<GuardedFile*>(file)->real;
}

const sqlite3_io_methods& RealMethods(sqlite3_file* file)
{
    return *Real(file)->pMethods;
}

bool WritesRefused()
{
    return t_faulted != 0;
}

int Close(sqlite3_file* file)
{
    return RealMethods(file).xClose(Real(file));
}
int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset)
{
    return RealMethods(file).xRead(Real(file), buffer, amount, offset);
}
int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset)
{
    return WritesRefused() ? SQLITE_IOERR_WRITE : RealMethods(file).xWrite(Real(file), buffer, amount, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size)
{
    return WritesRefused() ? SQLITE_IOERR_TRUNCATE : RealMethods(file).xTruncate(Real(file), size);
}
int Sync(sqlite3_file* file, int flags)
{
    return WritesRefused() ? SQLITE_IOERR_FSYNC : RealMethods(file).xSync(Real(file), flags);
}
int FileSize(sqlite3_file* file, sqlite3_int64* size)
{
    return RealMethods(file).xFileSize(Real(file), size);
}
int Lock(sqlite3_file* file, int level)
{
    return RealMethods(file).xLock(Real(file), level);
}
int Unlock(sqlite3_file* file, int level)
{
    return RealMethods(file).xUnlock(Real(file), level);
}
int CheckReservedLock(sqlite3_file* file, int* reserved)
{
    return RealMethods(file).xCheckReservedLock(Real(file), reserved);
}
int FileControl(sqlite3_file* file, int op, void* argument)
{
    return RealMethods(file).xFileControl(Real(file), op, argument);
}
int SectorSize(sqlite3_file* file)
{
    return RealMethods(file).xSectorSize(Real(file));
}
int DeviceCharacteristics(sqlite3_file* file)
{
    return RealMethods(file).xDeviceCharacteristics(Real(file));
}
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** mapped)
{
    return RealMethods(file).xShmMap(Real(file), region, size, extend, mapped);
}
int ShmLock(sqlite3_file* file, int offset, int count, int flags)
{
    return RealMethods(file).xShmLock(Real(file), offset, count, flags);
}
void ShmBarrier(sqlite3_file* file)
{
    RealMethods(file).xShmBarrier(Real(file));
}
int ShmUnmap(sqlite3_file* file, int deleteFlag)
{
    return RealMethods(file).xShmUnmap(Real(file), deleteFlag);
}
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** page)
{
    return RealMethods(file).xFetch(Real(file), offset, amount, page);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page)
{
    return RealMethods(file).xUnfetch(Real(file), offset, page);
}

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* guarded = reinterpret_cast<GuardedFile*>(file);
    guarded->real = reinterpret_cast<sqlite3_file*>(guarded + 1);
    const int rc = g_realVfs->xOpen(g_realVfs, name, guarded->real, flags, outFlags);
    // SQLite closes a file whose methods are set, opened or not.
    guarded->base.pMethods = guarded->real->pMethods ? &g_guardedMethods : nullptr;
    return rc;
}

bool Register()
{
    g_realVfs = sqlite3_vfs_find("unix");
    if (g_realVfs == nullptr)
        return false;
    // Every method is passed on (the files of "unix" have them all), the shared-memory ones included.
    g_guardedMethods = {3,
                        Close,
                        Read,
                        Write,
                        Truncate,
                        Sync,
                        FileSize,
                        Lock,
                        Unlock,
                        CheckReservedLock,
                        FileControl,
                        SectorSize,
                        DeviceCharacteristics,
                        ShmMap,
                        ShmLock,
                        ShmBarrier,
                        ShmUnmap,
                        Fetch,
                        Unfetch};
    g_guardedVfs = *g_realVfs;
    g_guardedVfs.pNext = nullptr;
    g_guardedVfs.szOsFile = static_cast<int>(sizeof(GuardedFile)) + g_realVfs->szOsFile;
    g_guardedVfs.zName = "kestrin-guarded";
    g_guardedVfs.xOpen = Open;
    if (sqlite3_vfs_register(&g_guardedVfs, 0) != SQLITE_OK)
        return false;

    g_pageMask = ~(static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE)) - 1);
    struct sigaction action {};
    action.sa_sigaction = OnSigbus;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    return sigaction(SIGBUS, &action, &g_previousSigbus) == 0;
}

}  // namespace

const char* GuardedSqliteVfs()
{
    static std::once_flag once;
    static bool registered = false;
    std::call_once(once, [] { registered = Register(); });
    return registered ? g_guardedVfs.zName : nullptr;
}

CSqliteFaultScope::CSqliteFaultScope()
{
    // A fault while SIGBUS is blocked (as threads that take no signals have it) ends the process
    // whatever the handler.
    sigset_t sigbus;
    sigemptyset(&sigbus);
    sigaddset(&sigbus, SIGBUS);
    pthread_sigmask(SIG_UNBLOCK, &sigbus, &m_previousMask);
    t_faulted = 0;
    t_guarded = 1;
}

CSqliteFaultScope::~CSqliteFaultScope()
{
    t_guarded = 0;
    t_faulted = 0;
    pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
}

bool CSqliteFaultScope::Faulted() const
{
    return SqliteFaultSeen();
}

bool SqliteFaultSeen()
{
    return t_faulted != 0;
}
