#pragma once

#include "tools/imagegen/ByteWriter.h"

namespace imagegen {

// The desktop's icon at one size as a PNG file.
Bytes EncodeIconPng(int size);

}  // namespace imagegen
