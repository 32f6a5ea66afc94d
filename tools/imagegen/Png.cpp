/*
 * Writes the icon design as a PNG without a compression library. EncodeIconPng collects the pixel
 * rows, StoredZlib wraps them uncompressed, and PutPngChunk frames each part with its length and
 * checksum. Chunks carry a CRC-32, while the zlib stream ends with an Adler-32 of the raw rows.
 */
#include "tools/imagegen/Png.h"

#include "tools/imagegen/Drawing.h"
#include "tools/imagegen/Quantise.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace imagegen {
namespace {

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // Lowest bit first; 0u - (crc & 1u) is all ones or zero, and so applies the polynomial
        // without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutPngChunk(Bytes& out, const char* type, const Bytes& data)
{
    PutBig32(out, std::uint32_t(data.size()));
    // The length counts the data alone, while the CRC also covers the four type letters, so the
    // start is taken after the length.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBig32(out, Crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored blocks: the icons are small, and this needs no library.
Bytes StoredZlib(const Bytes& raw)
{
    Bytes out = {0x78, 0x01};
    std::size_t done = 0;
    // The body runs at least once, since even empty data needs a final block. A block holds up to
    // 65535 bytes: 256 x 256 pixels make 262400 bytes and so five blocks.
    do {
        const std::size_t length = std::min<std::size_t>(raw.size() - done, 0xFFFF);
        out.push_back(done + length == raw.size() ? 1 : 0);
        Put16(out, std::uint16_t(length));
        Put16(out, std::uint16_t(~length));
        out.insert(out.end(), raw.begin() + std::ptrdiff_t(done), raw.begin() + std::ptrdiff_t(done + length));
        done += length;
    } while (done < raw.size());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(out, (b << 16) | a);
    return out;
}

}  // namespace

// The desktop's icon at one size: 8-bit RGBA, edges smoothed by coverage.
Bytes EncodeIconPng(int size)
{
    constexpr int kSamples = 4;
    const IconDesign design(size);
    Bytes raw;
    for (int y = 0; y < size; ++y) {
        raw.push_back(0);  // filter: none
        for (int x = 0; x < size; ++x) {
            Colour sum;
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double px = x + (sx + 0.5) / kSamples, py = y + (sy + 0.5) / kSamples;
                    if (!design.Covers(px, py))
                        continue;
                    const Colour c = design.At(px, py);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                    ++covered;
                }
            }
            // The colour is averaged over the covered samples alone, so edges do not darken; alpha
            // carries the coverage, 4 of 16 giving 63. With no covered sample, dividing by 1
            // leaves the pixel black and transparent.
            const double n = covered ? covered : 1;
            const Rgb rgb = ToRgb({sum.r / n, sum.g / n, sum.b / n});
            raw.insert(raw.end(), {std::uint8_t(rgb.r), std::uint8_t(rgb.g), std::uint8_t(rgb.b),
                                   std::uint8_t(255 * covered / (kSamples * kSamples))});
        }
    }
    Bytes header;
    PutBig32(header, std::uint32_t(size));
    PutBig32(header, std::uint32_t(size));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter variants, no interlace
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutPngChunk(png, "IHDR", header);
    PutPngChunk(png, "IDAT", StoredZlib(raw));
    PutPngChunk(png, "IEND", {});
    return png;
}

}  // namespace imagegen
