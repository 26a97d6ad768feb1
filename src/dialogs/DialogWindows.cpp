/*
 * Ties each dialog class to a text key equal to its class name. RegisterDialogWindows has to run
 * before the first lookup by name, and a new dialog needs its own entry here to be found that way.
 */
#include "dialogs/DialogWindows.h"

#include "dialogs/DateDialogs.h"
#include "dialogs/frmDropdownDAO.h"
#include "dialogs/ParamDialog.h"
#include "dialogs/frmSelectItem.h"
#include "dialogs/frmSelectItemModal.h"

namespace tb {

void RegisterDialogWindows()
{
    using forms::Forms;
    Forms::Register<frmSelectItemModal>(QStringLiteral("frmSelectItemModal"));
    Forms::Register<frmSelectItem>(QStringLiteral("frmSelectItem"));
    Forms::Register<frmDropdownDAO>(QStringLiteral("frmDropdownDAO"));
    Forms::Register<frmSelectDateRange>(QStringLiteral("frmSelectDateRange"));
    Forms::Register<frmSelectDateRangeAndQty>(QStringLiteral("frmSelectDateRangeAndQty"));
    Forms::Register<frmSelectMonthYear>(QStringLiteral("frmSelectMonthYear"));
    // These four flag dialogs are declared in ParamDialog.h.
    Forms::Register<frmSelectStatus>(QStringLiteral("frmSelectStatus"));
    Forms::Register<frmSelectIncluded>(QStringLiteral("frmSelectIncluded"));
    Forms::Register<frmSelectBillable>(QStringLiteral("frmSelectBillable"));
    Forms::Register<frmSelectQty>(QStringLiteral("frmSelectQty"));
}

} // namespace tb
