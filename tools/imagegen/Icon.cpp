/*
 * Builds an .ico file with two images of the icon design. EncodeIconImage samples the design once
 * per pixel and writes a 4-bit bitmap followed by a 1-bit mask for the area outside the disc.
 * EncodeIconGroup encodes the images first, because the directory in front of them states their
 * sizes and offsets.
 */
#include "tools/imagegen/Icon.h"

#include "tools/imagegen/Dib.h"
#include "tools/imagegen/Drawing.h"
#include "tools/imagegen/Quantise.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace imagegen {
namespace {

// The 16 colours of the standard VGA palette, which 4-bit icons use.
const std::vector<Rgb> kVga = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};

// One icon image in the 16 VGA colours with a transparency mask.
Bytes EncodeIconImage(int size)
{
    const IconDesign design(size);
    Canvas canvas(size, size, {0, 0, 0});
    std::vector<bool> opaque(std::size_t(size) * size, false);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            opaque[std::size_t(y) * size + x] = design.Covers(x + 0.5, y + 0.5);
            canvas.At(x, y) = design.At(x + 0.5, y + 0.5);
        }
    }

    // Both strides are rounded up to 32 bits: 16 bytes of colour and 4 of mask for 32 pixels, 8
    // and 4 for 16 pixels.
    const std::size_t colourStride = (std::size_t(size) * 4 + 31) / 32 * 4;
    const std::size_t maskStride = (std::size_t(size) + 31) / 32 * 4;
    Bytes colourRows(colourStride * size, 0), maskRows(maskStride * size, 0);
    for (int y = 0; y < size; ++y) {
        const std::size_t row = std::size_t(size - 1 - y);
        for (int x = 0; x < size; ++x) {
            const Rgb rgb = ToRgb(canvas.At(x, y));
            const bool visible = opaque[std::size_t(y) * size + x];
            // Pixels outside the disc have to be black, index 0, because Windows combines the
            // colour with the background by XOR where the mask is set.
            const std::size_t index = visible ? Nearest(kVga, rgb.r, rgb.g, rgb.b) : 0;
            // Two pixels share a byte, the left one in the high half: x = 5 goes into the low half
            // of byte 2.
            colourRows[row * colourStride + x / 2] |= std::uint8_t(index << (x % 2 ? 0 : 4));
            if (!visible)
                maskRows[row * maskStride + x / 8] |= std::uint8_t(0x80 >> (x % 8));
        }
    }
    Bytes out;
    // An icon's header states twice the height, for colour rows and mask rows together; zero
    // colours means all 16.
    PutInfoHeader(out, size, size * 2, 4, std::uint32_t(colourRows.size() + maskRows.size()), 0);
    PutPalette(out, kVga);
    out.insert(out.end(), colourRows.begin(), colourRows.end());
    out.insert(out.end(), maskRows.begin(), maskRows.end());
    return out;
}

}  // namespace

Bytes EncodeIconGroup()
{
    const std::vector<int> sizes = {32, 16};
    std::vector<Bytes> images;
    for (int size : sizes)
        images.push_back(EncodeIconImage(size));
    Bytes out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, std::uint16_t(images.size()));
    // Six bytes of header and 16 per directory entry: the first image starts at 38, and the second
    // at 782, after 744 bytes.
    std::uint32_t offset = std::uint32_t(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        out.push_back(std::uint8_t(sizes[i]));
        out.push_back(std::uint8_t(sizes[i]));
        out.push_back(16);
        out.push_back(0);
        Put16(out, 1);
        Put16(out, 4);
        Put32(out, std::uint32_t(images[i].size()));
        Put32(out, offset);
        offset += std::uint32_t(images[i].size());
    }
    for (const Bytes& image : images)
        out.insert(out.end(), image.begin(), image.end());
    return out;
}

}  // namespace imagegen
