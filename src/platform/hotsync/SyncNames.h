#pragma once
// The names a sync root is made of: the handheld user names and the plain file names that become
// file names under the root, and where a user's folders lie in it. The root (HotSyncRoot.h) and
// the user's folders (HandheldFolder.h) both keep to these, so neither needs the other for them.
//
//   <root>/<user>/            the user's folder (the HotSync log lies in it)
//   <root>/<user>/device/     the user's handheld databases
//   <root>/<user>/install/    the files waiting for the next sync
#include <QString>

namespace tb::hotsync {

// A HotSync user name. The same text names the user's folder, the user's line in users.ini and
// the user in the run file, so a name is taken only when each of them keeps it as it is: 1-40
// characters, no "/", "\" or control character, no blank at the start or the end (a file of
// names drops those), not "." or "..", and not the name of one of the root's own files.
bool IsValidUserName(const QString &name);
// The rule above in words, for the message that refuses a name.
QString UserNameRule();
// A plain file name: not empty, at most 255 characters, no "/", "\" or control character, not
// "." or "..".
bool IsPlainFileName(const QString &name);

// The root folder as every path under it starts: without a trailing "/".
QString RootPath(QString rootFolder);
// <root>/<user>, and the user's two folders under it.
QString UserFolderIn(const QString &rootFolder, const QString &user);
QString DeviceFolderIn(const QString &rootFolder, const QString &user);
QString InstallFolderIn(const QString &rootFolder, const QString &user);

}   // namespace tb::hotsync
