/*
 * Builds a palette of 256 entries for a list of colours and finds the entry nearest to a given
 * colour. Up to 64 entries are exact copies of the most frequent colours, and median cut over the
 * whole list supplies the others as averages. Channels are integers from 0 to 255 throughout the
 * palette, while the nearest search takes doubles, so a target may lie between two levels. Entries
 * may repeat, and the search then settles on the lowest index.
 */
#include "tools/imagegen/Quantise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>

namespace imagegen {

// Rounds before clamping, so 0.5 gives 127.5 and then 128, while 1.2 gives 306 and then 255. The
// result fits in one byte per channel, which the packed keys in Palette rely on.
Rgb ToRgb(const Colour& c)
{
    auto channel = [](double v) { return std::clamp(int(std::lround(v * 255)), 0, 255); };
    return {channel(c.r), channel(c.g), channel(c.b)};
}

namespace {

// Median cut: splits the box with the widest channel range until 256 boxes remain.
std::vector<Rgb> MedianCut(std::vector<Rgb> colours, std::size_t count)
{
    // A half-open slice of colours. The boxes together cover the whole vector without overlap, so
    // a split can reorder its own slice and leave the others valid.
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
        // boxes.size() is no valid index, so it serves as "nothing found" until a box with a range
        // above 0 turns up.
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
        // Every box is now a single colour, repeated or not, and splitting further would add
        // nothing. The padding below makes up the count.
        if (widest == boxes.size())
            break;
        Box box = boxes[widest];
        const auto key = [widestChannel](const Rgb& c) {
            return widestChannel == 0 ? c.r : widestChannel == 1 ? c.g : c.b;
        };
        std::sort(colours.begin() + box.begin, colours.begin() + box.end,
                  [&](const Rgb& a, const Rgb& b) { return key(a) < key(b); });
        // The cut is at the middle position, not the middle value, so frequent colours weigh more:
        // a box from 4 to 9 splits into 4 to 6 and 6 to 9. With at least two entries in the box,
        // neither half is empty.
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
    // Palette depends on getting exactly count entries back, even for an image with few colours.
    while (palette.size() < count)
        palette.push_back({0, 0, 0});
    return palette;
}

}  // namespace

// The most frequent exact colours (the flat areas, which must not dither), then
// median cut for the rest of the 256 entries.
std::vector<Rgb> Palette(const std::vector<Rgb>& colours)
{
    constexpr std::size_t kExact = 64;
    std::map<std::uint32_t, std::size_t> counts;
    // Packs a colour into one integer as a map key, so 16, 32, 48 becomes 0x102030. A channel
    // outside 0 to 255 would spill into its neighbour.
    for (const Rgb& c : colours)
        ++counts[std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | std::uint32_t(c.b)];
    std::vector<std::pair<std::size_t, std::uint32_t>> byCount;
    for (const auto& [key, count] : counts)
        byCount.push_back({count, key});
    // Sorts by count first, highest at the front. Equal counts fall back to the larger packed key,
    // so the same input gives the same palette.
    std::sort(byCount.begin(), byCount.end(), std::greater<>());
    std::vector<Rgb> palette;
    for (std::size_t i = 0; i < byCount.size() && i < kExact; ++i) {
        const std::uint32_t key = byCount[i].second;
        palette.push_back({int(key >> 16), int(key >> 8 & 0xFF), int(key & 0xFF)});
    }
    // The full list goes in, including colours already taken as exact entries. With 64 exact
    // entries this asks for 192 more, and with only 10 distinct colours for 246, so the total
    // stays 256.
    const std::vector<Rgb> rest = MedianCut(colours, 256 - palette.size());
    palette.insert(palette.end(), rest.begin(), rest.end());
    return palette;
}

// Compares weighted squared distances: being 10 off in green alone costs 59, in blue alone 11. The
// strict comparison keeps the first of equal entries, and an empty palette gives 0.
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

}  // namespace imagegen
