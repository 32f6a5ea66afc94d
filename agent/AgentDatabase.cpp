/*
 * Keeps registration records in an SQLite file that is opened on first use and checked before its
 * contents are used. Reads go through IsUsable and Attach and find nothing while the file is
 * missing; writes go through InTransaction, which may create folders, file and tables.
 * WriteCustomerValue, DeleteCustomer, WriteItem and DeleteItem neither open the file nor begin a
 * transaction, so they belong inside the body given to InTransaction. Failures meet in Fail; a
 * lasting one sets m_broken, which makes Attach refuse from then on, while another program's lock
 * leaves the next call free to try again.
 */
#include "agent/AgentDatabase.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Kept in SQLite's user_version, which is 0 in a database that never set it.
constexpr int kSchemaVersion = 1;
// How long a switch waits for another program's lock before it fails.
// Installers run several copies at once, and the wizard may hold the lock
// while it saves.
constexpr int kBusyTimeoutMs = 30000;
// The wizard's windows wait while a call runs: they give up long before an
// installer would, and say that the data could not be read or stored.
constexpr int kWindowBusyTimeoutMs = 5000;
// A user's wizard reads the machine's inventory and must not hang behind an
// installer, whose writes are short.
constexpr int kMachineReadTimeoutMs = 2000;

// Owns one prepared statement and finalizes it on every way out of a scope; sqlite3_close refuses
// a connection that still has one.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql)
    {
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &m_stmt, nullptr) != SQLITE_OK)
            m_stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(m_stmt); }

    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return m_stmt != nullptr; }

    void Bind(int index, const std::u16string& text)
    {
        // The length is in bytes: three UTF-16 units pass 6. SQLITE_TRANSIENT makes SQLite copy
        // the text, and an empty string binds as empty text, not NULL, as the NOT NULL columns
        // need.
        sqlite3_bind_text16(m_stmt, index, text.data(), static_cast<int>(text.size() * sizeof(char16_t)),
                            SQLITE_TRANSIENT);
    }
    void Bind(int index, std::int64_t value) { sqlite3_bind_int64(m_stmt, index, value); }

    // A statement that failed to prepare gives SQLITE_ERROR here, so callers need only test the
    // result of Step.
    int Step() { return m_stmt != nullptr ? sqlite3_step(m_stmt) : SQLITE_ERROR; }

    std::u16string Text(int column) const
    {
        const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(m_stmt, column));
        // Asked for after the text, because sqlite3_column_text16 may convert the value and change
        // its size.
        const int bytes = sqlite3_column_bytes16(m_stmt, column);
        return text != nullptr ? std::u16string(text, static_cast<std::size_t>(bytes) / sizeof(char16_t))
                               : std::u16string();
    }
    std::int64_t Int(int column) const { return sqlite3_column_int64(m_stmt, column); }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// Runs SQL without parameters; the text is always one of this file's constants.
bool Execute(sqlite3* db, const std::string& sql)
{
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Quoting lets a property name equal an SQL keyword. A quote inside a name is not doubled, so
// names must hold none.
std::string Quoted(const char16_t* name)
{
    std::string identifier = "\"";
    for (const char16_t* p = name; *p != 0; ++p)
        identifier.push_back(static_cast<char>(*p));  // the vocabulary is ASCII
    return identifier + "\"";
}

std::string ItemColumns(const Vocabulary& vocabulary)
{
    std::string columns;
    for (const char16_t* name : vocabulary.names)
        columns += (columns.empty() ? "" : ", ") + Quoted(name);
    return columns;
}

// The first column of the first row of a query without parameters, or nothing.
// The statement is finished before this returns, so it holds no lock.
std::optional<std::int64_t> QueryNumber(sqlite3* db, const std::string& sql)
{
    Statement query(db, sql);
    if (query.Step() != SQLITE_ROW)
        return std::nullopt;
    return query.Int(0);
}

std::string CreateItemTable(const Vocabulary& vocabulary)
{
    // An INTEGER PRIMARY KEY is SQLite's own rowid, so an insert that leaves row out gets a number
    // assigned, 1 in an empty table.
    std::string sql = std::string("CREATE TABLE IF NOT EXISTS ") + vocabulary.table + " (row INTEGER PRIMARY KEY";
    for (const char16_t* name : vocabulary.names)
        sql += ", " + Quoted(name) + " TEXT NOT NULL DEFAULT ''";
    return sql + ");";
}

// Creates the missing folders of path's parent with the mode given, whatever
// the umask: a machine-wide folder must be readable by every user.
bool MakeParentFolders(const std::string& path, mode_t mode)
{
    // For /a/b/c.db this makes /a, then /a/b; the search starts after the leading slash, and the
    // file name has no slash behind it.
    for (std::size_t cut = path.find('/', 1); cut != std::string::npos; cut = path.find('/', cut + 1)) {
        const std::string folder = path.substr(0, cut);
        if (mkdir(folder.c_str(), mode) == 0) {
            // mkdir applies the umask: 0755 under umask 077 would give 0700. A folder that already
            // exists keeps its mode.
            if (chmod(folder.c_str(), mode) != 0)
                return false;
        } else if (errno != EEXIST) {
            return false;
        }
    }
    return true;
}

// Only ENOENT counts as absent. Another error, such as a folder that may not be searched, counts
// as present, so that Open reports it instead of the store looking empty.
bool FileExists(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 || errno != ENOENT;
}

}  // namespace

const StoreAccess kUserStoreAccess{0700, 0600, true, kWindowBusyTimeoutMs, kBusyTimeoutMs};
const StoreAccess kMachineInventoryWriter{0755, 0644, true, kBusyTimeoutMs, kBusyTimeoutMs};
const StoreAccess kMachineInventoryReader{0755, 0644, false, kMachineReadTimeoutMs, kMachineReadTimeoutMs};

// Keeps a reference to access, which must outlive the database, as the constants above do.
AgentDatabase::AgentDatabase(std::string path, const StoreAccess& access)
    : m_path(std::move(path)), m_access(access), m_lockWaitMs(access.lockWaitMs)
{
}

void AgentDatabase::WaitAsSwitch(bool asSwitch)
{
    m_lockWaitMs = asSwitch ? m_access.switchLockWaitMs : m_access.lockWaitMs;
    if (m_db)
        sqlite3_busy_timeout(m_db, m_lockWaitMs);
}

AgentDatabase::~AgentDatabase()
{
    sqlite3_close(m_db);
}

bool AgentDatabase::Fail(const std::string& what)
{
    // Extended codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY.
    m_lastFailureBusy = m_db != nullptr && (sqlite3_extended_errcode(m_db) & 0xff) == SQLITE_BUSY;
    if (!m_reported) {
        std::fprintf(stderr, "RavIrezo: registration database %s: %s; the file is left as it is\n",
                     m_path.empty() ? "(no path)" : m_path.c_str(), what.c_str());
        m_reported = true;
    }
    return false;
}

bool AgentDatabase::IsUsable()
{
    return Attach(false);
}

// With create unset, true does not mean open: a missing file leaves m_db null, and the readers
// test for that before they prepare a statement.
bool AgentDatabase::Attach(bool create)
{
    if (m_broken)
        return false;
    if (m_db != nullptr)
        return StillTheOpenedFile();
    // An empty or relative path is not taken for a missing file; it goes on to Open, which refuses
    // it.
    if (!create && m_path.starts_with('/') && !FileExists(m_path))
        return true;
    if (Open(create))
        return true;
    // Another program's lock is not the file's fault: the next call opens it again.
    if (m_lastFailureBusy) {
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    m_broken = true;
    return false;
}

// An open descriptor follows the file, not its name, so SQLite would go on using a deleted one. A
// new file at the same path differs in device or inode.
bool AgentDatabase::StillTheOpenedFile()
{
    struct stat info {};
    if (stat(m_path.c_str(), &info) == 0 && info.st_dev == m_fileDevice && info.st_ino == m_fileInode)
        return true;
    // What was written now would go nowhere, or into a file that is not ours.
    m_broken = true;
    return Fail("removed or replaced while in use");
}

bool AgentDatabase::CreateFile()
{
    if (!MakeParentFolders(m_path, m_access.folderMode))
        return Fail(std::string("cannot create its folder: ") + std::strerror(errno));
    // Created here rather than by SQLite so that its mode is right from the
    // start (a user's data are private); SQLite gives its journal the same mode.
    const int fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, m_access.fileMode);
    if (fd < 0)
        return errno == EEXIST || Fail(std::string("cannot create: ") + std::strerror(errno));
    // open applies the umask as well: 0644 under umask 077 would come out as 0600 and shut other
    // users out of the inventory.
    const bool moded = fchmod(fd, m_access.fileMode) == 0;
    close(fd);
    return moded || Fail(std::string("cannot set its mode: ") + std::strerror(errno));
}

bool AgentDatabase::Open(bool create)
{
    if (m_path.empty() || m_path.front() != '/')
        return Fail("the path must be absolute");
    if (create && !CreateFile())
        return false;
    // A file that is already there keeps its mode: it may not be ours.
    const int fd = open(m_path.c_str(), (m_access.writable ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return Fail(std::string("cannot open: ") + std::strerror(errno));
    // O_NONBLOCK keeps the open from hanging on a FIFO, and this check turns away anything but a
    // regular file before SQLite opens it.
    struct stat info {};
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    close(fd);
    m_fileDevice = info.st_dev;
    m_fileInode = info.st_ino;
    if (!regular)
        return Fail("not a regular file");
    // Neither choice includes SQLITE_OPEN_CREATE, so a file that vanishes after the check above is
    // an error, not a new file.
    const int flags = m_access.writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    if (sqlite3_open_v2(m_path.c_str(), &m_db, flags, nullptr) != SQLITE_OK)
        return Fail(sqlite3_errmsg(m_db));
    // Set before the first query, since the quick check may already meet another program's lock.
    sqlite3_busy_timeout(m_db, m_lockWaitMs);
    sqlite3_extended_result_codes(m_db, 1);
    std::u16string quickCheck;
    {
        // The block finalizes the statement, and so ends its read lock, before PrepareSchema may
        // ask for the write lock. A sound file gives the single row ok; otherwise the first row
        // already names a problem.
        Statement check(m_db, "PRAGMA quick_check;");
        if (check.Step() != SQLITE_ROW)
            return Fail(sqlite3_errmsg(m_db));
        quickCheck = check.Text(0);
    }
    if (quickCheck != u"ok")
        return Fail("damaged (quick check failed)");
    return PrepareSchema();
}

bool AgentDatabase::PrepareSchema()
{
    const std::optional<std::int64_t> version = QueryNumber(m_db, "PRAGMA user_version;");
    if (!version)
        return Fail(sqlite3_errmsg(m_db));
    if (*version == kSchemaVersion)
        return true;
    if (!m_access.writable)
        return ForgetEmptyFile();
    // Another copy of the agent may be creating the same new database: the
    // write lock decides who does, and the other finds it done.
    if (!Execute(m_db, "BEGIN IMMEDIATE;"))
        return Fail(sqlite3_errmsg(m_db));
    const std::string problem = CreateSchemaLocked();
    if (problem.empty() && Execute(m_db, "COMMIT;"))
        return true;
    const std::string error = problem.empty() ? sqlite3_errmsg(m_db) : problem;
    Execute(m_db, "ROLLBACK;");
    return Fail(error);
}

std::string AgentDatabase::CreateSchemaLocked()
{
    // Read again under the lock: two copies may both have seen 0, and the one let in second finds
    // 1 here and has nothing to create.
    const std::optional<std::int64_t> version = QueryNumber(m_db, "PRAGMA user_version;");
    if (!version)
        return sqlite3_errmsg(m_db);
    if (*version == kSchemaVersion)
        return {};
    if (*version != 0)
        return "unknown schema version " + std::to_string(*version);
    // Another program's database also shows version 0 if it never set one, so only a file with an
    // empty schema is taken over.
    const std::optional<std::int64_t> tables = QueryNumber(m_db, "SELECT count(*) FROM sqlite_master;");
    if (!tables)
        return sqlite3_errmsg(m_db);
    if (*tables != 0)
        return "holds other data, not a registration database";
    // The version is set in the same transaction as the tables, so a rollback undoes both.
    const std::string schema =
        "CREATE TABLE IF NOT EXISTS customer (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);" +
        CreateItemTable(kApplicationVocabulary) + CreateItemTable(kDeviceVocabulary) +
        "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
    return Execute(m_db, schema) ? std::string() : sqlite3_errmsg(m_db);
}

bool AgentDatabase::ForgetEmptyFile()
{
    const std::optional<std::int64_t> tables = QueryNumber(m_db, "SELECT count(*) FROM sqlite_master;");
    if (!tables)
        return Fail(sqlite3_errmsg(m_db));
    if (*tables != 0)
        return Fail("holds other data, not a registration database");
    // Just created by a writer that has not made its tables yet: as if absent.
    sqlite3_close(m_db);
    // A null m_db makes reads return empty results, and the next call opens the file again and may
    // find the tables made.
    m_db = nullptr;
    return true;
}

// When body returns false, all it wrote is undone. It must not call InTransaction on the same
// store, since SQLite refuses a BEGIN inside a transaction.
bool AgentDatabase::InTransaction(const std::function<bool()>& body)
{
    if (!Attach(true))
        return false;
    // IMMEDIATE takes the write lock before body reads, so no other program can change what it
    // read before it writes.
    if (!Execute(m_db, "BEGIN IMMEDIATE;"))
        return Fail(sqlite3_errmsg(m_db));
    if (body() && Execute(m_db, "COMMIT;"))
        return true;
    const std::string error = sqlite3_errmsg(m_db);
    Execute(m_db, "ROLLBACK;");
    return Fail(error);
}

std::optional<Record> AgentDatabase::ReadCustomer()
{
    if (!IsUsable())
        return std::nullopt;
    Record customer = EmptyRecord(kCustomerVocabulary);
    if (m_db == nullptr)
        return customer;
    Statement select(m_db, "SELECT name, value FROM customer;");
    int status;
    while ((status = select.Step()) == SQLITE_ROW) {
        // A stored name outside the vocabulary is skipped; a property without a row keeps its
        // value from EmptyRecord.
        if (const auto index = kCustomerVocabulary.IndexOf(select.Text(0)))
            customer.values[*index] = select.Text(1);
    }
    // A failed prepare ends up here too. The partly filled record is dropped rather than returned.
    if (status != SQLITE_DONE) {
        Fail(sqlite3_errmsg(m_db));
        return std::nullopt;
    }
    return customer;
}

bool AgentDatabase::WriteCustomerValue(const std::u16string& name, const std::u16string& value)
{
    Statement upsert(m_db,
                     "INSERT INTO customer (name, value) VALUES (?1, ?2)"
                     " ON CONFLICT (name) DO UPDATE SET value = excluded.value;");
    upsert.Bind(1, name);
    upsert.Bind(2, value);
    return upsert.Step() == SQLITE_DONE;
}

bool AgentDatabase::DeleteCustomer()
{
    return Execute(m_db, "DELETE FROM customer;");
}

std::optional<std::vector<Record>> AgentDatabase::ReadItems(const Vocabulary& vocabulary)
{
    if (!IsUsable())
        return std::nullopt;
    if (m_db == nullptr)
        return std::vector<Record>();
    Statement select(m_db, "SELECT row, " + ItemColumns(vocabulary) + " FROM " + vocabulary.table + " ORDER BY row;");
    std::vector<Record> items;
    int status;
    while ((status = select.Step()) == SQLITE_ROW) {
        Record item{select.Int(0), {}};
        // Column 0 is row, so value i sits in column i + 1.
        for (std::size_t i = 0; i < vocabulary.Size(); ++i)
            item.values.push_back(select.Text(static_cast<int>(i) + 1));
        items.push_back(std::move(item));
    }
    if (status != SQLITE_DONE) {
        Fail(sqlite3_errmsg(m_db));
        return std::nullopt;
    }
    return items;
}

bool AgentDatabase::WriteItem(const Vocabulary& vocabulary, Record& item)
{
    const int count = static_cast<int>(vocabulary.Size());
    if (item.row != 0) {
        // Names A and B give SET "A" = ?1, "B" = ?2 WHERE row = ?3. Only vocabulary names enter
        // the SQL; values are bound.
        std::string sql = std::string("UPDATE ") + vocabulary.table + " SET ";
        for (int i = 0; i < count; ++i)
            sql += (i ? ", " : "") + Quoted(vocabulary.names[i]) + " = ?" + std::to_string(i + 1);
        Statement update(m_db, sql + " WHERE row = ?" + std::to_string(count + 1) + ";");
        for (int i = 0; i < count; ++i)
            update.Bind(i + 1, item.values[i]);
        update.Bind(count + 1, item.row);
        if (update.Step() != SQLITE_DONE)
            return false;
        // One changed row means the item was there. Zero means its row is gone, and the code goes
        // on to insert the item and take the row SQLite assigns.
        if (sqlite3_changes(m_db) == 1)
            return true;
    }
    std::string placeholders;
    for (int i = 0; i < count; ++i)
        placeholders += (i ? ", ?" : "?") + std::to_string(i + 1);
    Statement insert(m_db, std::string("INSERT INTO ") + vocabulary.table + " (" + ItemColumns(vocabulary) +
                               ") VALUES (" + placeholders + ");");
    for (int i = 0; i < count; ++i)
        insert.Bind(i + 1, item.values[i]);
    if (insert.Step() != SQLITE_DONE)
        return false;
    item.row = sqlite3_last_insert_rowid(m_db);
    return true;
}

bool AgentDatabase::DeleteItem(const Vocabulary& vocabulary, std::int64_t row)
{
    Statement remove(m_db, std::string("DELETE FROM ") + vocabulary.table + " WHERE row = ?1;");
    remove.Bind(1, row);
    // Deleting a row that does not exist also succeeds: SQLITE_DONE says only that the statement
    // ran.
    return remove.Step() == SQLITE_DONE;
}
