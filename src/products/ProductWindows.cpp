/*
 * Ties three product window classes to their names in the Forms registry; RegisterProductWindows
 * has to run before one is asked for by name.
 */
#include "products/ProductWindows.h"

#include "products/frmProductEdit.h"
#include "products/frmProductImport.h"
#include "products/frmProductMaintenance.h"

namespace tb {

void RegisterProductWindows()
{
    using forms::Forms;
    Forms::Register<frmProductMaintenance>(QStringLiteral("frmProductMaintenance"));
    Forms::Register<frmProductEdit>(QStringLiteral("frmProductEdit"));
    Forms::Register<frmProductImport>(QStringLiteral("frmProductImport"));
}

} // namespace tb
