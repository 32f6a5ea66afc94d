#pragma once

#include "platform/base/Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct PALETTEENTRY {
    std::uint8_t peRed;
    std::uint8_t peGreen;
    std::uint8_t peBlue;
    std::uint8_t peFlags;
};

// The framework's palette object. Displays are true colour here: a selected
// palette changes nothing, but its colours are kept and can be read back.
class CPalette {
public:
    virtual ~CPalette() = default;

    BOOL CreatePalette(std::uint16_t version, const std::vector<PALETTEENTRY>& entries);
    BOOL DeleteObject();
    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    const std::vector<PALETTEENTRY>& Entries() const { return m_entries; }
    BOOL IsCreated() const { return m_created; }

private:
    std::vector<PALETTEENTRY> m_entries;
    bool m_created = false;
};

namespace ui::detail {
struct Painter;
}  // namespace ui::detail

// Painting on a dialog's background (CDialog::OnPaint).
class CPaintDC {
public:
    explicit CPaintDC(ui::detail::Painter& painter) : m_painter(painter) {}

    CPalette* SelectPalette(CPalette* pPalette, BOOL bForceBackground);
    UINT RealizePalette();

    // Copies a device-independent bitmap: `info` is the 40-byte header followed
    // by the colour table, `bits` the rows of pixels. Uncompressed 1, 4, 8, 24 and
    // 32 bits per pixel. Returns the number of rows drawn: 0 when the header and
    // the buffers do not agree (nothing outside the buffers is ever read).
    int StretchDIBits(int x, int y, int cx, int cy, int srcX, int srcY, int srcCx, int srcCy, const void* bits,
                      std::size_t bitsSize, const void* info, std::size_t infoSize);

private:
    ui::detail::Painter& m_painter;
    CPalette* m_selected = nullptr;
};
