#include "tools/regserver/SqliteRegistrationStore.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS registrations (
    id INTEGER PRIMARY KEY,
    received TEXT NOT NULL,
    document BLOB NOT NULL
);
CREATE TABLE IF NOT EXISTS customer_fields (
    registration_id INTEGER NOT NULL REFERENCES registrations(id),
    position INTEGER NOT NULL,
    name TEXT NOT NULL,
    value TEXT NOT NULL,
    PRIMARY KEY (registration_id, position)
);
CREATE TABLE IF NOT EXISTS items (
    row INTEGER PRIMARY KEY,
    registration_id INTEGER NOT NULL REFERENCES registrations(id),
    kind TEXT NOT NULL CHECK (kind IN ('application', 'device')),
    position INTEGER NOT NULL,
    id TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS item_fields (
    item_row INTEGER NOT NULL REFERENCES items(row),
    position INTEGER NOT NULL,
    name TEXT NOT NULL,
    value TEXT NOT NULL,
    PRIMARY KEY (item_row, position)
);
CREATE INDEX IF NOT EXISTS items_by_registration ON items(registration_id);
)sql";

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
        sqlite3_reset(m_stmt);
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
    void Reset() { sqlite3_reset(m_stmt); }
    std::string Text(int column) const
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column))) : std::string();
    }
    long long Int(int column) const { return sqlite3_column_int64(m_stmt, column); }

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
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        error = Describe(db, path);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db, 1);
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

// Control characters would reach the terminal of whoever lists; show them as escapes.
std::string Printable(const std::string& text)
{
    std::string out;
    for (char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '\n')
            out += "\\n";
        else if (ch == '\t')
            out += "\\t";
        else if (ch == '\\')
            out += "\\\\";
        else if (byte < 0x20 || byte == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
        } else
            out += ch;
    }
    return out;
}

void ListFields(CStatement& fields, long long owner, const char* indent, std::ostream& out)
{
    fields.Bind(1, owner);
    while (fields.NextRow())
        out << indent << Printable(fields.Text(0)) << ": " << Printable(fields.Text(1)) << '\n';
    fields.Reset();
}

} // namespace

std::unique_ptr<CSqliteRegistrationStore> CSqliteRegistrationStore::Open(const std::string& path, std::string& error)
{
    if (!CreateOwnerOnly(path, error))
        return nullptr;
    sqlite3* db = OpenDatabase(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, error);
    if (db == nullptr)
        return nullptr;
    std::unique_ptr<CSqliteRegistrationStore> store(new CSqliteRegistrationStore(db));
    // WAL lets `list` read while the server writes.
    if (!Exec(db, "PRAGMA journal_mode=WAL") || !Exec(db, "PRAGMA foreign_keys=ON") || !Exec(db, kSchema)) {
        error = Describe(db, path);
        return nullptr;
    }
    return store;
}

std::unique_ptr<CSqliteRegistrationStore> CSqliteRegistrationStore::OpenReadOnly(const std::string& path, std::string& error)
{
    sqlite3* db = OpenDatabase(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, error);
    if (db == nullptr)
        return nullptr;
    return std::unique_ptr<CSqliteRegistrationStore>(new CSqliteRegistrationStore(db));
}

CSqliteRegistrationStore::~CSqliteRegistrationStore()
{
    sqlite3_close(m_db);
}

CRegistrationStore::StoreResult CSqliteRegistrationStore::Store(const Registration& registration,
                                                                std::string_view document, std::string_view received)
{
    std::lock_guard lock(m_mutex);
    if (!Exec(m_db, "BEGIN IMMEDIATE"))
        return {Outcome::Failed, 0, sqlite3_errmsg(m_db)};
    long long id = 0;
    if (StoreLocked(registration, document, received, id) && Exec(m_db, "COMMIT"))
        return {Outcome::Stored, id, {}};
    StoreResult failed{Outcome::Failed, 0, sqlite3_errmsg(m_db)};
    Exec(m_db, "ROLLBACK");
    return failed;
}

bool CSqliteRegistrationStore::StoreLocked(const Registration& registration, std::string_view document,
                                     std::string_view received, long long& id)
{
    CStatement insertRegistration(m_db, "INSERT INTO registrations (received, document) VALUES (?1, ?2)");
    if (!insertRegistration.Bind(1, received).BindBlob(2, document).Run())
        return false;
    id = sqlite3_last_insert_rowid(m_db);

    CStatement insertCustomerField(
        m_db, "INSERT INTO customer_fields (registration_id, position, name, value) VALUES (?1, ?2, ?3, ?4)");
    for (std::size_t i = 0; i < registration.customer.size(); ++i) {
        const RegistrationField& field = registration.customer[i];
        if (!insertCustomerField.Bind(1, id).Bind(2, static_cast<long long>(i)).Bind(3, field.name).Bind(4, field.value).Run())
            return false;
    }

    CStatement insertItem(m_db, "INSERT INTO items (registration_id, kind, position, id) VALUES (?1, ?2, ?3, ?4)");
    CStatement insertItemField(m_db, "INSERT INTO item_fields (item_row, position, name, value) VALUES (?1, ?2, ?3, ?4)");
    const auto storeItems = [&](const std::vector<RegistrationItem>& items, std::string_view kind) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (!insertItem.Bind(1, id).Bind(2, kind).Bind(3, static_cast<long long>(i)).Bind(4, items[i].id).Run())
                return false;
            const long long row = sqlite3_last_insert_rowid(m_db);
            const auto& fields = items[i].fields;
            for (std::size_t f = 0; f < fields.size(); ++f) {
                if (!insertItemField.Bind(1, row).Bind(2, static_cast<long long>(f)).Bind(3, fields[f].name).Bind(4, fields[f].value).Run())
                    return false;
            }
        }
        return true;
    };
    return storeItems(registration.applications, "application") && storeItems(registration.devices, "device");
}

bool CSqliteRegistrationStore::List(std::ostream& out, std::string& error)
{
    std::lock_guard lock(m_mutex);
    // One read transaction, so that a registration stored meanwhile is either whole or absent.
    if (!Exec(m_db, "BEGIN")) {
        error = sqlite3_errmsg(m_db);
        return false;
    }
    CStatement registrations(m_db, "SELECT id, received FROM registrations ORDER BY id");
    CStatement customer(m_db, "SELECT name, value FROM customer_fields WHERE registration_id = ?1 ORDER BY position");
    CStatement items(m_db, "SELECT row, kind, id FROM items WHERE registration_id = ?1 ORDER BY kind, position");
    CStatement itemFields(m_db, "SELECT name, value FROM item_fields WHERE item_row = ?1 ORDER BY position");
    while (registrations.NextRow()) {
        const long long id = registrations.Int(0);
        out << "registration " << id << ", received " << registrations.Text(1) << '\n';
        out << "  customer\n";
        ListFields(customer, id, "    ", out);
        items.Bind(1, id);
        while (items.NextRow()) {
            out << "  " << items.Text(1) << ' ' << Printable(items.Text(2)) << '\n';
            ListFields(itemFields, items.Int(0), "    ", out);
        }
        items.Reset();
    }
    const bool ok = registrations.Ok() && customer.Ok() && items.Ok() && itemFields.Ok();
    if (!ok)
        error = sqlite3_errmsg(m_db);
    Exec(m_db, "COMMIT");
    return ok;
}
