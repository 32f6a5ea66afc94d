#pragma once

#include "agent/Vocabulary.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

// How a store's file is made and used: a user's own data are private to the
// user; the machine's inventory is written by root and read by everyone.
struct StoreAccess {
    unsigned folderMode;
    unsigned fileMode;
    bool writable;
    // How long a call waits for another program's lock before it fails: a
    // switch (an installer) waits long, the wizard's windows only briefly.
    int lockWaitMs;
    int switchLockWaitMs;
};
extern const StoreAccess kUserStoreAccess;
extern const StoreAccess kMachineInventoryWriter;
extern const StoreAccess kMachineInventoryReader;

// A registration database. Reading never creates it: while the file is not
// there, reads find nothing, and the first write creates its folder and the
// file. A file that cannot be opened, is not a database, fails its quick check
// or holds another schema makes every operation fail, and is never written,
// replaced or deleted; so does a file removed or replaced while it is open. A
// lock another program holds longer than the wait fails only the call. The
// first failure is reported on stderr, once.
class AgentDatabase {
public:
    AgentDatabase(std::string path, const StoreAccess& access);
    ~AgentDatabase();

    AgentDatabase(const AgentDatabase&) = delete;
    AgentDatabase& operator=(const AgentDatabase&) = delete;

    // False once the file has shown itself unusable; a missing file is usable.
    bool IsUsable();

    // Runs body inside one write transaction; commits when it returns true.
    // Creates the file when it is not there yet.
    bool InTransaction(const std::function<bool()>& body);

    std::optional<Record> ReadCustomer();
    bool WriteCustomerValue(const std::u16string& name, const std::u16string& value);
    bool DeleteCustomer();

    // Items of the application or device vocabulary, in stored order.
    std::optional<std::vector<Record>> ReadItems(const Vocabulary& vocabulary);
    // Updates the item's row, or inserts it (and sets item.row) when it has none
    // or the row is gone.
    bool WriteItem(const Vocabulary& vocabulary, Record& item);
    bool DeleteItem(const Vocabulary& vocabulary, std::int64_t row);

    const std::string& Path() const { return m_path; }

    // Between true and false, calls wait for another program's lock as long as a switch does.
    void WaitAsSwitch(bool asSwitch);

private:
    // Opens the file if it is there, or creates it when create is set.
    bool Attach(bool create);
    bool Open(bool create);
    bool CreateFile();
    bool PrepareSchema();
    // For a reader: a file without tables yet counts as absent.
    bool ForgetEmptyFile();
    // Inside the write transaction: creates the tables of an empty database.
    // Returns what is wrong, or nothing.
    std::string CreateSchemaLocked();
    bool Fail(const std::string& what);
    // Whether the path still names the file that was opened.
    bool StillTheOpenedFile();

    std::string m_path;
    const StoreAccess& m_access;
    sqlite3* m_db = nullptr;
    int m_lockWaitMs;
    // The opened file, to notice it being removed or replaced under the agent.
    unsigned long long m_fileDevice = 0;
    unsigned long long m_fileInode = 0;
    // The last failure was another program's lock, which passes.
    bool m_lastFailureBusy = false;
    bool m_broken = false;
    bool m_reported = false;
};
