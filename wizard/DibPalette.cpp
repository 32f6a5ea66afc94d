/*
 * Makes a logical palette from a loaded picture's colour table and deletes it on destruction;
 * without colours no palette is created.
 */
#include "wizard/DibPalette.h"

#include <vector>

CDibPalette::CDibPalette(const CDibPicture& picture)
{
    constexpr std::uint16_t kPaletteVersion = 0x300;
    const std::uint8_t* table = picture.ColourTable();
    const UINT count = picture.ColourCount();
    if (!table || count == 0)
        return;
    std::vector<PALETTEENTRY> entries(count);
    for (UINT i = 0; i < count; ++i) {
        const std::uint8_t* quad = table + 4 * i;  // blue, green, red, reserved
        // PALETTEENTRY begins with red, so the first and third bytes change places.
        entries[i] = {quad[2], quad[1], quad[0], 0};
    }
    CreatePalette(kPaletteVersion, entries);
}

CDibPalette::~CDibPalette()
{
    DeleteObject();
}
