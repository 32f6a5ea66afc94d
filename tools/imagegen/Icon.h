#pragma once

#include "tools/imagegen/ByteWriter.h"

namespace imagegen {

// Icon group 128 as an .ico file: 32 and 16 pixels in the 16 VGA colours.
Bytes EncodeIconGroup();

}  // namespace imagegen
