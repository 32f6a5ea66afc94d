/*
 * Paints a landscape from back to front: sky with glow, sun, four ranges of hills, grass, two
 * birds and the titles. Later layers cover earlier ones, so the order of the steps matters.
 * Positions are in pixels with y growing downwards, and no random numbers are used, so each run
 * gives the same picture.
 */
#include "tools/imagegen/Drawing.h"

#include "tools/imagegen/BitmapFont.h"

#include <string>

namespace imagegen {

// A hovering kestrel seen from below: pointed wings spread, tail fanned.
std::vector<Point> Kestrel(double cx, double cy, double size)
{
    // The right half in units of size, starting and ending on the axis; negative y is above the
    // centre.
    const std::vector<Point> right = {
        {0.00, -0.36}, {0.05, -0.34}, {0.08, -0.27}, {0.09, -0.21}, {0.22, -0.25}, {0.40, -0.30}, {0.60, -0.33},
        {0.80, -0.31}, {0.98, -0.24}, {0.84, -0.19}, {0.70, -0.14}, {0.54, -0.11}, {0.38, -0.07}, {0.22, -0.03},
        {0.10, 0.04},  {0.08, 0.16},  {0.13, 0.44},  {0.17, 0.56},  {0.06, 0.60},  {0.00, 0.61},
    };
    std::vector<Point> outline;
    for (const Point& p : right)
        outline.push_back({cx + p.x * size, cy + p.y * size});
    // Mirrors the right half on the way back up. Its first and last points lie on the axis and are
    // skipped so that they do not appear twice: 20 points give an outline of 38.
    for (auto it = right.rbegin() + 1; it != right.rend() - 1; ++it)
        outline.push_back({cx - it->x * size, cy + it->y * size});
    return outline;
}

namespace {

void DrawKestrel(Canvas& canvas, double cx, double cy, double size, const Colour& colour)
{
    const std::vector<Point> outline = Kestrel(cx, cy, size);
    FillShape(canvas, int(cx - size) - 1, int(cy - size) - 1, int(cx + size) + 1, int(cy + size) + 1, colour,
              [&](double x, double y) { return Inside(outline, x, y); });
}

double Ridge(double x, double base, double a1, double f1, double a2, double f2, double phase)
{
    return base + a1 * std::sin(x * f1 + phase) + a2 * std::sin(x * f2 + phase * 2.3) +
           0.35 * a2 * std::sin(x * f2 * 3.1 + phase);
}

}  // namespace

Canvas DrawPicture()
{
    constexpr int kWidth = 379;
    constexpr int kHeight = 283;
    Canvas canvas(kWidth, kHeight, {});
    const Colour zenith{0.16, 0.33, 0.62};
    const Colour horizon{0.98, 0.80, 0.56};
    const Colour sunGlow{1.0, 0.93, 0.72};
    const double sunX = 268, sunY = 150, sunR = 26;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Mix clamps the share, so from y = 175 downwards this is the plain horizon colour.
            Colour sky = Mix(zenith, horizon, std::pow(y / 175.0, 1.6));
            const double d = std::hypot(x - sunX, y - sunY);
            // The glow's share is 0.75 at the sun's centre and about 0.28 at 60 pixels from it.
            sky = Mix(sky, sunGlow, std::exp(-d / 60.0) * 0.75);
            canvas.At(x, y) = sky;
        }
    }
    FillShape(canvas, int(sunX - sunR), int(sunY - sunR), int(sunX + sunR), int(sunY + sunR), {1.0, 0.97, 0.86},
              [&](double x, double y) { return std::hypot(x - sunX, y - sunY) <= sunR; });

    struct Layer {
        double base, a1, f1, a2, f2, phase;
        Colour top, bottom;
    };
    // Ordered from the farthest range to the nearest, since each is painted down to the bottom
    // edge over those before it.
    const Layer layers[] = {
        {150, 16, 0.011, 7, 0.043, 0.6, {0.55, 0.58, 0.74}, {0.66, 0.66, 0.76}},
        {176, 13, 0.017, 6, 0.061, 2.1, {0.36, 0.45, 0.58}, {0.46, 0.53, 0.60}},
        {205, 10, 0.013, 5, 0.052, 4.0, {0.25, 0.42, 0.33}, {0.34, 0.50, 0.32}},
        {238, 7, 0.009, 4, 0.037, 5.2, {0.38, 0.56, 0.24}, {0.22, 0.38, 0.15}},
    };
    for (const Layer& layer : layers) {
        // A ridge rises at most a1 + 1.35 * a2 above its base, so the factor 1.4 leaves a small
        // margin; for the first range the box starts at 123.
        FillShape(canvas, 0, int(layer.base - layer.a1 - layer.a2 * 1.4) - 1, kWidth - 1, kHeight - 1, layer.top,
                  [&](double x, double y) {
                      return y >= Ridge(x, layer.base, layer.a1, layer.f1, layer.a2, layer.f2, layer.phase);
                  });
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const double ridge = Ridge(x, layer.base, layer.a1, layer.f1, layer.a2, layer.f2, layer.phase);
                // The soft edge made by FillShape is left alone; more than a pixel below the ridge
                // a gradient replaces the flat colour and reaches the bottom colour after 60
                // pixels.
                if (y > ridge + 1)
                    canvas.At(x, y) = Mix(layer.top, layer.bottom, (y - ridge) / 60.0);
            }
        }
    }
    // Meadow grass: a few darker strokes near the bottom.
    for (int i = 0; i < 90; ++i) {
        // Uneven steps wrapped by fmod scatter the strokes, with feet from y = 262 to 282 and
        // heights from 5 to 12.
        const double x = std::fmod(i * 97.31, kWidth);
        const double y = 262 + std::fmod(i * 13.7, 20);
        const double h = 5 + std::fmod(i * 7.3, 7);
        FillShape(canvas, int(x) - 2, int(y - h) - 1, int(x) + 3, int(y) + 1, {0.16, 0.30, 0.11},
                  [&](double px, double py) {
                      // t runs from 0 at the foot to 1 at the tip, while the stroke leans 2 pixels
                      // to the right and its half width shrinks from 0.9 to 0.2.
                      const double t = (y - py) / h;
                      return t >= 0 && t <= 1 && std::abs(px - (x + t * 2.0)) <= 0.7 * (1 - t) + 0.2;
                  });
    }

    DrawKestrel(canvas, 118, 104, 62, {0.17, 0.12, 0.10});
    DrawKestrel(canvas, 318, 100, 13, {0.30, 0.25, 0.28});

    const std::string title = "KESTRIN";
    const double scale = 5;
    const double left = (kWidth - TextWidth(title, scale)) / 2;
    // The shadow goes first, so that the title covers it.
    DrawText(canvas, title, left + 2, 14 + 2, scale, {0.10, 0.17, 0.35});
    DrawText(canvas, title, left, 14, scale, {1.0, 0.98, 0.92});
    const std::string subtitle = "PRODUCT REGISTRATION";
    const double small = 2;
    DrawText(canvas, subtitle, (kWidth - TextWidth(subtitle, small)) / 2, 56, small, {0.95, 0.95, 1.0});
    return canvas;
}

}  // namespace imagegen
