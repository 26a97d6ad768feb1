#include "db_tools/ModDBTools.h"

#include "core/ModDBLifecycle.h"
#include "core/ModSettings.h"
#include "platform/forms/Prompts.h"
#include "db_tools/frmRestore.h"

namespace tb {

using namespace forms;

void mnuRestoreDB_Click()
{
    try {
        if (blnRemoteClient == 1 &&
            vb::MsgBox(QStringLiteral("Please make sure no other user is running the program before you restore the "
                                      "database.  Is everyone else out of the program?"),
                       vbYesNo + vbQuestion, QStringLiteral("Multi-User Check")) != vbYes)
            return;
        CloseDB();
        frmRestore *w = Forms::Get<frmRestore>();
        w->Show(vbModal);
        if (w->IsLoaded()) w->Unload();
        OpenDB(true);
    } catch (...) {
    }
}

} // namespace tb
