#pragma once

#include "platform/base/Types.h"

#include <memory>

inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;

// A logical font: what is asked for, not a realised face. A zero height
// leaves the size to the device; a positive height is the character-cell
// height in device units, a negative one the character height.
struct LOGFONT {
    LONG lfHeight = 0;
    LONG lfWeight = FW_NORMAL;
    unsigned char lfItalic = 0;
    unsigned char lfUnderline = 0;

    bool operator==(const LOGFONT&) const = default;
};

using HFONT = const LOGFONT*;

// Holds at most one logical font. A device context copies the description
// when the font is selected, so deleting the font never leaves it dangling.
class CFont {
public:
    CFont();
    ~CFont();

    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // FALSE when the object already holds a font or a value is out of range.
    BOOL CreateFont(LONG height, LONG weight, unsigned char italic, unsigned char underline);
    BOOL DeleteObject();
    HFONT GetSafeHandle() const { return m_font.get(); }

private:
    std::unique_ptr<LOGFONT> m_font;
};
