#pragma once

#include "tools/regserver/RegistrationListing.h"

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

enum class ExportFormat { Csv, JsonLines };

// Writes a store's listing rows for other programs, one row at a time, so that
// an export of any size takes the same memory.
//   Csv: a header, then one record per field (or per registration or item that
//   has none): registration,received,section,position,id,field,value. section is
//   customer, application or device; position counts a section's items from 1.
//   JsonLines: one object per registration, with its customer's fields and its
//   applications and devices, each with an id and its fields, in stored order.
class CRegistrationExport {
public:
    CRegistrationExport(std::ostream& out, ExportFormat format);
    void Add(const ListingRow& row);
    // Ends the last registration.
    void Finish();

private:
    enum class Section { Customer, Applications, Devices };

    void AddCsv(const ListingRow& row);
    void AddJson(const ListingRow& row);
    void OpenSection(Section section);
    void CloseItem();

    std::ostream& m_out;
    const ExportFormat m_format;
    long long m_number = -1;
    Section m_section = Section::Customer;
    bool m_itemOpen = false;
    long long m_itemPosition = -1;
    std::size_t m_itemsInList = 0;
    std::size_t m_fieldsInList = 0;
};

// "YYYY-MM-DD" (midnight UTC) or "YYYY-MM-DDTHH:MM:SSZ", a real date and time,
// as the stores compare received times; nothing when it is neither.
std::optional<std::string> ExportSince(std::string_view text);

// The text as a JSON string, quotes included; a byte that is not UTF-8 becomes U+FFFD.
std::string JsonString(std::string_view text);
// The text as one CSV field, quoted when it must be.
std::string CsvField(std::string_view text);
