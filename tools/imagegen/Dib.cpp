/*
 * Turns a canvas into an 8-bit Windows bitmap. EncodePicture builds a palette from all the pixels,
 * then replaces each pixel by a palette index and passes the colour error on to pixels not yet
 * visited. The writers append to the buffer they are given, so the order of calls is the order of
 * the bytes.
 */
#include "tools/imagegen/Dib.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace imagegen {

void PutInfoHeader(Bytes& out, int width, int height, int bitCount, std::uint32_t imageSize, std::uint32_t colours)
{
    Put32(out, 40);
    Put32(out, std::uint32_t(width));
    Put32(out, std::uint32_t(height));
    Put16(out, 1);
    Put16(out, std::uint16_t(bitCount));
    Put32(out, 0);  // BI_RGB
    Put32(out, imageSize);
    Put32(out, 2835);  // 72 dpi
    Put32(out, 2835);
    Put32(out, colours);
    Put32(out, colours);
}

void PutPalette(Bytes& out, const std::vector<Rgb>& palette)
{
    for (const Rgb& c : palette) {
        out.push_back(std::uint8_t(c.b));
        out.push_back(std::uint8_t(c.g));
        out.push_back(std::uint8_t(c.r));
        out.push_back(0);
    }
}

// The packed DIB: bottom-up 8-bit rows with Floyd-Steinberg dithering.
Bytes EncodePicture(const Canvas& canvas)
{
    std::vector<Rgb> colours;
    for (const Colour& c : canvas.pixels)
        colours.push_back(ToRgb(c));
    const std::vector<Rgb> palette = Palette(colours);

    // Rows are padded to a multiple of four bytes: a width of 379 gives 380.
    const std::size_t stride = (std::size_t(canvas.width) + 3) / 4 * 4;
    Bytes rows(stride * canvas.height, 0);
    // Two rows of errors, each with a spare cell at both ends, so that x - 1 and x + 1 need no
    // check at the edges.
    std::vector<std::array<double, 3>> error(std::size_t(canvas.width + 2) * 2, {0, 0, 0});
    for (int y = 0; y < canvas.height; ++y) {
        auto* current = &error[(y % 2) * (canvas.width + 2) + 1];
        auto* next = &error[((y + 1) % 2) * (canvas.width + 2) + 1];
        // This buffer was the current one for the row above, so its used errors are cleared before
        // new ones are added.
        std::fill(next - 1, next + canvas.width + 1, std::array<double, 3>{0, 0, 0});
        for (int x = 0; x < canvas.width; ++x) {
            const Rgb c = colours[std::size_t(y) * canvas.width + x];
            // Clamped, so that an error carried along a flat area cannot reach a far colour.
            const double r = std::clamp(c.r + current[x][0], 0.0, 255.0);
            const double g = std::clamp(c.g + current[x][1], 0.0, 255.0);
            const double b = std::clamp(c.b + current[x][2], 0.0, 255.0);
            const std::size_t index = Nearest(palette, r, g, b);
            rows[std::size_t(canvas.height - 1 - y) * stride + x] = std::uint8_t(index);
            const double er = r - palette[index].r, eg = g - palette[index].g, eb = b - palette[index].b;
            auto spread = [&](std::array<double, 3>& cell, double weight) {
                cell[0] += er * weight;
                cell[1] += eg * weight;
                cell[2] += eb * weight;
            };
            // The four weights add up to 16/16, so the whole error is handed on, except for what
            // lands in a spare cell or below the last row.
            spread(current[x + 1], 7.0 / 16);
            spread(next[x - 1], 3.0 / 16);
            spread(next[x], 5.0 / 16);
            spread(next[x + 1], 1.0 / 16);
        }
    }
    Bytes out;
    // The pixel rows follow the palette directly, so it has to have exactly the 256 entries stated
    // here.
    PutInfoHeader(out, canvas.width, canvas.height, 8, std::uint32_t(rows.size()), 256);
    PutPalette(out, palette);
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

Bytes BitmapFile(const Bytes& packedDib)
{
    Bytes file;
    file.push_back('B');
    file.push_back('M');
    Put32(file, std::uint32_t(14 + packedDib.size()));
    Put32(file, 0);
    // Offset of the pixel rows, 1078: file header, info header and 256 palette entries of four
    // bytes.
    Put32(file, 14 + 40 + 1024);
    file.insert(file.end(), packedDib.begin(), packedDib.end());
    return file;
}

}  // namespace imagegen
