#include "conduit/modConduitGlobals.h"

namespace tb {

QString strHotSyncUser;
QString strUserLogFile;
QString strPalmInstallFolder;
QString strCreatorID;
int32_t lngCreatorID = 0;

void ResetConduitGlobals()
{
    strHotSyncUser.clear();
    strUserLogFile.clear();
    strPalmInstallFolder.clear();
    strCreatorID.clear();
    lngCreatorID = 0;
}

} // namespace tb
