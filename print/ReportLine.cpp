/*
 * Builds one form item from its text and layout numbers, and compares two items by content rather
 * than by address.
 */
#include "print/ReportLine.h"

#include <utility>

// Inside the initializers the inner names mean the parameters, so the string is moved, not copied
// again.
CReportLine::CReportLine(std::u16string text, LONG height, LONG underline, LONG bold, LONG italic, LONG columns)
    : text(std::move(text)), height(height), underline(underline), bold(bold), italic(italic), columns(columns)
{
}

CReportLine::~CReportLine() = default;

bool CReportLine::operator==(const CReportLine& other) const
{
    return text == other.text && height == other.height && underline == other.underline && bold == other.bold &&
           italic == other.italic && columns == other.columns;
}
