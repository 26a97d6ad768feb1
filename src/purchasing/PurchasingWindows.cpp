/*
 * Ties each purchasing window class to the text name it is opened by; the compiler checks the
 * class but not the text, so each string must match exactly what callers pass to look the window
 * up.
 */
#include "purchasing/PurchasingWindows.h"

#include "purchasing/frmPOAutoOrder.h"
#include "purchasing/frmPOAutoOrder2.h"
#include "purchasing/frmPOCreate.h"
#include "purchasing/frmPODisplay.h"
#include "purchasing/frmPOMaintenance.h"
#include "purchasing/frmPOReceive.h"

namespace tb {

void RegisterPurchasingWindows()
{
    using forms::Forms;
    Forms::Register<frmPOAutoOrder>(QStringLiteral("frmPOAutoOrder"));
    Forms::Register<frmPOAutoOrder2>(QStringLiteral("frmPOAutoOrder2"));
    Forms::Register<frmPOCreate>(QStringLiteral("frmPOCreate"));
    Forms::Register<frmPODisplay>(QStringLiteral("frmPODisplay"));
    Forms::Register<frmPOMaintenance>(QStringLiteral("frmPOMaintenance"));
    Forms::Register<frmPOReceive>(QStringLiteral("frmPOReceive"));
}

} // namespace tb
