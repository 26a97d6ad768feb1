#pragma once
// Window geometry is written in twips; the screen works in pixels. This is the program's one
// scale: 15 twips per pixel (96 dpi), fixed, so that windows, grids, reports and the logo agree
// with each other and the stored layouts come out the same on every machine. A screen of more dots
// per inch is served by Qt's device pixel ratio, not by another scale.
#include <cmath>

namespace tb::forms {

constexpr int TwipsPerPixel = 15;

inline int ToPixels(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixel)); }
inline int ToTwips(int pixels) { return pixels * TwipsPerPixel; }

} // namespace tb::forms
