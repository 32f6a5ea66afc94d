/*
 * Holds a picture as floating-point colours and paints shapes into it with soft edges. FillShape
 * samples the caller's point test within each pixel and passes the share of hits to Blend, which
 * mixes the colour into what is already there, so later shapes cover earlier ones.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace imagegen {

struct Colour {
    double r = 0, g = 0, b = 0;
};

inline Colour Mix(const Colour& a, const Colour& b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

struct Canvas {
    int width;
    int height;
    std::vector<Colour> pixels;

    Canvas(int w, int h, Colour fill) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
    // Pixels are stored row by row; there is no range check here, unlike in Blend.
    Colour& At(int x, int y) { return pixels[std::size_t(y) * width + x]; }
    void Blend(int x, int y, const Colour& c, double coverage)
    {
        if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0)
            return;
        At(x, y) = Mix(At(x, y), c, coverage);
    }
};

struct Point {
    double x, y;
};

// Even-odd rule.
bool Inside(const std::vector<Point>& polygon, double x, double y);

// Fills a shape given by a point test, 4 x 4 samples per pixel for smooth edges.
template <class Test>
void FillShape(Canvas& canvas, int x0, int y0, int x1, int y1, const Colour& colour, Test test)
{
    constexpr int kSamples = 4;
    // Both ends of the box are inclusive and cut to the canvas, so a box may stick out.
    for (int y = std::max(0, y0); y <= std::min(canvas.height - 1, y1); ++y) {
        for (int x = std::max(0, x0); x <= std::min(canvas.width - 1, x1); ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += test(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples) ? 1 : 0;
            // With 8 of 16 samples inside, the pixel moves halfway to the colour.
            canvas.Blend(x, y, colour, double(hits) / (kSamples * kSamples));
        }
    }
}

}  // namespace imagegen
