/*
 * Derives twips per pixel from the primary screen's logical dpi, read anew on each call; without a
 * GUI application or a screen it assumes 96.
 */
#include "platform/system/zModTwips.h"
#include <QGuiApplication>
#include <QScreen>

namespace tb {

float sngTwipsPerPixelX = 15.0f;
float sngTwipsPerPixelY = 15.0f;

namespace {
float TwipsFor(bool across)
{
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen() : nullptr;
    const double dpi = screen ? (across ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY()) : 96.0;
    // At 120 dpi this gives 12; the test prevents a division by zero.
    return dpi > 0 ? static_cast<float>(1440.0 / dpi) : 15.0f;
}
} // namespace

float TwipsPerPixelX() { return TwipsFor(true); }
float TwipsPerPixelY() { return TwipsFor(false); }

} // namespace tb
