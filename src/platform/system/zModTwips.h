#pragma once
// Twips per screen pixel: 1440 divided by the screen's logical dots per inch (15 at 96 dpi).
namespace tb {

float TwipsPerPixelX();
float TwipsPerPixelY();
extern float sngTwipsPerPixelX;   // set once at start-up
extern float sngTwipsPerPixelY;

} // namespace tb
