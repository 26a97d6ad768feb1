#pragma once
// The values of the running sync that every part of the conduit reads. The conduit shares the
// settings record of the core (strAppPath, strLogFile, strDBFile, bytExtendedLog, ...) and its
// error count (lngErrorCount); these are its own.
#include <QString>
#include <cstdint>

namespace tb {

extern QString strHotSyncUser;        // empty until the HotSync session has named the user
extern QString strUserLogFile;        // strAppPath + "PDA " + user + ".log"; empty until then
extern QString strPalmInstallFolder;  // strAppPath + "PalmInstall/": the handheld files built on the PC
extern QString strCreatorID;          // four characters, from the settings
extern int32_t lngCreatorID;          // CreatorIDToLong(strCreatorID)

// Tests: every value back to empty.
void ResetConduitGlobals();

} // namespace tb
