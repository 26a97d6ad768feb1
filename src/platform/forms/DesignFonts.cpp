/*
 * Loads two Tahoma files from a settable folder into Qt's font database and registers substitutes;
 * the first install call fixes the result, so later folder changes have no effect.
 */
#include "platform/forms/DesignFonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>

namespace tb::forms {
namespace {
QString &Folder()
{
    static QString folder = QStringLiteral("/usr/share/wine/fonts");
    return folder;
}
} // namespace

void SetDesignFontFolder(const QString &folder) { Folder() = folder; }

QString DesignFontFamily() { return QStringLiteral("Tahoma"); }

bool InstallDesignFonts()
{
    static const bool available = [] {
        bool found = false;
        for (const char *face : {"tahoma.ttf", "tahomabd.ttf"}) {
            const QString file = Folder() + QLatin1Char('/') + QLatin1String(face);
            if (!QFile::exists(file))
                continue;
            // Runs for both files even after one succeeded, so the second face is registered too;
            // -1 means Qt could not load the file.
            const int id = QFontDatabase::addApplicationFont(file);
            found = found || (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(DesignFontFamily()));
        }
        // Fallbacks, used only where no Tahoma is installed.
        QFont::insertSubstitution(DesignFontFamily(), QStringLiteral("DejaVu Sans"));
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"));
        // A Tahoma the system already has counts too, even with neither file in the folder.
        return found || QFontDatabase::hasFamily(DesignFontFamily());
    }();
    return available;
}

} // namespace tb::forms
