#pragma once

#include "platform/base/Types.h"
#include "platform/ui/PaintDC.h"
#include "platform/ui/Resources.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// A device-independent bitmap loaded from a module's resources.
class CDibPicture {
public:
    CDibPicture() = default;
    virtual ~CDibPicture() = default;

    CDibPicture(const CDibPicture&) = delete;
    CDibPicture& operator=(const CDibPicture&) = delete;

    // At its natural size, upper-left corner at (x, y); nothing when nothing is loaded.
    virtual void Draw(CPaintDC& dc, int x, int y);
    // Non-zero when the bitmap was found and holds together: a 40-byte header, a
    // colour table and pixel rows that all fit in the resource. Otherwise nothing
    // is loaded (and nothing past the resource's end is ever read).
    virtual BOOL Load(HINSTANCE instance, const char16_t* name);

    LONG Width() const;
    LONG Height() const;
    // The colour table behind the 40-byte header (blue, green, red, reserved), or null.
    const std::uint8_t* ColourTable() const;
    // The header's used-colours field, or 2 to the power of its bit count when that is 0.
    UINT ColourCount() const;

private:
    std::unique_ptr<std::uint8_t[]> m_pHeader;
    std::size_t m_headerSize = 0;
    std::unique_ptr<std::uint8_t[]> m_pBits;
    std::size_t m_bitsSize = 0;
};
