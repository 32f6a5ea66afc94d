#pragma once

// Internal to platform/ui: decoding the Windows image forms the resources use.
// Every decoder checks sizes against its buffers and returns a null image (or
// none) for data that do not hold together; nothing outside the buffers is read.

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ui::detail {

// A DIB given as header-plus-colour-table and pixel rows (uncompressed 1, 4, 8,
// 24 or 32 bits per pixel, bottom-up or top-down).
QImage DecodeDib(const std::uint8_t* info, std::size_t infoSize, const std::uint8_t* bits, std::size_t bitsSize);
// A packed DIB: header, colour table and pixels in one buffer (a bitmap resource).
QImage DecodePackedDib(const std::uint8_t* data, std::size_t size);
// The images of an icon group in .ico form, each with its transparency mask applied.
std::vector<QImage> DecodeIconGroup(const std::uint8_t* data, std::size_t size);

}  // namespace ui::detail
