#pragma once

#include "tools/imagegen/Canvas.h"

#include <cstddef>
#include <vector>

namespace imagegen {

struct Rgb {
    int r, g, b;
};

Rgb ToRgb(const Colour& c);

// A palette of 256 entries for the colours given.
std::vector<Rgb> Palette(const std::vector<Rgb>& colours);

// The palette entry closest to a colour, weighting the channels as the eye does.
std::size_t Nearest(const std::vector<Rgb>& palette, double r, double g, double b);

}  // namespace imagegen
