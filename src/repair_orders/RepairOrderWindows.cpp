/*
 * Registers the repair order windows' classes under name strings, so that a caller can get one
 * through a lookup such as Forms::ByName without including its header; registration must come
 * before such a lookup.
 */
#include "repair_orders/RepairOrderWindows.h"

#include "platform/forms/Form.h"
#include "repair_orders/editor/frmROEdit.h"
#include "repair_orders/editor/frmROProductQty.h"
#include "repair_orders/list/frmROMaintenance.h"
#include "repair_orders/quote/frmQuote.h"

namespace tb {

void RegisterRepairOrderWindows()
{
    forms::Forms::Register<frmROEdit>(QStringLiteral("frmROEdit"));
    forms::Forms::Register<frmROProductQty>(QStringLiteral("frmROProductQty"));
    forms::Forms::Register<frmROMaintenance>(QStringLiteral("frmROMaintenance"));
    forms::Forms::Register<frmQuote>(QStringLiteral("frmQuote"));
}

} // namespace tb
