#pragma once

#include "tools/imagegen/Canvas.h"

#include <cmath>
#include <vector>

namespace imagegen {

// The outline of a hovering kestrel seen from below, centred on (cx, cy).
std::vector<Point> Kestrel(double cx, double cy, double size);

// Picture 138: the Welcome page's landscape with a hovering kestrel and the titles.
Canvas DrawPicture();

// The icon's design: a sun with the kestrel across it on a navy disc, nothing
// outside the disc. The Windows icon samples it at pixel centres, the desktop's
// PNG icons over 4 x 4 points per pixel.
struct IconDesign {
    double centre, radius, sunRadius;
    std::vector<Point> bird;

    explicit IconDesign(int size)
        : centre(size / 2.0),
          radius(size / 2.0 - 0.5),
          sunRadius(radius * 0.62),
          bird(Kestrel(centre, centre + size * 0.05, size * 0.50))
    {
    }
    bool Covers(double x, double y) const { return std::hypot(x - centre, y - centre) <= radius; }
    Colour At(double x, double y) const
    {
        if (Inside(bird, x, y))
            return {0.5, 0, 0};
        return std::hypot(x - centre, y - centre) <= sunRadius ? Colour{1, 1, 0} : Colour{0, 0, 0.5};
    }
};

}  // namespace imagegen
