/*
 * Empties the technician table before inserting one fixed row, so calling it again leaves the same
 * single technician behind.
 */
#include "support/ShopTechnician.h"

#include "core/ModDB.h"

namespace tb::test {

void OnlyTechnicianTom(dao::Database &db)
{
    db.Execute(QStringLiteral("DELETE FROM Ze18Technician"));
    db.Execute(QStringLiteral("INSERT INTO Ze18Technician (TechID, TechName) VALUES (?, ?)"),
               {QStringLiteral("T1"), QStringLiteral("Tom")});
}

void OnlyTechnicianTom() { OnlyTechnicianTom(dbMain); }

} // namespace tb::test
