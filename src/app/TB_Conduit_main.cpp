// TB_Conduit: started by the HotSync launcher for one HotSync of one handheld user; refuses any
// other start. Ends with 0 after a sync, 1 when refused, 2 when the database could not be opened.
#include "conduit/ConduitServices.h"
#include "conduit/modConduitDB.h"
#include "conduit/modConduitLog.h"
#include "conduit/modConduitMain.h"
#include "conduit/modConduitStatus.h"
#include "platform/vb/NumberText.h"
#include "platform/vb/VbDate.h"
#include <QApplication>
#include <QLocale>

int main(int argc, char **argv)
{
    tb::EndWithTheSyncManager();
    tb::vb::PinLocalTimeZone();
    tb::DrawOffscreenWithoutDisplay();
    QApplication app(argc, argv);
    tb::vb::FixNumericLocale();   // the toolkit has just set the locale from the environment
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // No prompt handler: a box of a shared routine answers its default button, so nothing waits
    // for a user in the middle of a HotSync. The shared routines log and retry as the conduit does.
    tb::InstallConduitServices();
    tb::InstallConduitLogWriters();
    tb::InstallConduitRetryRule();
    tb::ConduitMain();
}
