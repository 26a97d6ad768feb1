/*
 * Holds the one copy of the values a sync run shares and puts them back to their starting state,
 * so that a second run in the same process sees nothing of the first.
 */
#include "conduit/modConduitGlobals.h"

namespace tb {

QDateTime dtmSyncStart;
QString strHotSyncUser;
QString strUserLogFile;
QString strPalmInstallFolder;
QString strLoadArchiveFile;
QString strCreatorID;
int32_t lngCreatorID = 0;
uint8_t bytNoPRC = 0;
bool blnDataUploaded = false;
bool blnProgramUpdateDue = false;

namespace modConduitGlobals {
QString strUserName;
QString strComputerName;
} // namespace modConduitGlobals

void ResetConduitGlobals()
{
    // A default QDateTime is null, which marks that no run has begun.
    dtmSyncStart = QDateTime();
    strHotSyncUser.clear();
    strUserLogFile.clear();
    strPalmInstallFolder.clear();
    strLoadArchiveFile.clear();
    strCreatorID.clear();
    lngCreatorID = 0;
    bytNoPRC = 0;
    blnDataUploaded = false;
    blnProgramUpdateDue = false;
    modConduitGlobals::strUserName.clear();
    modConduitGlobals::strComputerName.clear();
}

} // namespace tb
