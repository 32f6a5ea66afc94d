#pragma once

#include "tools/imagegen/Canvas.h"

#include <string>

namespace imagegen {

// 5 x 7 capitals (A C D E G I K N O P R S T U; anything else is a space),
// each dot `scale` pixels wide.
double TextWidth(const std::string& text, double scale);
void DrawText(Canvas& canvas, const std::string& text, double left, double top, double scale, const Colour& colour);

}  // namespace imagegen
