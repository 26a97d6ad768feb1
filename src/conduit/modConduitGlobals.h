#pragma once
// The values of the running sync that every part of the conduit reads. The conduit shares the
// settings record of the core (strAppPath, strINIFile, strLogFile, strDBFile, strProgramName,
// strPDAFile, bytExtendedLog) and its error count (lngErrorCount); these are its own. They live
// for one run: RunConduitSync sets them afresh.
#include <QDateTime>
#include <QString>
#include <cstdint>

namespace tb {

extern QDateTime dtmSyncStart;        // when the run began
extern QString strHotSyncUser;        // empty until the HotSync session has named the user
extern QString strUserLogFile;        // strAppPath + "PDA " + user + ".log"; empty until then
extern QString strPalmInstallFolder;  // strAppPath + "PalmInstall/": the handheld files built on the PC
extern QString strLoadArchiveFile;    // strAppPath + "TBLoad.prc": what the handheld receives next time
extern QString strCreatorID;          // four characters, from the settings
extern int32_t lngCreatorID;          // CreatorIDToLong(strCreatorID)
extern uint8_t bytNoPRC;              // [PalmSync] NoPRC: not 0 switches the program update check off
extern bool blnDataUploaded;          // an upload has committed at least one written record
extern bool blnProgramUpdateDue;      // the handheld program is updated in this sync

// The Windows user and computer names of the run (the desktop program keeps its own).
namespace modConduitGlobals {
extern QString strUserName;
extern QString strComputerName;
} // namespace modConduitGlobals

// Every value back to empty, false or 0.
void ResetConduitGlobals();

} // namespace tb
