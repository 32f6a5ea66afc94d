#include "tools/regserver/SqliteRegistrationStore.h"

#include "tools/regserver/RegistrationListing.h"
#include "tools/regserver/SqliteFaultGuard.h"
#include "tools/regserver/StoreSql.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

const SqlDialect kDialect = {
    .rowId = "INTEGER PRIMARY KEY",  // the rowid itself
    .reference = "INTEGER",
    .bytes = "BLOB",
    .time = "TEXT",  // UTC texts of one form, which sort as the times do
    .digestColumn = "BLOB",
    .receivedText = "r.received",
    .receivedSince = "r.received >= ?1",
};

constexpr int kSchemaVersion = 1;

// The first registration of the same document received within a day before.
constexpr const char* kFindSameDocument =
    "SELECT id FROM registrations WHERE digest = ?1 AND received >= strftime('%Y-%m-%dT%H:%M:%SZ', ?2, '-1 day') "
    "ORDER BY id LIMIT 1";

constexpr int kBusyTimeoutMs = 5000;

class CStatement {
public:
    CStatement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~CStatement() { sqlite3_finalize(m_stmt); }
    CStatement(const CStatement&) = delete;
    CStatement& operator=(const CStatement&) = delete;

    CStatement& Bind(int index, std::string_view text)
    {
        Check(sqlite3_bind_text64(m_stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
        return *this;
    }
    CStatement& BindBlob(int index, std::string_view bytes)
    {
        Check(sqlite3_bind_blob64(m_stmt, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
        return *this;
    }
    CStatement& Bind(int index, long long value)
    {
        Check(sqlite3_bind_int64(m_stmt, index, value));
        return *this;
    }

    // Runs a statement that returns no rows, ready to be bound again afterwards.
    bool Run()
    {
        const bool done = m_ok && m_stmt != nullptr && sqlite3_step(m_stmt) == SQLITE_DONE;
        Reset();
        return done;
    }

    // False at the end of the rows and on failure; Ok() tells the two apart.
    bool NextRow()
    {
        if (!m_ok || m_stmt == nullptr)
            return false;
        const int rc = sqlite3_step(m_stmt);
        m_ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
        return rc == SQLITE_ROW;
    }
    bool Ok() const { return m_ok && m_stmt != nullptr; }
    // Ready to be bound and run again, whatever happened before.
    void Reset()
    {
        sqlite3_reset(m_stmt);
        m_ok = true;
    }
    std::string Text(int column) const
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column))) : std::string();
    }
    long long Int(int column) const { return sqlite3_column_int64(m_stmt, column); }
    bool IsNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

private:
    void Check(int rc) { m_ok = m_ok && rc == SQLITE_OK; }

    sqlite3_stmt* m_stmt = nullptr;
    bool m_ok = true;
};

bool Exec(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string Describe(sqlite3* db, const std::string& path)
{
    return path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
}

sqlite3* OpenDatabase(const std::string& path, int flags, std::string& error)
{
    sqlite3* db = nullptr;
    const char* const vfs = GuardedSqliteVfs();
    if (vfs == nullptr) {
        error = path + ": cannot set up SQLite";
        return nullptr;
    }
    if (sqlite3_open_v2(path.c_str(), &db, flags, vfs) != SQLITE_OK) {
        error = Describe(db, path);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
    // The log's index is then the only file SQLite maps (see SqliteFaultGuard.h).
    if (!Exec(db, "PRAGMA mmap_size=0")) {
        error = Describe(db, path);
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// SQLite gives its journal files the database file's mode, so creating the
// file first keeps them owner-only too.
bool CreateOwnerOnly(const std::string& path, std::string& error)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = path + ": cannot create the database file";
        return false;
    }
    ::close(fd);
    return true;
}

// Another process writing holds the database for longer than the busy timeout: worth a retry later.
CRegistrationStore::Outcome OutcomeOf(sqlite3* db)
{
    const int primary = sqlite3_extended_errcode(db) & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? CRegistrationStore::Outcome::Unavailable
                                                              : CRegistrationStore::Outcome::Failed;
}

int UserVersion(sqlite3* db)
{
    CStatement version(db, "PRAGMA user_version");
    return version.NextRow() ? static_cast<int>(version.Int(0)) : -1;
}

// Creates the tables, or brings those of an older server up to date, in one transaction
// so that two servers starting on one file do not both do it.
bool PrepareSchema(sqlite3* db, const std::string& path, std::string& error)
{
    if (!Exec(db, "BEGIN IMMEDIATE")) {
        error = Describe(db, path);
        return false;
    }
    const int version = UserVersion(db);
    bool ok = version >= 0 && version <= kSchemaVersion;
    if (ok && version < 1)
        ok = Exec(db, SchemaSql(kDialect).c_str()) && Exec(db, DigestSql(kDialect).c_str()) &&
             Exec(db, "PRAGMA user_version = 1");
    if (ok && Exec(db, "COMMIT"))
        return true;
    error = version > kSchemaVersion ? path + ": the database was made by a newer kestrin-regserver (schema version " +
                                           std::to_string(version) + ")"
                                     : Describe(db, path);
    Exec(db, "ROLLBACK");
    return false;
}

}  // namespace

struct CSqliteRegistrationStore::Statements {
    explicit Statements(sqlite3* db)
        : findSameDocument(db, kFindSameDocument),
          insertRegistration(db, "INSERT INTO registrations (received, document, digest) VALUES (?1, ?2, ?3)"),
          insertCustomerField(
              db, "INSERT INTO customer_fields (registration_id, position, name, value) VALUES (?1, ?2, ?3, ?4)"),
          insertItem(db, "INSERT INTO items (registration_id, kind, position, id) VALUES (?1, ?2, ?3, ?4)"),
          insertItemField(db, "INSERT INTO item_fields (item_row, position, name, value) VALUES (?1, ?2, ?3, ?4)")
    {
    }
    bool Ok() const
    {
        return findSameDocument.Ok() && insertRegistration.Ok() && insertCustomerField.Ok() && insertItem.Ok() &&
               insertItemField.Ok();
    }

    CStatement findSameDocument;
    CStatement insertRegistration;
    CStatement insertCustomerField;
    CStatement insertItem;
    CStatement insertItemField;
};

CSqliteRegistrationStore::CSqliteRegistrationStore(std::string path, bool readOnly)
    : m_path(std::move(path)), m_readOnly(readOnly)
{
}

std::unique_ptr<CSqliteRegistrationStore> CSqliteRegistrationStore::Open(const std::string& path, bool readOnly,
                                                                         std::string& error)
{
    if (!readOnly && !CreateOwnerOnly(path, error))
        return nullptr;
    std::unique_ptr<CSqliteRegistrationStore> store(new CSqliteRegistrationStore(path, readOnly));
    const CSqliteFaultScope guard;
    const bool ready = store->Connect(error);
    if (guard.Faulted())
        error = "the database's index " + path + "-shm was cut short while opening it";
    if (!ready || guard.Faulted())
        return nullptr;
    return store;
}

bool CSqliteRegistrationStore::Connect(std::string& error)
{
    m_db = OpenDatabase(m_path, (m_readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_FULLMUTEX,
                        error);
    if (m_db == nullptr || m_readOnly)
        return m_db != nullptr;
    // WAL lets `list` read while the server writes; FULL syncs the log at every commit,
    // so that an answered registration survives a power cut.
    bool ready = Exec(m_db, "PRAGMA journal_mode=WAL") && Exec(m_db, "PRAGMA synchronous=FULL") &&
                 Exec(m_db, "PRAGMA foreign_keys=ON");
    if (!ready)
        error = Describe(m_db, m_path);
    else if (!PrepareSchema(m_db, m_path, error))
        ready = false;
    else {
        m_statements = std::make_unique<Statements>(m_db);
        ready = m_statements->Ok();
        if (!ready)
            error = Describe(m_db, m_path);
    }
    if (!ready)
        Disconnect();
    return ready;
}

void CSqliteRegistrationStore::Disconnect()
{
    m_statements.reset();
    // From an index found cut short, closing must not checkpoint on its way out.
    if (SqliteFaultSeen())
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(m_db);
    m_db = nullptr;
}

bool CSqliteRegistrationStore::Guarded(const std::function<bool(std::string&)>& work, std::string& error)
{
    {
        const CSqliteFaultScope guard;
        const bool done = (m_db != nullptr || Connect(error)) && work(error);
        if (!guard.Faulted())
            return done;
        // Still under the guard: closing writes nothing more from the damaged mapping.
        if (m_db != nullptr)
            Disconnect();
    }
    error = "the database's index " + m_path +
            "-shm was cut short under the server (by another program); the database was opened again";
    // A new connection maps the index anew, and SQLite rebuilds it from the log when it must. When
    // that fails too, the next use tries again.
    const CSqliteFaultScope guard;
    std::string reopening;
    if (Connect(reopening) && guard.Faulted())
        Disconnect();
    return false;
}

CSqliteRegistrationStore::~CSqliteRegistrationStore()
{
    if (m_db != nullptr)
        Disconnect();
}

void CSqliteRegistrationStore::CommitBatch(std::span<PendingRegistration* const> batch)
{
    std::lock_guard lock(m_mutex);
    if (m_readOnly)
        return FailBatch(batch, Outcome::Failed, "the database is open for reading only");
    std::string error;
    // Once the index was found damaged, whatever the results were, none is answered as stored.
    if (!Guarded(
            [&](std::string&) {
                CommitConnected(batch);
                return true;
            },
            error))
        FailBatch(batch, Outcome::Unavailable, error);
}

void CSqliteRegistrationStore::CommitConnected(std::span<PendingRegistration* const> batch)
{
    std::string moved;
    if (!StillTheFile(moved))
        return FailBatch(batch, Outcome::Unavailable, moved);
    if (!Exec(m_db, "BEGIN IMMEDIATE"))
        return FailBatch(batch, OutcomeOf(m_db), sqlite3_errmsg(m_db));
    for (PendingRegistration* pending : batch) {
        if (!StoreOne(*pending)) {
            FailBatch(batch, OutcomeOf(m_db), sqlite3_errmsg(m_db));
            Exec(m_db, "ROLLBACK");
            return;
        }
    }
    if (!Exec(m_db, "COMMIT")) {
        FailBatch(batch, OutcomeOf(m_db), sqlite3_errmsg(m_db));
        Exec(m_db, "ROLLBACK");
        return;
    }
    // Committed to a file no longer reachable by its name is not durable: never answered as stored.
    if (!StillTheFile(moved))
        FailBatch(batch, Outcome::Unavailable, moved);
}

bool CSqliteRegistrationStore::StillTheFile(std::string& error) const
{
    // SQLite compares the identity (device and inode) of the open file with what the path names now,
    // and its link count.
    int moved = 0;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved == 0)
        return true;
    error = "the database file " + m_path + " was removed or replaced while the server ran";
    return false;
}

// The same document again within a day gets the first one's number: a browser
// reload sends it once more. The search sees this batch's own rows too.
bool CSqliteRegistrationStore::StoreOne(PendingRegistration& pending)
{
    CStatement& find = m_statements->findSameDocument;
    find.BindBlob(1, pending.digest).Bind(2, pending.received);
    const bool found = find.NextRow();
    const long long earlier = found ? find.Int(0) : 0;
    const bool ok = find.Ok();
    find.Reset();
    if (!ok)
        return false;
    if (found) {
        pending.result = {Outcome::AlreadyStored, earlier, {}};
        return true;
    }
    long long id = 0;
    if (!StoreRows(pending.registration, pending.document, pending.received, pending.digest, id))
        return false;
    pending.result = {Outcome::Stored, id, {}};
    return true;
}

bool CSqliteRegistrationStore::StoreRows(const Registration& registration, std::string_view document,
                                         std::string_view received, std::string_view digest, long long& id)
{
    Statements& statements = *m_statements;
    if (!statements.insertRegistration.Bind(1, received).BindBlob(2, document).BindBlob(3, digest).Run())
        return false;
    id = sqlite3_last_insert_rowid(m_db);

    for (std::size_t i = 0; i < registration.customer.size(); ++i) {
        const RegistrationField& field = registration.customer[i];
        if (!statements.insertCustomerField.Bind(1, id)
                 .Bind(2, static_cast<long long>(i))
                 .Bind(3, field.name)
                 .Bind(4, field.value)
                 .Run())
            return false;
    }

    const auto storeItems = [&](const std::vector<RegistrationItem>& items, std::string_view kind) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!statements.insertItem.Bind(1, id)
                     .Bind(2, kind)
                     .Bind(3, static_cast<long long>(i))
                     .Bind(4, items[i].id)
                     .Run())
                return false;
            const long long row = sqlite3_last_insert_rowid(m_db);
            const auto& fields = items[i].fields;
            for (std::size_t f = 0; f < fields.size(); ++f) {
                if (!statements.insertItemField.Bind(1, row)
                         .Bind(2, static_cast<long long>(f))
                         .Bind(3, fields[f].name)
                         .Bind(4, fields[f].value)
                         .Run())
                    return false;
            }
        }
        return true;
    };
    return storeItems(registration.applications, "application") && storeItems(registration.devices, "device");
}

bool CSqliteRegistrationStore::ReadRows(const std::string& since, const std::function<void(const ListingRow&)>& take,
                                        std::string& error)
{
    std::lock_guard lock(m_mutex);
    return Guarded([&](std::string& failure) { return ReadConnected(since, take, failure); }, error);
}

bool CSqliteRegistrationStore::ReadConnected(const std::string& since,
                                             const std::function<void(const ListingRow&)>& take, std::string& error)
{
    // One read transaction, so that a registration stored meanwhile is either whole or absent.
    if (!Exec(m_db, "BEGIN")) {
        error = sqlite3_errmsg(m_db);
        return false;
    }
    CStatement rows(m_db, ListingSql(kDialect).c_str());
    rows.Bind(1, since);
    while (rows.NextRow()) {
        ListingRow row;
        row.number = rows.Int(0);
        row.received = rows.Text(1);
        row.itemKind = rows.Text(2);
        row.itemPosition = rows.Int(3);
        row.itemId = rows.Text(4);
        row.hasField = !rows.IsNull(6);
        row.name = rows.Text(6);
        row.value = rows.Text(7);
        take(row);
    }
    const bool ok = rows.Ok();
    if (!ok)
        error = sqlite3_errmsg(m_db);
    Exec(m_db, "COMMIT");
    return ok;
}

bool CSqliteRegistrationStore::AcceptsWrites(std::string& error)
{
    std::lock_guard lock(m_mutex);
    if (m_readOnly) {
        error = "the database is open for reading only";
        return false;
    }
    return Guarded(
        [this](std::string& failure) {
            if (!StillTheFile(failure))
                return false;
            // Takes the write lock as a commit would, and gives it back.
            if (!Exec(m_db, "BEGIN IMMEDIATE")) {
                failure = sqlite3_errmsg(m_db);
                return false;
            }
            Exec(m_db, "ROLLBACK");
            return true;
        },
        error);
}
