/*
 * Counts the polygon edges to the right of a point; an odd number means inside.
 */
#include "tools/imagegen/Canvas.h"

namespace imagegen {

bool Inside(const std::vector<Point>& polygon, double x, double y)
{
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point& a = polygon[i];
        const Point& b = polygon[j];
        // The uneven comparison counts a shared corner once and keeps level edges away from the
        // division.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

}  // namespace imagegen
