#pragma once
// New program versions are installed by an outside updater, "TBProgUpdate" in the program folder.
// Outside programs mark a pending update in "version.ini" ([Update] UpdateRequired) and put the
// update as a ".zip" into "tbupdates" under the user's Downloads folder. The program only shows the
// notice, and on the user's word hands the newest such file to the updater.
#include <QString>
#include <cstdint>

namespace tb {

// The registry value of the user's Downloads folder (HKEY_CURRENT_USER).
extern const QString kDownloadsRegistryValue;

// [Update] UpdateRequired of the program folder's "version.ini" (default "0"): the number at the
// start of the text, rounded half to even; 0 when it lies outside -32768..32767.
int16_t ReadUpdateRequired();

// The Downloads folder from the stored registry text: "%USERPROFILE%" (exact case) becomes
// USERPROFILE, or HOME where USERPROFILE is unset, and "\" becomes "/". No stored text: the
// desktop's Downloads folder. Empty when the folder cannot be known (the profile variable named
// by the text is unset).
QString DownloadsFolderFromValue(const QString &stored);

// The update file of an update folder: the plain, visible files (no links) whose name ends in
// ".zip" exactly; of several the latest modified, of equal times the first by name. Empty when
// there is none.
QString FindUpdateFile(const QString &updateFolder);

// The updater's private work folder ("tbupdate" in the user's cache folder, mode 0700), made when
// missing.
QString UpdaterWorkFolder();

// Finds the update file under the Downloads folder and starts the updater with it, its four
// arguments as a list (never a command line). An unknown Downloads folder or no update file stops
// with a history line; an updater that cannot start is reported to the user. The program runs on.
void StartProgramUpdate(const QString &downloadsFolder);

// The options window's half of the notice: its program-update button follows the flag. The window
// is loaded hidden when it is not loaded yet.
void ShowOptionsUpdateButton(bool visible);

} // namespace tb
