/*
 * Picks the newest update archive from the user's Downloads folder and starts the outside updater
 * with it. StartProgramUpdate checks in turn that the folder is known, that it holds an archive
 * and that the archive can be read; a failed check writes a history line and starts nothing. The
 * other functions supply what comes before that: the pending flag, the folder from its registry
 * text and the button in the options window. Folder paths lose their trailing slashes before a
 * name is joined to them, so one slash separates the parts.
 */
#include "shell/ModProgramUpdate.h"

#include "core/ErrorTrap.h"
#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "core/zModINI.h"
#include "core/zModLog.h"
#include "platform/forms/Form.h"
#include "platform/system/FixedNames.h"
#include "platform/system/NewFiles.h"
#include "platform/system/Processes.h"
#include "platform/vb/VbStrings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cmath>
#include <limits>

namespace tb {

const QString kDownloadsRegistryValue =
    QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders\\"
                   "{374DE290-123F-4565-9164-39C4925E467B}");

namespace {

const QString kQswName = QStringLiteral("qswPro");

// "/opt/tb//" becomes "/opt/tb"; the size test keeps a lone "/" whole, since an empty path would
// no longer mean the root.
QString WithoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path;
}

// Size and SHA-256 of the file, for the history: which bytes were handed to the updater. False when
// the file cannot be read.
bool Fingerprint(const QString &path, qint64 &size, QString &sha256)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Hashes straight from the open file, so a large archive is not held in memory as a whole.
    // Both results are set only after this succeeded.
    if (!hash.addData(&f)) return false;
    size = f.size();
    sha256 = QString::fromLatin1(hash.result().toHex());
    return true;
}

} // namespace

int16_t ReadUpdateRequired()
{
    // Stays 0 when the reading fails or the number does not fit.
    int16_t flag = 0;
    IgnoreErrors([&] {
        const QString file = sys::FindFixedName(WithoutTrailingSlash(strAppPath), QStringLiteral("version.ini"));
        const QString text = ReadINI(QStringLiteral("Update"), QStringLiteral("UpdateRequired"), QStringLiteral("0"), file);
        // "2.5" gives 2 and "3.5" gives 4. The range is tested before the cast, because converting
        // a double that does not fit is undefined: "40000" leaves the flag at 0.
        const double rounded = std::nearbyint(vb::Val(text));
        if (std::isfinite(rounded) && rounded >= std::numeric_limits<int16_t>::min() &&
            rounded <= std::numeric_limits<int16_t>::max())
            flag = static_cast<int16_t>(rounded);
    });
    return flag;
}

QString DownloadsFolderFromValue(const QString &stored)
{
    if (stored.isEmpty())
        return WithoutTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    QString path = stored;
    const QString token = QStringLiteral("%USERPROFILE%");
    if (path.contains(token)) {
        QString profile = qEnvironmentVariable("USERPROFILE");
        // HOME steps in only where USERPROFILE is not set at all. A variable that is set but empty
        // gives an empty result, which StartProgramUpdate refuses.
        if (!qEnvironmentVariableIsSet("USERPROFILE")) profile = qEnvironmentVariable("HOME");
        if (profile.isEmpty()) return QString();
        path.replace(token, profile);
    }
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

QString FindUpdateFile(const QString &updateFolder)
{
    const QDir dir(updateFolder);
    if (!dir.exists()) return QString();
    // An empty QFileInfo does not exist, so the first suitable file takes its place whatever its
    // date.
    QFileInfo best;
    // Without QDir::Hidden and QDir::System: no dot-files, no pipes, sockets or devices.
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo &e : entries) {
        if (!e.isFile() || e.isSymLink() || e.isHidden()) continue;
        if (!e.fileName().endsWith(QStringLiteral(".zip"), Qt::CaseSensitive)) continue;
        // The name settles equal times, so the choice does not depend on the order of the listing:
        // "a.zip" wins over "b.zip".
        if (!best.exists() || e.lastModified() > best.lastModified() ||
            (e.lastModified() == best.lastModified() && e.fileName() < best.fileName()))
            best = e;
    }
    return best.exists() ? best.absoluteFilePath() : QString();
}

QString UpdaterWorkFolder()
{
    const QString folder =
        WithoutTrailingSlash(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)) + QStringLiteral("/tbupdate");
    // The account's own cache, not a shop folder: made, then kept to its owner alone.
    sys::MakePath(folder);
    // Set at each call, so a folder that already existed gets the same permissions as a new one.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

void StartProgramUpdate(const QString &downloadsFolder)
{
    // A folder that cannot be known is not replaced by a guess (the root of the disk): an update
    // is code, and only the user's own Downloads folder may supply it.
    if (downloadsFolder.isEmpty() || !QDir::isAbsolutePath(downloadsFolder)) {
        LogHistory(QStringLiteral("Program update not started - the Downloads folder is not known"));
        return;
    }
    const QString updateFolder = WithoutTrailingSlash(downloadsFolder) + QStringLiteral("/tbupdates/");
    const QString updateFile = FindUpdateFile(updateFolder);
    if (updateFile.isEmpty()) {
        LogHistory(QStringLiteral("Program update not started - no update file in ") + updateFolder);
        return;
    }
    qint64 size = 0;
    QString sha256;
    // Serves as the readability test too. The fingerprint reaches the history before the start, so
    // the record remains even when the updater fails to start.
    if (!Fingerprint(updateFile, size, sha256)) {
        LogHistory(QStringLiteral("Program update not started - the update file cannot be read: ") + updateFile);
        return;
    }
    LogHistory(QStringLiteral("Program update file: ") + updateFile + QStringLiteral("  size: ") + QString::number(size) +
               QStringLiteral("  SHA-256: ") + sha256);

    const QString installFolder = WithoutTrailingSlash(strAppPath);
    const QString workFolder = UpdaterWorkFolder();
    LogHistory(QStringLiteral("Program Update info -- filename: ") + updateFile + QStringLiteral(" install directory: ") +
               installFolder + QStringLiteral(" tempfolder: ") + workFolder + QStringLiteral(" qswversion: ") + kQswName);

    const QString updater = sys::FindFixedName(installFolder, QStringLiteral("TBProgUpdate"));
    // The updater receives these by position: archive, program folder, work folder, name. As
    // separate list items, paths with spaces need no quotes.
    const QStringList arguments{updateFile, installFolder, workFolder, kQswName};
    // The line shows what starts; the start itself hands each argument over whole.
    LogHistory(Quote(updater) + QStringLiteral(" ") + Quote(updateFile) + QStringLiteral(" ") + Quote(installFolder) +
               QStringLiteral(" ") + Quote(workFolder) + QStringLiteral(" ") + kQswName);
    // A result of 0 means that nothing was started. Unlike the earlier stops, this one is shown to
    // the user.
    if (sys::StartDetached(updater, arguments, installFolder) == 0)
        ReportError(QStringLiteral("Unable to start the program updater ") + updater + QStringLiteral(".  No update was installed."),
                    QStringLiteral("Tallybay Update"));
}

void ShowOptionsUpdateButton(bool visible)
{
    using forms::Forms;
    // Tested first, so a program without that window skips the notice instead of failing to load
    // it.
    if (!Forms::IsRegistered(QStringLiteral("frmConfig"))) return;
    forms::Form *config = Forms::ByName(QStringLiteral("frmConfig"));
    // Copes with a window that did not load and with one that lacks the button; either way nothing
    // happens.
    if (forms::Control *button = config ? config->Controls(QStringLiteral("cmdProgramUpdate")) : nullptr)
        button->SetVisible(visible);
}

} // namespace tb
