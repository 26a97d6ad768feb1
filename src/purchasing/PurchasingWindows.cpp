#include "purchasing/PurchasingWindows.h"

#include "purchasing/frmPOCreate.h"

namespace tb {

void RegisterPurchasingWindows()
{
    using forms::Forms;
    Forms::Register<frmPOCreate>(QStringLiteral("frmPOCreate"));
}

} // namespace tb
