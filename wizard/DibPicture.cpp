/*
 * Copies a bitmap resource into two buffers, the header with its colour table and the pixel rows,
 * and draws from them. Load compares the sizes the header claims with the size of the resource
 * before it copies. A null header buffer means nothing is loaded; Draw and the accessors test for
 * it, so they can be called in that state.
 */
#include "wizard/DibPicture.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kHeaderSize = 40;

std::uint32_t Read32(const std::uint8_t* p)
{
    // Put together byte by byte, so the data needs no alignment and the host's byte order does not
    // matter.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::uint16_t Read16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::uint64_t ColourCountOf(const std::uint8_t* header)
{
    const std::uint32_t used = Read32(header + 32);
    const unsigned bitCount = Read16(header + 14);
    if (used != 0)
        return used;
    // An 8-bit picture with 0 in the used field has 1 << 8 = 256 colours.
    return bitCount < 32 ? std::uint64_t(1) << bitCount : ~std::uint64_t(0);
}

// The bytes that the rows of the picture take, or 0 when the header cannot describe a picture.
std::uint64_t PixelBytes(const std::uint8_t* header)
{
    const auto width = static_cast<std::int32_t>(Read32(header + 4));
    const auto height = static_cast<std::int32_t>(Read32(header + 8));
    const unsigned bitCount = Read16(header + 14);
    // INT32_MIN is refused because its negation does not fit in 32 bits, and Draw negates negative
    // heights.
    if (width <= 0 || height == 0 || height == INT32_MIN || bitCount == 0 || bitCount > 32)
        return 0;
    // Rows are padded to whole 4-byte units: 5 pixels of 8 bits are 40 bits, (40 + 31) / 32 = 2
    // units, so 8 bytes.
    const std::uint64_t stride = (std::uint64_t(width) * bitCount + 31) / 32 * 4;
    return stride * std::uint64_t(height < 0 ? -std::int64_t(height) : height);
}

}  // namespace

BOOL CDibPicture::Load(HINSTANCE instance, const char16_t* name)
{
    // The earlier picture goes first, so a failed load leaves the object empty.
    m_pHeader.reset();
    m_pBits.reset();
    m_headerSize = m_bitsSize = 0;
    const ImageResource* resource = instance && instance->findBitmap && name ? instance->findBitmap(name) : nullptr;
    if (!resource || !resource->data || resource->size < kHeaderSize)
        return FALSE;
    const std::uint8_t* data = resource->data;
    if (Read32(data) != kHeaderSize)
        return FALSE;
    const std::uint64_t colours = ColourCountOf(data);
    // Dividing the space avoids multiplying an unchecked count: 1064 bytes leave 1024 / 4 = 256
    // possible entries.
    if (colours > (resource->size - kHeaderSize) / 4)
        return FALSE;
    const std::size_t headerSize = kHeaderSize + 4 * std::size_t(colours);
    const std::size_t bitsSize = resource->size - headerSize;
    const std::uint64_t needed = PixelBytes(data);
    if (needed == 0 || needed > bitsSize)
        return FALSE;

    m_pHeader = std::make_unique<std::uint8_t[]>(headerSize);
    std::memcpy(m_pHeader.get(), data, headerSize);
    m_headerSize = headerSize;
    m_pBits = std::make_unique<std::uint8_t[]>(std::max<std::size_t>(bitsSize, 1));
    std::memcpy(m_pBits.get(), data + headerSize, bitsSize);
    m_bitsSize = bitsSize;
    return TRUE;
}

void CDibPicture::Draw(CPaintDC& dc, int x, int y)
{
    if (!m_pHeader)
        return;
    const LONG width = Width();
    // A negative height marks rows stored from the top down; only its magnitude is a size.
    const LONG height = Height() < 0 ? -Height() : Height();
    dc.StretchDIBits(x, y, width, height, 0, 0, width, height, m_pBits.get(), m_bitsSize, m_pHeader.get(),
                     m_headerSize);
}

LONG CDibPicture::Width() const
{
    return m_pHeader ? static_cast<LONG>(Read32(m_pHeader.get() + 4)) : 0;
}

LONG CDibPicture::Height() const
{
    return m_pHeader ? static_cast<LONG>(Read32(m_pHeader.get() + 8)) : 0;
}

const std::uint8_t* CDibPicture::ColourTable() const
{
    return m_pHeader ? m_pHeader.get() + kHeaderSize : nullptr;
}

UINT CDibPicture::ColourCount() const
{
    return m_pHeader ? static_cast<UINT>((m_headerSize - kHeaderSize) / 4) : 0;
}
