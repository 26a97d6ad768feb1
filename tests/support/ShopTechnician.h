#pragma once
// The shop's technician the window and sync tests log in as: T1, "Tom". The tests that book,
// show a log-in or download the lists all seed him here, so his ID and name are written once.
#include "platform/dao/Database.h"

namespace tb::test {

// Leaves T1 "Tom" the only technician of the database (of dbMain without one).
void OnlyTechnicianTom(dao::Database &db);
void OnlyTechnicianTom();

} // namespace tb::test
