/*
 * Writes listing rows as CSV or as one JSON object per line, and checks the time an export starts
 * from. A CSV row stands alone. A JSON row is compared with the registration, section and item
 * still open, which tells which brackets to close and open before its field is written. JSON rows
 * must therefore arrive in listing order, with Finish after the last one to close its object.
 */
#include "tools/regserver/RegistrationExport.h"

#include "platform/text/Text.h"

#include <charconv>
#include <cstdio>

namespace {

constexpr const char* kCsvHeader = "registration,received,section,position,id,field,value\r\n";

bool IsDigits(std::string_view text)
{
    for (const char ch : text) {
        if (ch < '0' || ch > '9')
            return false;
    }
    return !text.empty();
}

// Callers check the shape first, so there are digits to read and at most four of them, which
// cannot overflow an int.
int Number(std::string_view digits)
{
    int value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool IsRealDate(int year, int month, int day)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month is checked before it indexes kDays. With the leap day, 2024-02-29 passes (29 <= 28
    // + 1) and 2023-02-29 does not.
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    return day <= kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

// Digits at the given offsets with the given separators between them.
bool HasShape(std::string_view text, std::string_view shape)
{
    if (text.size() != shape.size())
        return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        // A 'd' in the shape stands for one digit; any other character stands for itself.
        if (shape[i] == 'd' ? !IsDigits(text.substr(i, 1)) : text[i] != shape[i])
            return false;
    }
    return true;
}

std::string_view SectionName(std::string_view itemKind)
{
    return itemKind.empty() ? "customer" : itemKind;
}

}  // namespace

std::optional<std::string> ExportSince(std::string_view text)
{
    // Both forms are brought to the long one, so the checks below can read fixed offsets:
    // 2024-02-29 becomes 2024-02-29T00:00:00Z. A second of 60 is refused.
    std::string full(text);
    if (HasShape(text, "dddd-dd-dd"))
        full += "T00:00:00Z";
    else if (!HasShape(text, "dddd-dd-ddTdd:dd:ddZ"))
        return std::nullopt;
    const std::string_view view(full);
    if (!IsRealDate(Number(view.substr(0, 4)), Number(view.substr(5, 2)), Number(view.substr(8, 2))) ||
        Number(view.substr(11, 2)) > 23 || Number(view.substr(14, 2)) > 59 || Number(view.substr(17, 2)) > 59)
        return std::nullopt;
    return full;
}

std::string JsonString(std::string_view text)
{
    // Returns true when it has written the character itself, and false when it has written
    // nothing.
    const auto escape = [](char32_t ch, std::string& out) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += static_cast<char>(ch);
            return true;
        }
        // The line separators are valid JSON either way; escaped, a line stays one line for JavaScript readers too.
        if (ch >= 0x20 && ch != 0x2028 && ch != 0x2029)
            return false;
        char spelled[8];
        std::snprintf(spelled, sizeof spelled, "\\u%04X", static_cast<unsigned>(ch));
        out += spelled;
        return true;
    };
    return "\"" + RewriteUtf8(text, escape, [](unsigned char, std::string& out) { out += "\xEF\xBF\xBD"; }) + "\"";
}

// Inner quotes are doubled, so a"b is written as "a""b".
std::string CsvField(std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string out = "\"";
    for (const char ch : text) {
        if (ch == '"')
            out += '"';
        out += ch;
    }
    return out + "\"";
}

CRegistrationExport::CRegistrationExport(std::ostream& out, ExportFormat format) : m_out(out), m_format(format)
{
    // Written at once, so an export without rows still has its header.
    if (m_format == ExportFormat::Csv)
        m_out << kCsvHeader;
}

void CRegistrationExport::Add(const ListingRow& row)
{
    if (m_format == ExportFormat::Csv)
        AddCsv(row);
    else
        AddJson(row);
}

void CRegistrationExport::AddCsv(const ListingRow& row)
{
    // Stored positions count from 0 and the export from 1; a customer row leaves the column empty.
    const std::string position = row.itemKind.empty() ? std::string() : std::to_string(row.itemPosition + 1);
    m_out << row.number << ',' << CsvField(row.received) << ',' << SectionName(row.itemKind) << ',' << position << ','
          << CsvField(row.itemId) << ',' << CsvField(row.name) << ',' << CsvField(row.value) << "\r\n";
}

// Rows come customer first, then applications, then devices, each item's fields together:
// the object is written as they arrive, never held whole.
void CRegistrationExport::AddJson(const ListingRow& row)
{
    // Finish closes the previous registration's object. Before the first row m_number is -1, and
    // Finish writes nothing.
    if (row.number != m_number) {
        Finish();
        m_number = row.number;
        m_out << "{\"registration\":" << row.number << ",\"received\":" << JsonString(row.received)
              << ",\"customer\":[";
        m_section = Section::Customer;
        m_fieldsInList = 0;
    }
    const Section section = row.itemKind.empty()            ? Section::Customer
                            : row.itemKind == "application" ? Section::Applications
                                                            : Section::Devices;
    // This must come before the item test. Application 0 and device 0 share a position, and only
    // the closing of the old item on a change of section shows that the device is a new one.
    OpenSection(section);
    if (section != Section::Customer && (!m_itemOpen || row.itemPosition != m_itemPosition)) {
        CloseItem();
        m_out << (m_itemsInList > 0 ? "," : "") << "{\"id\":" << JsonString(row.itemId) << ",\"fields\":[";
        ++m_itemsInList;
        m_itemOpen = true;
        m_itemPosition = row.itemPosition;
        m_fieldsInList = 0;
    }
    // A row without a field has done its work by now: its registration or item is open, with an
    // empty list.
    if (!row.hasField)
        return;
    m_out << (m_fieldsInList > 0 ? "," : "") << "{\"name\":" << JsonString(row.name)
          << ",\"value\":" << JsonString(row.value) << '}';
    ++m_fieldsInList;
}

// Moves on to a later section, writing the empty lists of those passed over.
void CRegistrationExport::OpenSection(Section section)
{
    // Each step's leading bracket ends the list before it. Going from customer straight to devices
    // writes an empty applications list on the way, and the loop never goes back.
    while (m_section < section) {
        CloseItem();
        m_section = m_section == Section::Customer ? Section::Applications : Section::Devices;
        m_out << (m_section == Section::Applications ? "],\"applications\":[" : "],\"devices\":[");
        m_itemsInList = 0;
    }
}

void CRegistrationExport::CloseItem()
{
    if (!m_itemOpen)
        return;
    m_out << "]}";
    m_itemOpen = false;
}

// Every object gets all three lists, so a registration with only a customer ends in empty
// applications and devices. Resetting m_number makes a second call write nothing.
void CRegistrationExport::Finish()
{
    if (m_format != ExportFormat::JsonLines || m_number < 0)
        return;
    OpenSection(Section::Devices);
    CloseItem();
    m_out << "]}\n";
    m_number = -1;
}
