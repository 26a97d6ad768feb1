#include "purchasing/PurchasingWindows.h"

#include "purchasing/frmPOCreate.h"
#include "purchasing/frmPOMaintenance.h"
#include "purchasing/frmPOReceive.h"

namespace tb {

void RegisterPurchasingWindows()
{
    using forms::Forms;
    Forms::Register<frmPOCreate>(QStringLiteral("frmPOCreate"));
    Forms::Register<frmPOMaintenance>(QStringLiteral("frmPOMaintenance"));
    Forms::Register<frmPOReceive>(QStringLiteral("frmPOReceive"));
}

} // namespace tb
