// Draws picture 138 (the Welcome page's landscape with a hovering kestrel) and
// icon group 128, and writes them as C++ sources holding the resource bytes in
// their Windows forms: a packed 8-bit DIB and an .ico file with 4-bit images.
// Run at build time; also writes the raw .bmp and .ico beside them for viewing.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <iostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Colour {
    double r = 0, g = 0, b = 0;
};

Colour Mix(const Colour& a, const Colour& b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

struct Canvas {
    int width;
    int height;
    std::vector<Colour> pixels;

    Canvas(int w, int h, Colour fill) : width(w), height(h), pixels(std::size_t(w) * h, fill) {}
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

bool Inside(const std::vector<Point>& polygon, double x, double y)
{
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point& a = polygon[i];
        const Point& b = polygon[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Fills a shape given by a point test, 4 x 4 samples per pixel for smooth edges.
template <class Test>
void FillShape(Canvas& canvas, int x0, int y0, int x1, int y1, const Colour& colour, Test test)
{
    constexpr int kSamples = 4;
    for (int y = std::max(0, y0); y <= std::min(canvas.height - 1, y1); ++y) {
        for (int x = std::max(0, x0); x <= std::min(canvas.width - 1, x1); ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += test(x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples) ? 1 : 0;
            canvas.Blend(x, y, colour, double(hits) / (kSamples * kSamples));
        }
    }
}

// A hovering kestrel seen from below: pointed wings spread, tail fanned.
std::vector<Point> Kestrel(double cx, double cy, double size)
{
    const std::vector<Point> right = {
        {0.00, -0.36}, {0.05, -0.34}, {0.08, -0.27}, {0.09, -0.21}, {0.22, -0.25}, {0.40, -0.30},
        {0.60, -0.33}, {0.80, -0.31}, {0.98, -0.24}, {0.84, -0.19}, {0.70, -0.14}, {0.54, -0.11},
        {0.38, -0.07}, {0.22, -0.03}, {0.10, 0.04}, {0.08, 0.16}, {0.13, 0.44}, {0.17, 0.56},
        {0.06, 0.60}, {0.00, 0.61},
    };
    std::vector<Point> outline;
    for (const Point& p : right)
        outline.push_back({cx + p.x * size, cy + p.y * size});
    for (auto it = right.rbegin() + 1; it != right.rend() - 1; ++it)
        outline.push_back({cx - it->x * size, cy + it->y * size});
    return outline;
}

void DrawKestrel(Canvas& canvas, double cx, double cy, double size, const Colour& colour)
{
    const std::vector<Point> outline = Kestrel(cx, cy, size);
    FillShape(canvas, int(cx - size) - 1, int(cy - size) - 1, int(cx + size) + 1, int(cy + size) + 1, colour,
              [&](double x, double y) { return Inside(outline, x, y); });
}

// 5 x 7 capitals for the titles.
const char* Glyph(char c)
{
    switch (c) {
    case 'A': return " ### #   ##   #######   ##   ##   #";
    case 'C': return " ### #   ##    #    #    #   # ### ";
    case 'D': return "#### #   ##   ##   ##   ##   ##### ";
    case 'E': return "######    #    #### #    #    #####";
    case 'G': return " ### #   ##    # ####   ##   # ####";
    case 'I': return " ###   #    #    #    #    #   ### ";
    case 'K': return "#   ##  # # #  ##   # #  #  # #   #";
    case 'N': return "#   ###  ## # ##  ###   ##   ##   #";
    case 'O': return " ### #   ##   ##   ##   ##   # ### ";
    case 'P': return "#### #   ##   ##### #    #    #    ";
    case 'R': return "#### #   ##   ##### # #  #  # #   #";
    case 'S': return " #####    #     ###     #    ##### ";
    case 'T': return "#####  #    #    #    #    #    #  ";
    case 'U': return "#   ##   ##   ##   ##   ##   # ### ";
    default: return "                                   ";
    }
}

double TextWidth(const std::string& text, double scale)
{
    return text.empty() ? 0 : (text.size() * 6 - 1) * scale;
}

void DrawText(Canvas& canvas, const std::string& text, double left, double top, double scale, const Colour& colour)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* glyph = Glyph(text[i]);
        const double x0 = left + i * 6 * scale;
        FillShape(canvas, int(x0), int(top), int(x0 + 5 * scale) + 1, int(top + 7 * scale) + 1, colour,
                  [&](double x, double y) {
                      const int column = int((x - x0) / scale);
                      const int row = int((y - top) / scale);
                      return column >= 0 && column < 5 && row >= 0 && row < 7 && glyph[row * 5 + column] == '#';
                  });
    }
}

double Ridge(double x, double base, double a1, double f1, double a2, double f2, double phase)
{
    return base + a1 * std::sin(x * f1 + phase) + a2 * std::sin(x * f2 + phase * 2.3) +
           0.35 * a2 * std::sin(x * f2 * 3.1 + phase);
}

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
            Colour sky = Mix(zenith, horizon, std::pow(y / 175.0, 1.6));
            const double d = std::hypot(x - sunX, y - sunY);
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
    const Layer layers[] = {
        {150, 16, 0.011, 7, 0.043, 0.6, {0.55, 0.58, 0.74}, {0.66, 0.66, 0.76}},
        {176, 13, 0.017, 6, 0.061, 2.1, {0.36, 0.45, 0.58}, {0.46, 0.53, 0.60}},
        {205, 10, 0.013, 5, 0.052, 4.0, {0.25, 0.42, 0.33}, {0.34, 0.50, 0.32}},
        {238, 7, 0.009, 4, 0.037, 5.2, {0.38, 0.56, 0.24}, {0.22, 0.38, 0.15}},
    };
    for (const Layer& layer : layers) {
        FillShape(canvas, 0, int(layer.base - layer.a1 - layer.a2 * 1.4) - 1, kWidth - 1, kHeight - 1, layer.top,
                  [&](double x, double y) {
                      return y >= Ridge(x, layer.base, layer.a1, layer.f1, layer.a2, layer.f2, layer.phase);
                  });
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const double ridge = Ridge(x, layer.base, layer.a1, layer.f1, layer.a2, layer.f2, layer.phase);
                if (y > ridge + 1)
                    canvas.At(x, y) = Mix(layer.top, layer.bottom, (y - ridge) / 60.0);
            }
        }
    }
    // Meadow grass: a few darker strokes near the bottom.
    for (int i = 0; i < 90; ++i) {
        const double x = std::fmod(i * 97.31, kWidth);
        const double y = 262 + std::fmod(i * 13.7, 20);
        const double h = 5 + std::fmod(i * 7.3, 7);
        FillShape(canvas, int(x) - 2, int(y - h) - 1, int(x) + 3, int(y) + 1, {0.16, 0.30, 0.11},
                  [&](double px, double py) {
                      const double t = (y - py) / h;
                      return t >= 0 && t <= 1 && std::abs(px - (x + t * 2.0)) <= 0.7 * (1 - t) + 0.2;
                  });
    }

    DrawKestrel(canvas, 118, 104, 62, {0.17, 0.12, 0.10});
    DrawKestrel(canvas, 318, 100, 13, {0.30, 0.25, 0.28});

    const std::string title = "KESTRIN";
    const double scale = 5;
    const double left = (kWidth - TextWidth(title, scale)) / 2;
    DrawText(canvas, title, left + 2, 14 + 2, scale, {0.10, 0.17, 0.35});
    DrawText(canvas, title, left, 14, scale, {1.0, 0.98, 0.92});
    const std::string subtitle = "PRODUCT REGISTRATION";
    const double small = 2;
    DrawText(canvas, subtitle, (kWidth - TextWidth(subtitle, small)) / 2, 56, small, {0.95, 0.95, 1.0});
    return canvas;
}

struct Rgb {
    int r, g, b;
};

Rgb ToRgb(const Colour& c)
{
    auto channel = [](double v) { return std::clamp(int(std::lround(v * 255)), 0, 255); };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

// Median cut: splits the box with the widest channel range until 256 boxes remain.
std::vector<Rgb> MedianCut(std::vector<Rgb> colours, std::size_t count)
{
    struct Box {
        std::size_t begin, end;
    };
    auto range = [&](const Box& box, int channel) {
        int low = 255, high = 0;
        for (std::size_t i = box.begin; i < box.end; ++i) {
            const int v = channel == 0 ? colours[i].r : channel == 1 ? colours[i].g : colours[i].b;
            low = std::min(low, v);
            high = std::max(high, v);
        }
        return high - low;
    };
    std::vector<Box> boxes = {{0, colours.size()}};
    while (boxes.size() < count) {
        std::size_t widest = boxes.size();
        int widestRange = 0, widestChannel = 0;
        for (std::size_t b = 0; b < boxes.size(); ++b) {
            if (boxes[b].end - boxes[b].begin < 2)
                continue;
            for (int channel = 0; channel < 3; ++channel) {
                const int r = range(boxes[b], channel);
                if (r > widestRange) {
                    widestRange = r;
                    widest = b;
                    widestChannel = channel;
                }
            }
        }
        if (widest == boxes.size())
            break;
        Box box = boxes[widest];
        const auto key = [widestChannel](const Rgb& c) { return widestChannel == 0 ? c.r : widestChannel == 1 ? c.g : c.b; };
        std::sort(colours.begin() + box.begin, colours.begin() + box.end,
                  [&](const Rgb& a, const Rgb& b) { return key(a) < key(b); });
        const std::size_t middle = box.begin + (box.end - box.begin) / 2;
        boxes[widest] = {box.begin, middle};
        boxes.push_back({middle, box.end});
    }
    std::vector<Rgb> palette;
    for (const Box& box : boxes) {
        long r = 0, g = 0, b = 0;
        for (std::size_t i = box.begin; i < box.end; ++i) {
            r += colours[i].r;
            g += colours[i].g;
            b += colours[i].b;
        }
        const long n = long(box.end - box.begin);
        palette.push_back({int(r / n), int(g / n), int(b / n)});
    }
    while (palette.size() < count)
        palette.push_back({0, 0, 0});
    return palette;
}

// The most frequent exact colours (the flat areas, which must not dither), then
// median cut for the rest of the 256 entries.
std::vector<Rgb> Palette(const std::vector<Rgb>& colours)
{
    constexpr std::size_t kExact = 64;
    std::map<std::uint32_t, std::size_t> counts;
    for (const Rgb& c : colours)
        ++counts[std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | std::uint32_t(c.b)];
    std::vector<std::pair<std::size_t, std::uint32_t>> byCount;
    for (const auto& [key, count] : counts)
        byCount.push_back({count, key});
    std::sort(byCount.begin(), byCount.end(), std::greater<>());
    std::vector<Rgb> palette;
    for (std::size_t i = 0; i < byCount.size() && i < kExact; ++i) {
        const std::uint32_t key = byCount[i].second;
        palette.push_back({int(key >> 16), int(key >> 8 & 0xFF), int(key & 0xFF)});
    }
    const std::vector<Rgb> rest = MedianCut(colours, 256 - palette.size());
    palette.insert(palette.end(), rest.begin(), rest.end());
    return palette;
}

std::size_t Nearest(const std::vector<Rgb>& palette, double r, double g, double b)
{
    std::size_t best = 0;
    double bestDistance = 1e18;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const double dr = palette[i].r - r, dg = palette[i].g - g, db = palette[i].b - b;
        const double distance = 0.30 * dr * dr + 0.59 * dg * dg + 0.11 * db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

void Put16(Bytes& out, std::uint16_t v)
{
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}

void Put32(Bytes& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

void PutInfoHeader(Bytes& out, int width, int height, int bitCount, std::uint32_t imageSize, std::uint32_t colours)
{
    Put32(out, 40);
    Put32(out, std::uint32_t(width));
    Put32(out, std::uint32_t(height));
    Put16(out, 1);
    Put16(out, std::uint16_t(bitCount));
    Put32(out, 0);  // BI_RGB
    Put32(out, imageSize);
    Put32(out, 2835);  // 72 dpi
    Put32(out, 2835);
    Put32(out, colours);
    Put32(out, colours);
}

void PutPalette(Bytes& out, const std::vector<Rgb>& palette)
{
    for (const Rgb& c : palette) {
        out.push_back(std::uint8_t(c.b));
        out.push_back(std::uint8_t(c.g));
        out.push_back(std::uint8_t(c.r));
        out.push_back(0);
    }
}

// The packed DIB: bottom-up 8-bit rows with Floyd-Steinberg dithering.
Bytes EncodePicture(const Canvas& canvas)
{
    std::vector<Rgb> colours;
    for (const Colour& c : canvas.pixels)
        colours.push_back(ToRgb(c));
    const std::vector<Rgb> palette = Palette(colours);

    const std::size_t stride = (std::size_t(canvas.width) + 3) / 4 * 4;
    Bytes rows(stride * canvas.height, 0);
    std::vector<std::array<double, 3>> error(std::size_t(canvas.width + 2) * 2, {0, 0, 0});
    for (int y = 0; y < canvas.height; ++y) {
        auto* current = &error[(y % 2) * (canvas.width + 2) + 1];
        auto* next = &error[((y + 1) % 2) * (canvas.width + 2) + 1];
        std::fill(next - 1, next + canvas.width + 1, std::array<double, 3>{0, 0, 0});
        for (int x = 0; x < canvas.width; ++x) {
            const Rgb c = colours[std::size_t(y) * canvas.width + x];
            // Clamped, so that an error carried along a flat area cannot reach a far colour.
            const double r = std::clamp(c.r + current[x][0], 0.0, 255.0);
            const double g = std::clamp(c.g + current[x][1], 0.0, 255.0);
            const double b = std::clamp(c.b + current[x][2], 0.0, 255.0);
            const std::size_t index = Nearest(palette, r, g, b);
            rows[std::size_t(canvas.height - 1 - y) * stride + x] = std::uint8_t(index);
            const double er = r - palette[index].r, eg = g - palette[index].g, eb = b - palette[index].b;
            auto spread = [&](std::array<double, 3>& cell, double weight) {
                cell[0] += er * weight;
                cell[1] += eg * weight;
                cell[2] += eb * weight;
            };
            spread(current[x + 1], 7.0 / 16);
            spread(next[x - 1], 3.0 / 16);
            spread(next[x], 5.0 / 16);
            spread(next[x + 1], 1.0 / 16);
        }
    }
    Bytes out;
    PutInfoHeader(out, canvas.width, canvas.height, 8, std::uint32_t(rows.size()), 256);
    PutPalette(out, palette);
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

// The 16 colours of the standard VGA palette, which 4-bit icons use.
const std::vector<Rgb> kVga = {
    {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
    {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
};

// One icon image: a sun with the kestrel across it, transparent around the disc.
Bytes EncodeIconImage(int size)
{
    const double c = size / 2.0;
    const double radius = size / 2.0 - 0.5;
    Canvas canvas(size, size, {0, 0, 0});
    std::vector<bool> opaque(std::size_t(size) * size, false);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            opaque[std::size_t(y) * size + x] = std::hypot(x + 0.5 - c, y + 0.5 - c) <= radius;
    const double sunR = radius * 0.62;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
            canvas.At(x, y) = d <= sunR ? Colour{1, 1, 0} : Colour{0, 0, 0.5};
        }
    }
    const std::vector<Point> bird = Kestrel(c, c + size * 0.05, size * 0.50);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (Inside(bird, x + 0.5, y + 0.5))
                canvas.At(x, y) = {0.5, 0, 0};

    const std::size_t colourStride = (std::size_t(size) * 4 + 31) / 32 * 4;
    const std::size_t maskStride = (std::size_t(size) + 31) / 32 * 4;
    Bytes colourRows(colourStride * size, 0), maskRows(maskStride * size, 0);
    for (int y = 0; y < size; ++y) {
        const std::size_t row = std::size_t(size - 1 - y);
        for (int x = 0; x < size; ++x) {
            const Rgb rgb = ToRgb(canvas.At(x, y));
            const bool visible = opaque[std::size_t(y) * size + x];
            const std::size_t index = visible ? Nearest(kVga, rgb.r, rgb.g, rgb.b) : 0;
            colourRows[row * colourStride + x / 2] |= std::uint8_t(index << (x % 2 ? 0 : 4));
            if (!visible)
                maskRows[row * maskStride + x / 8] |= std::uint8_t(0x80 >> (x % 8));
        }
    }
    Bytes out;
    PutInfoHeader(out, size, size * 2, 4, std::uint32_t(colourRows.size() + maskRows.size()), 0);
    PutPalette(out, kVga);
    out.insert(out.end(), colourRows.begin(), colourRows.end());
    out.insert(out.end(), maskRows.begin(), maskRows.end());
    return out;
}

Bytes EncodeIconGroup()
{
    const std::vector<int> sizes = {32, 16};
    std::vector<Bytes> images;
    for (int size : sizes)
        images.push_back(EncodeIconImage(size));
    Bytes out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, std::uint16_t(images.size()));
    std::uint32_t offset = std::uint32_t(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        out.push_back(std::uint8_t(sizes[i]));
        out.push_back(std::uint8_t(sizes[i]));
        out.push_back(16);
        out.push_back(0);
        Put16(out, 1);
        Put16(out, 4);
        Put32(out, std::uint32_t(images[i].size()));
        Put32(out, offset);
        offset += std::uint32_t(images[i].size());
    }
    for (const Bytes& image : images)
        out.insert(out.end(), image.begin(), image.end());
    return out;
}

bool WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

bool WriteSource(const std::string& path, const std::string& name, const Bytes& bytes)
{
    std::ofstream file(path);
    file << "// Generated by res/generator/ImageGenerator.cpp; do not edit.\n"
         << "#include \"res/Images.h\"\n\n"
         << "namespace {\nconstexpr std::uint8_t kBytes[" << bytes.size() << "] = {";
    for (std::size_t i = 0; i < bytes.size(); ++i)
        file << (i % 24 == 0 ? "\n    " : "") << int(bytes[i]) << ',';
    file << "\n};\n}  // namespace\n\nconst ImageResource " << name << "{kBytes, sizeof kBytes};\n";
    return bool(file);
}

Bytes BitmapFile(const Bytes& packedDib)
{
    Bytes file;
    file.push_back('B');
    file.push_back('M');
    Put32(file, std::uint32_t(14 + packedDib.size()));
    Put32(file, 0);
    Put32(file, 14 + 40 + 1024);
    file.insert(file.end(), packedDib.begin(), packedDib.end());
    return file;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " <output folder>\n";
        return 2;
    }
    const std::string folder = argv[1];
    const Bytes picture = EncodePicture(DrawPicture());
    const Bytes icon = EncodeIconGroup();
    const bool written = WriteSource(folder + "/Picture138.cpp", "g_picture138", picture) &&
                         WriteSource(folder + "/Icon128.cpp", "g_icon128", icon) &&
                         WriteFile(folder + "/picture138.bmp", BitmapFile(picture)) &&
                         WriteFile(folder + "/icon128.ico", icon);
    if (!written) {
        std::cerr << argv[0] << ": cannot write into " << folder << "\n";
        return 1;
    }
    return 0;
}
