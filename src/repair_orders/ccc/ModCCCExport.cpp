#include "repair_orders/ccc/ModCCCExport.h"

namespace tb {

void ExportROToCCC(const QString &roID, int32_t billID, const QString &insuranceName)
{
    (void)roID;
    (void)billID;
    (void)insuranceName;
}

void ImportCCCROList() {}

} // namespace tb
