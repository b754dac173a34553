/*
 * Formats points as "(x, y)" and rectangles as two corners joined by a hyphen.
 */
#include "GeometryText.h"

std::string Text(POINT point) {
    return "(" + std::to_string(point.x) + ", " + std::to_string(point.y) + ")";
}

std::string Text(const RECT& rect) {
    const POINT corner = {rect.left, rect.top};
    const POINT end = {rect.right, rect.bottom};
    return Text(corner) + "-" + Text(end);
}
