/*
 * Turns the raw bytes of Windows bitmaps and icons into 32-bit images. ReadLayout first checks the
 * header and derives row order, row length and colour table size from it; DecodeRows then walks
 * the pixels by that layout. The plain and packed bitmap decoders differ in where they find the
 * pixel bytes, while the icon decoder also splits the stated height in two and applies a mask.
 * Sizes are compared with the buffer before rows are read, and data that fail a check give a null
 * image or are left out of the icon group.
 */
#include "platform/ui/Images.h"

#include <cstring>

namespace ui::detail {

namespace {

constexpr std::size_t kInfoHeaderSize = 40;

std::uint32_t ReadU32(const std::uint8_t* p)
{
    // Built byte by byte, lowest first, so neither the host's byte order nor the alignment of p
    // matters: 01 02 00 00 gives 0x0201, which is 513.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

std::int32_t ReadI32(const std::uint8_t* p)
{
    return static_cast<std::int32_t>(ReadU32(p));
}

std::uint16_t ReadU16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

struct DibLayout {
    int width = 0;
    int height = 0;  // rows, always positive
    bool bottomUp = true;
    int bitCount = 0;
    std::size_t colours = 0;
    // Bytes from the start of one stored row to the next, padding included.
    std::size_t stride = 0;
};

// The colour count the header states, or 0 when it is impossible for the bit count.
std::size_t ColourCount(std::uint32_t used, int bitCount)
{
    // Above 8 bits the pixels carry their own colours, yet the table's length still decides where
    // the pixels of a packed DIB begin.
    if (bitCount > 8)
        return used <= 256 ? used : 0;
    const std::size_t most = std::size_t(1) << bitCount;
    // A stated count of zero means a full table: 16 entries at 4 bits.
    if (used == 0)
        return most;
    return used <= most ? used : 0;
}

bool ReadLayout(const std::uint8_t* info, std::size_t infoSize, DibLayout& layout)
{
    if (!info || infoSize < kInfoHeaderSize || ReadU32(info) != kInfoHeaderSize)
        return false;
    const std::int32_t width = ReadI32(info + 4);
    const std::int32_t height = ReadI32(info + 8);
    const int bitCount = ReadU16(info + 14);
    const std::uint32_t compression = ReadU32(info + 16);
    constexpr std::int32_t kMostPixels = 16384;
    // The lower bound on height also keeps the negation below from overflowing, and the upper
    // bound on width holds a row to 16384 * 4 = 65536 bytes.
    if (width <= 0 || width > kMostPixels || height == 0 || height < -kMostPixels || height > kMostPixels)
        return false;
    if (compression != 0)
        return false;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        return false;
    layout.width = width;
    layout.height = height < 0 ? -height : height;
    layout.bottomUp = height > 0;
    layout.bitCount = bitCount;
    layout.colours = ColourCount(ReadU32(info + 32), bitCount);
    if (bitCount <= 8 && layout.colours == 0)
        return false;
    // Rows are padded to whole 4-byte units: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 is
    // 8, so the stride is 32 bytes for 30 bytes of pixels.
    layout.stride = ((std::size_t(width) * bitCount + 31) / 32) * 4;
    // On success the whole table lies inside the buffer; callers rely on this when they subtract
    // the table's end from the size.
    return infoSize >= kInfoHeaderSize + 4 * layout.colours;
}

QRgb TableColour(const std::uint8_t* table, std::size_t colours, unsigned index)
{
    // A pixel may name an entry that a shortened table lacks; it becomes black instead of reading
    // past the table.
    if (index >= colours)
        return qRgb(0, 0, 0);
    const std::uint8_t* entry = table + 4 * index;  // blue, green, red, reserved
    return qRgb(entry[2], entry[1], entry[0]);
}

unsigned PixelIndex(const std::uint8_t* row, int x, int bitCount)
{
    switch (bitCount) {
    // The leftmost pixel sits in the highest bit: x = 10 takes byte 1 and shifts it right by 5.
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    // An even x takes the high half of the byte, an odd x the low half.
    case 4: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF;
    default: return row[x];
    }
}

QRgb PixelColour(const std::uint8_t* row, int x, const DibLayout& layout, const std::uint8_t* table)
{
    if (layout.bitCount <= 8)
        return TableColour(table, layout.colours, PixelIndex(row, x, layout.bitCount));
    const std::uint8_t* p = row + std::size_t(x) * (layout.bitCount / 8);
    // The fourth byte of a 32-bit pixel is ignored, so the colour comes out opaque.
    return qRgb(p[2], p[1], p[0]);
}

// Decodes `rows` rows of the layout (an icon's colour part is half its header's height).
QImage DecodeRows(const DibLayout& layout, int rows, const std::uint8_t* table, const std::uint8_t* bits,
                  std::size_t bitsSize)
{
    // Dividing avoids a product that could overflow; the stride is never 0 because the width is at
    // least 1.
    if (!bits || bitsSize / layout.stride < std::size_t(rows))
        return {};
    QImage image(layout.width, rows, QImage::Format_ARGB32);
    for (int y = 0; y < rows; ++y) {
        // Bottom-up data store the last row first: with 3 rows, image row 0 comes from stored row
        // 2.
        const int source = layout.bottomUp ? rows - 1 - y : y;
        const std::uint8_t* row = bits + std::size_t(source) * layout.stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < layout.width; ++x)
            out[x] = PixelColour(row, x, layout, table);
    }
    return image;
}

void ApplyMask(QImage& image, const std::uint8_t* mask, std::size_t maskSize, bool bottomUp)
{
    // The mask has one bit per pixel and its own padding: a width of 48 gives 8 bytes a row,
    // whatever the colour part's stride.
    const std::size_t stride = ((std::size_t(image.width()) + 31) / 32) * 4;
    if (maskSize / stride < std::size_t(image.height()))
        return;  // no mask: the image stays opaque
    for (int y = 0; y < image.height(); ++y) {
        const int source = bottomUp ? image.height() - 1 - y : y;
        const std::uint8_t* row = mask + std::size_t(source) * stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (PixelIndex(row, x, 1))
                out[x] = qRgba(0, 0, 0, 0);
        }
    }
}

QImage DecodeIconImage(const std::uint8_t* data, std::size_t size)
{
    DibLayout layout;
    // An icon's header counts colour and mask rows together, so an odd height cannot be split; a
    // stated 64 means 32 rows of picture.
    if (!ReadLayout(data, size, layout) || layout.height % 2 != 0)
        return {};
    const int rows = layout.height / 2;  // colour rows, then the mask's
    const std::size_t tableEnd = kInfoHeaderSize + 4 * layout.colours;
    const std::uint8_t* bits = data + tableEnd;
    const std::size_t bitsSize = size - tableEnd;
    QImage image = DecodeRows(layout, rows, data + kInfoHeaderSize, bits, bitsSize);
    if (image.isNull())
        return {};
    // DecodeRows has already found this many bytes present, so the mask's size below cannot wrap
    // below zero.
    const std::size_t colourBytes = layout.stride * std::size_t(rows);
    ApplyMask(image, bits + colourBytes, bitsSize - colourBytes, layout.bottomUp);
    return image;
}

}  // namespace

QImage DecodeDib(const std::uint8_t* info, std::size_t infoSize, const std::uint8_t* bits, std::size_t bitsSize)
{
    DibLayout layout;
    if (!ReadLayout(info, infoSize, layout))
        return {};
    return DecodeRows(layout, layout.height, info + kInfoHeaderSize, bits, bitsSize);
}

QImage DecodePackedDib(const std::uint8_t* data, std::size_t size)
{
    DibLayout layout;
    if (!ReadLayout(data, size, layout))
        return {};
    const std::size_t tableEnd = kInfoHeaderSize + 4 * layout.colours;
    return DecodeDib(data, tableEnd, data + tableEnd, size - tableEnd);
}

std::vector<QImage> DecodeIconGroup(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kDirSize = 6;
    constexpr std::size_t kEntrySize = 16;
    std::vector<QImage> images;
    if (!data || size < kDirSize || ReadU16(data) != 0 || ReadU16(data + 2) != 1)
        return images;
    const std::size_t count = ReadU16(data + 4);
    if ((size - kDirSize) / kEntrySize < count)
        return images;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = data + kDirSize + i * kEntrySize;
        const std::size_t length = ReadU32(entry + 8);
        const std::size_t offset = ReadU32(entry + 12);
        // Written as a subtraction so that offset + length cannot overflow. An entry that points
        // outside the data is skipped and the others are still decoded.
        if (offset > size || length > size - offset)
            continue;
        QImage image = DecodeIconImage(data + offset, length);
        if (!image.isNull())
            images.push_back(std::move(image));
    }
    return images;
}

}  // namespace ui::detail
