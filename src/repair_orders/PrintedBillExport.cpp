/*
 * Runs the CCC export of one bill inside an error trap, so a failure in ExportROToCCC becomes a
 * message naming the order and the bill, and a false result, rather than an error in the caller.
 */
#include "repair_orders/PrintedBillExport.h"

#include "core/ErrorTrap.h"
#include "repair_orders/ccc/ModCCCExport.h"

namespace tb {

bool ExportPrintedBill(const QString &objectWord, const QString &roID, int32_t billID, const QString &insuranceName)
{
    return Attempt([&] { ExportROToCCC(roID, billID, insuranceName); },
            [&](const QString &description) {
                ReportError(QStringLiteral("Unable to export ") + objectWord + QLatin1Char(' ') + roID +
                                QStringLiteral(" - Bill ID: ") + QString::number(billID) +
                                QStringLiteral(" to CCC - ") + description,
                            QStringLiteral("Error"));
            });
}

} // namespace tb
