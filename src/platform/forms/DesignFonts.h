#pragma once
// The windows and report layouts are designed in Tahoma. Debian's fonts-wine ships a free Tahoma
// with the same metrics but outside fontconfig's folders; this makes it known to the program, so
// text fits where it was laid out to fit. Without the package Tahoma falls back to DejaVu Sans.
#include <QString>

namespace tb::forms {

// The family the windows and report layouts are designed in; every window, control and layout
// names its font by this, so the face is named once.
QString DesignFontFamily();
// Registers the Tahoma faces once (needs the application object); true when Tahoma is available.
bool InstallDesignFonts();
// The folder searched for Tahoma ("tahoma.ttf", "tahomabd.ttf"); tests may point it elsewhere
// before the first call.
void SetDesignFontFolder(const QString &folder);

} // namespace tb::forms
