#pragma once

#include "platform/ui/PaintDC.h"
#include "wizard/DibPicture.h"

// A logical palette made from a picture's colour table.
class CDibPalette : public CPalette {
public:
    explicit CDibPalette(const CDibPicture& picture);
    ~CDibPalette() override;
};
