/*
 * Enters five window classes in the Forms registry, each under a string equal to its class name;
 * this must run before one is requested by name, and a changed string breaks such requests.
 */
#include "counts_returns/CountsReturnsWindows.h"

#include "counts_returns/LineQtyDialog.h"
#include "counts_returns/frmPhysical.h"
#include "counts_returns/frmReturnToInventory.h"
#include "counts_returns/frmReturnToVendor.h"

namespace tb {

void RegisterCountsReturnsWindows()
{
    using forms::Forms;
    Forms::Register<frmPhysical>(QStringLiteral("frmPhysical"));
    Forms::Register<frmReturnToVendor>(QStringLiteral("frmReturnToVendor"));
    Forms::Register<frmReturnToInventory>(QStringLiteral("frmReturnToInventory"));
    Forms::Register<frmPhysicalProductQty>(QStringLiteral("frmPhysicalProductQty"));
    Forms::Register<frmReturnToVendorProductQty>(QStringLiteral("frmReturnToVendorProductQty"));
}

} // namespace tb
