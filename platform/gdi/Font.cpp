#include "platform/gdi/Font.h"

namespace {

// Beyond this no device has a use for a font, and the backends' arithmetic stays safe.
constexpr LONG kMaxHeight = 1 << 20;

}  // namespace

CFont::CFont() = default;
CFont::~CFont() = default;

BOOL CFont::CreateFont(LONG height, LONG weight, unsigned char italic, unsigned char underline)
{
    if (m_font != nullptr || height > kMaxHeight || height < -kMaxHeight || weight < 0 || weight > 1000)
        return FALSE;
    m_font = std::make_unique<LOGFONT>(LOGFONT{height, weight, italic, underline});
    return TRUE;
}

BOOL CFont::DeleteObject()
{
    if (m_font == nullptr)
        return FALSE;
    m_font.reset();
    return TRUE;
}
