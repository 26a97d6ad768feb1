/*
 * Decides which texts may serve as user names or plain file names under a sync root, and builds
 * the paths of a user's folders. The folder functions only join text and check nothing, so a name
 * has to pass IsValidUserName before it reaches them.
 */
#include "platform/hotsync/SyncNames.h"
#include <QStringList>

namespace tb::hotsync {
namespace {

bool HasBadCharacter(const QString &name)
{
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control) return true;
    return false;
}

bool IsDotName(const QString &name) { return name == QLatin1String(".") || name == QLatin1String(".."); }

// The root's own files, which a user's folder must never take the place of.
const char *const kRootFiles[] = {"users.ini",   "conduit.ini", "hotsync.lock",
                                  "hotsync.run", "queue.lock",  "hotsync.unfinished"};

// Case is ignored, so "Users.INI" is refused too.
bool IsRootFileName(const QString &name)
{
    for (const char *file : kRootFiles)
        if (name.compare(QLatin1String(file), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}   // namespace

bool IsValidUserName(const QString &name)
{
    // The empty test must stay first, since front() and back() need at least one character. The
    // length counts UTF-16 units.
    return !name.isEmpty() && name.size() <= 40 && !HasBadCharacter(name) && !IsDotName(name) &&
           !name.front().isSpace() && !name.back().isSpace() && !IsRootFileName(name);
}

// The file names come from kRootFiles, so the message follows that list; the other limits are
// written out and must be kept in step with IsValidUserName.
QString UserNameRule()
{
    QStringList files;
    for (const char *file : kRootFiles) files << QString::fromLatin1(file);
    return QStringLiteral(
               "1 to 40 characters, no \"/\", \"\\\" or control character, no blank at the start or the end, "
               "not \".\" or \"..\", not ") +
           files.join(QStringLiteral(", "));
}

bool IsPlainFileName(const QString &name)
{
    return !name.isEmpty() && name.size() <= 255 && !HasBadCharacter(name) && !IsDotName(name);
}

// "/data//" becomes "/data"; a lone "/" stays.
QString RootPath(QString rootFolder)
{
    while (rootFolder.size() > 1 && rootFolder.endsWith(QLatin1Char('/'))) rootFolder.chop(1);
    return rootFolder;
}

QString UserFolderIn(const QString &rootFolder, const QString &user)
{
    return RootPath(rootFolder) + QLatin1Char('/') + user;
}
QString DeviceFolderIn(const QString &rootFolder, const QString &user)
{
    return UserFolderIn(rootFolder, user) + QStringLiteral("/device");
}
QString InstallFolderIn(const QString &rootFolder, const QString &user)
{
    return UserFolderIn(rootFolder, user) + QStringLiteral("/install");
}

}   // namespace tb::hotsync
