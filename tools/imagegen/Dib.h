#pragma once

#include "tools/imagegen/ByteWriter.h"
#include "tools/imagegen/Canvas.h"
#include "tools/imagegen/Quantise.h"

#include <cstdint>
#include <vector>

namespace imagegen {

// A BITMAPINFOHEADER without compression.
void PutInfoHeader(Bytes& out, int width, int height, int bitCount, std::uint32_t imageSize, std::uint32_t colours);
// RGBQUAD entries.
void PutPalette(Bytes& out, const std::vector<Rgb>& palette);

// The packed DIB of a picture: 8 bits a pixel, dithered to its own palette.
Bytes EncodePicture(const Canvas& canvas);
// A .bmp file holding a packed DIB with a full 256-entry palette.
Bytes BitmapFile(const Bytes& packedDib);

}  // namespace imagegen
