/*
 * Copies the vendor details read from the settings file into the vendor table's PRIMARY row, then
 * removes them from the settings. The row is looked up first and either added or edited, so a move
 * that is repeated overwrites the same row and does not add a second one.
 */
#include "ledger/ModPrimaryVendor.h"
#include "ledger/LedgerCommon.h"

#include "core/ModDB.h"
#include "core/zModLog.h"

namespace tb {

bool SavePrimaryVendorToDB(const PrimaryVendorInfo &v)
{
    const QString routine = QStringLiteral("MovePrimaryVendorFromINI");
    return Attempt([&] {
        RetryDB(routine, [&] {
            dao::Recordset rs = dbMain.OpenRecordset(QStringLiteral("SELECT * FROM Ze18Vendor WHERE VendorID = ?"),
                                                     {QStringLiteral("PRIMARY")});
            if (rs.EOF()) {
                rs.AddNew();
                // The key is set on a new row only; an edited row was found by it.
                rs("VendorID") = QStringLiteral("PRIMARY");
            } else {
                rs.Edit();
            }
            rs("VendorName") = ledger::Text(v.CompanyName);
            rs("Address1") = ledger::Text(v.StreetAddress);
            rs("City") = ledger::Text(v.City);
            rs("State") = ledger::Text(v.State);
            rs("Zip") = ledger::Text(v.Zip);
            rs("WorkPhone") = ledger::Text(v.Phone);
            rs("Email") = ledger::Text(v.Email);
            rs("DateUpdated") = ledger::StampNow();
            rs.Update();
        });
    }, [](const QString &description) {
        LogError(QStringLiteral("Database error - unable to move vendor info from INI to database table.  ") + description);
    });
}

void MovePrimaryVendorFromINI()
{
    PrimaryVendorInfo vendor;
    // The order matters: a failed read or save stops the chain before the delete.
    if (ReadPrimaryVendorFromINI(vendor) && SavePrimaryVendorToDB(vendor)) DeletePrimaryVendorFromINI();
}

} // namespace tb
