#include "tools/regserver/PostgresRegistrationStore.h"

#include "tools/regserver/RegistrationListing.h"
#include "tools/regserver/StoreSql.h"
#include "tools/regserver/StoreTarget.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kSchemaVersion = 1;

const SqlDialect kDialect = {
    .rowId = "bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY",
    .reference = "bigint",
    .bytes = "bytea",
    .time = "timestamptz",
    .digestColumn = "bytea NOT NULL",  // added to empty tables: nothing to fill in
    .receivedText = "to_char(r.received AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"')",
    .receivedSince = "($1::timestamptz IS NULL OR r.received >= $1::timestamptz)",
};

// The tables' version, in table kestrin_schema.
constexpr const char* kSchemaTable = R"sql(
CREATE TABLE kestrin_schema (version integer NOT NULL);
INSERT INTO kestrin_schema (version) VALUES (1);
)sql";

// Advisory locks of this program: (kLockClass, 0) guards the schema, (kLockClass, n)
// the documents whose digest begins with n.
constexpr const char* kLockClass = "1263816020";

constexpr const char* kLockDocuments = "lock_documents";
constexpr const char* kLockDocumentsSql =
    "SELECT pg_advisory_xact_lock(1263816020, key) FROM unnest($1::integer[]) AS key";

// One registration in one statement, unless the same document arrived within a day
// before: then its number. The documents are locked first, so that this statement,
// which sees what was committed when it started, finds a row another server has just
// committed for the same document.
constexpr const char* kStoreRegistration = "store_registration";
constexpr const char* kStoreRegistrationSql = R"sql(
WITH earlier AS (
    SELECT id FROM registrations
    WHERE digest = $3::bytea AND received >= $1::timestamptz - interval '1 day'
    ORDER BY id LIMIT 1),
registration AS (
    INSERT INTO registrations (received, document, digest)
    SELECT $1::timestamptz, $2::bytea, $3::bytea WHERE NOT EXISTS (SELECT FROM earlier)
    RETURNING id),
customer AS (
    INSERT INTO customer_fields (registration_id, position, name, value)
    SELECT registration.id, field.position - 1, field.name, field.value
    FROM registration, unnest($4::text[], $5::text[]) WITH ORDINALITY AS field (name, value, position)),
item AS (
    INSERT INTO items (registration_id, kind, position, id)
    SELECT registration.id, item.kind, item.position, item.id
    FROM registration, unnest($6::text[], $7::integer[], $8::text[]) AS item (kind, position, id)
    RETURNING row, kind, position),
item_field AS (
    INSERT INTO item_fields (item_row, position, name, value)
    SELECT item.row, field.position, field.name, field.value
    FROM item JOIN unnest($9::text[], $10::integer[], $11::integer[], $12::text[], $13::text[])
        AS field (kind, item_position, position, name, value)
        ON field.kind = item.kind AND field.item_position = item.position)
SELECT id, true FROM registration UNION ALL SELECT id, false FROM earlier
)sql";

class CResult {
public:
    explicit CResult(PGresult* result) : m_result(result) {}
    ~CResult() { PQclear(m_result); }
    CResult(const CResult&) = delete;
    CResult& operator=(const CResult&) = delete;
    PGresult* get() const { return m_result; }
    std::string Text(int row, int column) const
    {
        return std::string(PQgetvalue(m_result, row, column),
                           static_cast<std::size_t>(PQgetlength(m_result, row, column)));
    }

private:
    PGresult* m_result;
};

std::string MessageOf(PGconn* connection)
{
    std::string message = PQerrorMessage(connection);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message;
}

// Whether trying again later may succeed: the connection or the server went away, or
// the server is starting, shutting down, out of resources, or a standby after a fail-over.
bool IsTransient(PGconn* connection, PGresult* result)
{
    if (PQstatus(connection) != CONNECTION_OK)
        return true;
    const char* state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    if (state == nullptr)
        return false;
    const std::string_view code(state);
    return code.starts_with("08") || code.starts_with("53") || code.starts_with("57P") || code == "40001" ||
           code == "40P01" || code == "25006";
}

// A PostgreSQL array literal, each element quoted: it travels as a bound parameter.
std::string TextArray(const std::vector<std::string_view>& elements)
{
    std::string out = "{";
    for (std::string_view element : elements) {
        if (out.size() > 1)
            out += ',';
        out += '"';
        for (char ch : element) {
            if (ch == '"' || ch == '\\')
                out += '\\';
            out += ch;
        }
        out += '"';
    }
    return out + '}';
}

std::string IntegerArray(const std::vector<long long>& elements)
{
    std::string out = "{";
    for (long long element : elements) {
        if (out.size() > 1)
            out += ',';
        out += std::to_string(element);
    }
    return out + '}';
}

// The lock key of a document: the first four bytes of its digest. Two documents
// sharing a key only wait for each other.
std::int32_t LockKey(const std::string& digest)
{
    std::uint32_t key = 0;
    std::memcpy(&key, digest.data(), std::min(sizeof key, digest.size()));
    return static_cast<std::int32_t>(key);
}

// The parameters of kStoreRegistrationSql; the document and digest in binary.
struct StoreParameters {
    explicit StoreParameters(const PendingRegistration& pending)
    {
        std::vector<std::string_view> names, values, kinds, ids, fieldKinds, fieldNames, fieldValues;
        std::vector<long long> positions, fieldItems, fieldPositions;
        for (const RegistrationField& field : pending.registration.customer) {
            names.push_back(field.name);
            values.push_back(field.value);
        }
        const auto addItems = [&](const std::vector<RegistrationItem>& items, std::string_view kind) {
            for (std::size_t i = 0; i < items.size(); ++i) {
                kinds.push_back(kind);
                positions.push_back(static_cast<long long>(i));
                ids.push_back(items[i].id);
                for (std::size_t f = 0; f < items[i].fields.size(); ++f) {
                    fieldKinds.push_back(kind);
                    fieldItems.push_back(static_cast<long long>(i));
                    fieldPositions.push_back(static_cast<long long>(f));
                    fieldNames.push_back(items[i].fields[f].name);
                    fieldValues.push_back(items[i].fields[f].value);
                }
            }
        };
        addItems(pending.registration.applications, "application");
        addItems(pending.registration.devices, "device");
        texts = {std::string(pending.received),
                 std::string(pending.document),
                 pending.digest,
                 TextArray(names),
                 TextArray(values),
                 TextArray(kinds),
                 IntegerArray(positions),
                 TextArray(ids),
                 TextArray(fieldKinds),
                 IntegerArray(fieldItems),
                 IntegerArray(fieldPositions),
                 TextArray(fieldNames),
                 TextArray(fieldValues)};
        for (const std::string& text : texts) {
            pointers.push_back(text.c_str());
            lengths.push_back(static_cast<int>(text.size()));
            formats.push_back(pointers.size() == 2 || pointers.size() == 3 ? 1 : 0);
        }
    }

    std::vector<std::string> texts;
    std::vector<const char*> pointers;
    std::vector<int> lengths;
    std::vector<int> formats;
};

}  // namespace

CPostgresRegistrationStore::CPostgresRegistrationStore(const std::string& uri) : m_uri(uri), m_shownUri(MaskedUri(uri))
{
}

CPostgresRegistrationStore::~CPostgresRegistrationStore()
{
    PQfinish(m_connection);
}

std::unique_ptr<CPostgresRegistrationStore> CPostgresRegistrationStore::Open(const std::string& uri, bool readOnly,
                                                                             std::string& error)
{
    std::unique_ptr<CPostgresRegistrationStore> store(new CPostgresRegistrationStore(uri));
    if (!store->Connect(error))
        return nullptr;
    if (readOnly)
        return store;
    if (!store->PrepareSchema(error))
        return nullptr;
    if (!store->PrepareStatements()) {
        error = store->m_shownUri + ": " + store->m_failure.error;
        return nullptr;
    }
    store->m_writable = true;
    return store;
}

bool CPostgresRegistrationStore::Connect(std::string& error)
{
    // Keywords before the URI are defaults it may override; those after it hold. A statement the
    // database cannot finish in time fails rather than holding every registration behind it, and a
    // peer that has gone away without a word is noticed by TCP keepalives instead of never.
    const char* const keywords[] = {"connect_timeout",
                                    "keepalives",
                                    "keepalives_idle",
                                    "keepalives_interval",
                                    "keepalives_count",
                                    "tcp_user_timeout",
                                    "options",
                                    "application_name",
                                    "dbname",
                                    "client_encoding",
                                    nullptr};
    const char* const values[] = {
        "10",
        "1",
        "10",
        "5",
        "3",
        "20000",
        "-c statement_timeout=5s -c lock_timeout=5s -c idle_in_transaction_session_timeout=60s",
        "kestrin-regserver",
        m_uri.c_str(),
        "UTF8",
        nullptr};
    m_connection = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(m_connection) == CONNECTION_OK) {
        // Notices (of the server's own) are no concern of the server's log.
        PQsetNoticeProcessor(
            m_connection, [](void*, const char*) {}, nullptr);
        return true;
    }
    error = m_shownUri + ": " + MessageOf(m_connection);
    return false;
}

bool CPostgresRegistrationStore::PrepareSchema(std::string& error)
{
    // Under the schema lock, so that servers starting together create the tables once.
    const int version = [this] {
        if (!Command("BEGIN") || !Command((std::string("SELECT pg_advisory_xact_lock(") + kLockClass + ", 0)").c_str()))
            return -1;
        const CResult exists(PQexec(m_connection, "SELECT to_regclass('kestrin_schema') IS NOT NULL"));
        if (!Expect(exists.get(), PGRES_TUPLES_OK))
            return -1;
        if (exists.Text(0, 0) != "t")
            return Command((SchemaSql(kDialect) + DigestSql(kDialect) + kSchemaTable).c_str()) ? kSchemaVersion : -1;
        const CResult found(PQexec(m_connection, "SELECT coalesce(max(version), 0) FROM kestrin_schema"));
        return Expect(found.get(), PGRES_TUPLES_OK) ? std::stoi(found.Text(0, 0)) : -1;
    }();
    if (version == kSchemaVersion && Command("COMMIT"))
        return true;
    error = m_shownUri + ": " +
            (version < 0 ? m_failure.error
                         : "the tables have schema version " + std::to_string(version) + ", this server knows " +
                               std::to_string(kSchemaVersion));
    Command("ROLLBACK");
    return false;
}

bool CPostgresRegistrationStore::PrepareStatements()
{
    const CResult lock(PQprepare(m_connection, kLockDocuments, kLockDocumentsSql, 0, nullptr));
    if (!Expect(lock.get(), PGRES_COMMAND_OK))
        return false;
    const CResult store(PQprepare(m_connection, kStoreRegistration, kStoreRegistrationSql, 0, nullptr));
    return Expect(store.get(), PGRES_COMMAND_OK);
}

bool CPostgresRegistrationStore::Reconnect()
{
    PQreset(m_connection);
    if (PQstatus(m_connection) != CONNECTION_OK) {
        m_failure = {Outcome::Unavailable, 0, MessageOf(m_connection)};
        return false;
    }
    return PrepareStatements();
}

bool CPostgresRegistrationStore::Begin()
{
    if (PQstatus(m_connection) != CONNECTION_OK && !Reconnect())
        return false;
    // Read committed whatever the database's default: each statement must see the rows
    // committed before it got the locks it waited for.
    constexpr const char* kBegin = "BEGIN ISOLATION LEVEL READ COMMITTED";
    if (Command(kBegin))
        return true;
    // A connection lost while idle (the database restarted) shows only now, before anything was sent.
    return PQstatus(m_connection) != CONNECTION_OK && Reconnect() && Command(kBegin);
}

void CPostgresRegistrationStore::CommitBatch(std::span<PendingRegistration* const> batch)
{
    std::lock_guard lock(m_mutex);
    if (!m_writable)
        return FailBatch(batch, Outcome::Failed, "the database is open for reading only");
    if (!Begin())
        return FailBatch(batch, m_failure.outcome, m_failure.error);
    if (StoreBatch(batch))
        return;
    const StoreResult failure = m_failure;
    if (PQstatus(m_connection) == CONNECTION_OK)
        Command("ROLLBACK");
    FailBatch(batch, failure.outcome, failure.error);
}

bool CPostgresRegistrationStore::StoreBatch(std::span<PendingRegistration* const> batch)
{
    // In one order everywhere, so that two servers locking the same documents cannot deadlock.
    std::vector<long long> keys;
    for (const PendingRegistration* pending : batch)
        keys.push_back(LockKey(pending->digest));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    const std::string keyArray = IntegerArray(keys);
    const char* const lockParameters[] = {keyArray.c_str()};
    const CResult locked(PQexecPrepared(m_connection, kLockDocuments, 1, lockParameters, nullptr, nullptr, 0));
    if (!Expect(locked.get(), PGRES_TUPLES_OK))
        return false;

    for (PendingRegistration* pending : batch) {
        const StoreParameters parameters(*pending);
        const CResult stored(PQexecPrepared(m_connection, kStoreRegistration,
                                            static_cast<int>(parameters.pointers.size()), parameters.pointers.data(),
                                            parameters.lengths.data(), parameters.formats.data(), 0));
        if (!Expect(stored.get(), PGRES_TUPLES_OK))
            return false;
        if (PQntuples(stored.get()) != 1) {
            m_failure = {Outcome::Failed, 0, "storing a registration gave no number"};
            return false;
        }
        pending->result = {
            stored.Text(0, 1) == "t" ? Outcome::Stored : Outcome::AlreadyStored, std::stoll(stored.Text(0, 0)), {}};
    }

    const CResult committed(PQexec(m_connection, "COMMIT"));
    if (!Expect(committed.get(), PGRES_COMMAND_OK))
        return false;
    // The server answers COMMIT of a transaction it has aborted with ROLLBACK.
    if (std::strcmp(PQcmdStatus(committed.get()), "COMMIT") != 0) {
        m_failure = {Outcome::Failed, 0, "the transaction was rolled back"};
        return false;
    }
    return true;
}

bool CPostgresRegistrationStore::ReadRows(const std::string& since, const std::function<void(const ListingRow&)>& take,
                                          std::string& error)
{
    std::lock_guard lock(m_mutex);
    // One snapshot, so that a registration stored meanwhile is either whole or absent.
    if (!Command("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")) {
        error = m_shownUri + ": " + m_failure.error;
        return false;
    }
    // Row by row: the whole listing need not fit in memory.
    const char* const sinceParameter = since.empty() ? nullptr : since.c_str();
    const std::string listing = ListingSql(kDialect);
    bool ok = PQsendQueryParams(m_connection, listing.c_str(), 1, nullptr, &sinceParameter, nullptr, nullptr, 0) == 1 &&
              PQsetSingleRowMode(m_connection) == 1;
    std::string failure = ok ? std::string() : MessageOf(m_connection);
    while (PGresult* next = PQgetResult(m_connection)) {
        const CResult result(next);
        const ExecStatusType status = PQresultStatus(next);
        if (status == PGRES_SINGLE_TUPLE) {
            ListingRow row;
            row.number = std::stoll(result.Text(0, 0));
            row.received = result.Text(0, 1);
            row.itemKind = result.Text(0, 2);
            row.itemPosition = std::stoll(result.Text(0, 3));
            row.itemId = result.Text(0, 4);
            row.hasField = PQgetisnull(next, 0, 6) == 0;
            row.name = result.Text(0, 6);
            row.value = result.Text(0, 7);
            take(row);
        } else if (status != PGRES_TUPLES_OK) {
            ok = false;
            failure = MessageOf(m_connection);
        }
    }
    Command("COMMIT");
    if (!ok)
        error = m_shownUri + ": " + failure;
    return ok;
}

bool CPostgresRegistrationStore::Command(const char* sql)
{
    const CResult result(PQexec(m_connection, sql));
    const ExecStatusType status = PQresultStatus(result.get());
    return status == PGRES_TUPLES_OK || Expect(result.get(), PGRES_COMMAND_OK);
}

bool CPostgresRegistrationStore::Expect(PGresult* result, int expected)
{
    if (PQresultStatus(result) == expected)
        return true;
    m_failure = {IsTransient(m_connection, result) ? Outcome::Unavailable : Outcome::Failed, 0,
                 MessageOf(m_connection)};
    return false;
}

bool CPostgresRegistrationStore::AcceptsWrites(std::string& error)
{
    std::lock_guard lock(m_mutex);
    if (!Begin()) {
        error = m_shownUri + ": " + m_failure.error;
        return false;
    }
    // A standby, or a database set read-only, answers but refuses writes.
    const CResult readOnly(PQexec(m_connection, "SELECT current_setting('transaction_read_only')"));
    const bool answered = Expect(readOnly.get(), PGRES_TUPLES_OK);
    const bool writable = answered && readOnly.Text(0, 0) == "off";
    if (!writable)
        error = m_shownUri + ": " + (answered ? "the database is read-only" : m_failure.error);
    if (PQstatus(m_connection) == CONNECTION_OK)
        Command("ROLLBACK");
    return writable;
}
