/*
 * Keeps a palette's entries and draws bitmaps through a dialog's painter. The selected palette is
 * remembered but takes no part in drawing: StretchDIBits gets its colours from the bitmap's own
 * table or pixels.
 */
#include "platform/ui/PaintDC.h"

#include "platform/ui/Images.h"
#include "platform/ui/Painter.h"

BOOL CPalette::CreatePalette(std::uint16_t version, const std::vector<PALETTEENTRY>& entries)
{
    constexpr std::uint16_t kPaletteVersion = 0x300;
    // A palette already created is refused, so its entries stay until DeleteObject clears them.
    if (version != kPaletteVersion || entries.empty() || m_created)
        return FALSE;
    m_entries = entries;
    m_created = true;
    return TRUE;
}

BOOL CPalette::DeleteObject()
{
    if (!m_created)
        return FALSE;
    m_entries.clear();
    m_created = false;
    return TRUE;
}

CPalette* CPaintDC::SelectPalette(CPalette* pPalette, BOOL)
{
    // The caller gets the earlier selection to put back later; it is null the first time.
    CPalette* previous = m_selected;
    m_selected = pPalette;
    return previous;
}

UINT CPaintDC::RealizePalette()
{
    return 0;  // true colour: no system palette entries change
}

int CPaintDC::StretchDIBits(int x, int y, int cx, int cy, int srcX, int srcY, int srcCx, int srcCy, const void* bits,
                            std::size_t bitsSize, const void* info, std::size_t infoSize)
{
    const QImage image = ui::detail::DecodeDib(static_cast<const std::uint8_t*>(info), infoSize,
                                               static_cast<const std::uint8_t*>(bits), bitsSize);
    if (image.isNull())
        return 0;
    m_painter.painter.drawImage(QRect(x, y, cx, cy), image, QRect(srcX, srcY, srcCx, srcCy));
    // Counts source rows, not painted ones: 20 rows stretched to a height of 40 return 20.
    return srcCy;
}
