#pragma once

#include "platform/base/Types.h"
#include "platform/text/PtrOrderedVector.h"

#include <string>

// One item of the printed form. It may hold several printed lines ("\n") and
// several columns ("\t"). `height` goes unchanged to the font creation as
// device units (0 leaves it to the device); all-zero font fields print in the
// device's current font.
class CReportLine {
public:
    CReportLine(std::u16string text, LONG height, LONG underline, LONG bold, LONG italic, LONG columns);
    virtual ~CReportLine();

    // Texts equal code unit for code unit and all five numbers equal.
    bool operator==(const CReportLine& other) const;

    bool HasOwnFont() const { return height != 0 || underline != 0 || bold != 0 || italic != 0; }

    std::u16string text;
    LONG height;
    LONG underline;
    LONG bold;
    LONG italic;
    LONG columns;
};

// The form's lines, in order. The list never owns its items.
using CReportLineList = TPtrOrderedVector<CReportLine>;
