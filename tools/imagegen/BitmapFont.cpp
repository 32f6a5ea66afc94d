/*
 * Draws text as dots from 5 x 7 letter patterns. DrawText gives FillShape a point test that maps a
 * canvas position back to a pattern cell. TextWidth uses the same advance of six dots per
 * character, so callers can centre a line before drawing it.
 */
#include "tools/imagegen/BitmapFont.h"

namespace imagegen {
namespace {

// 5 x 7 capitals for the titles.
const char* Glyph(char c)
{
    // A pattern is seven rows of five characters, top row first and without separators, so it has
    // to be 35 characters long.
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

}  // namespace

double TextWidth(const std::string& text, double scale)
{
    // The gap after the last letter is left out: 7 letters at scale 5 give (42 - 1) * 5 = 205.
    // Empty text is handled apart because size() is unsigned and 0 - 1 would wrap.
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
                      // The filled box reaches past the letter, so these limits keep the index
                      // within 0 to 34.
                      return column >= 0 && column < 5 && row >= 0 && row < 7 && glyph[row * 5 + column] == '#';
                  });
    }
}

}  // namespace imagegen
