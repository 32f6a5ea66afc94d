#pragma once

#include "agent/Vocabulary.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

// The registration database. It is opened on first use; a file that cannot be
// opened, is not a database, fails its quick check or holds another schema
// makes every operation fail, and is never written, replaced or deleted. The
// first failure is reported on stderr, once.
class RegistrationStore {
public:
    explicit RegistrationStore(std::string path);
    ~RegistrationStore();

    RegistrationStore(const RegistrationStore&) = delete;
    RegistrationStore& operator=(const RegistrationStore&) = delete;

    bool IsUsable();

    // Runs body inside one write transaction; commits when it returns true.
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

private:
    bool Open();
    bool PrepareSchema();
    // Inside the write transaction: creates the tables of an empty database.
    // Returns what is wrong, or nothing.
    std::string CreateSchemaLocked();
    bool Fail(const std::string& what);

    std::string m_path;
    sqlite3* m_db = nullptr;
    bool m_opened = false;
    bool m_broken = false;
    bool m_reported = false;
};
