#pragma once
// Window geometry of the system is written in twips; the screen works in pixels. We fix 15 twips
// per pixel (96 dpi), so the stored layouts come out the same on every machine.
#include <cmath>

namespace tb::forms {

constexpr int TwipsPerPixel = 15;

inline int ToPixels(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixel)); }
inline int ToTwips(int pixels) { return pixels * TwipsPerPixel; }

} // namespace tb::forms
