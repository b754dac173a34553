// Screen points and rectangles as the tests' messages write them.
#ifndef WIN_TEST_SUPPORT_GEOMETRY_TEXT_H
#define WIN_TEST_SUPPORT_GEOMETRY_TEXT_H

#include <windows.h>

#include <string>

// "(x, y)"
std::string Text(POINT point);
// "(left, top)-(right, bottom)"
std::string Text(const RECT& rect);

#endif
