#pragma once
// The database commands of the main window's Tools menu: quick backup and restore, repair,
// recovery, and the two developer tools that empty the database or fill it with test rows.
// Every command that closes the database first lets the open windows keep their unsaved work
// (AppServices::AskWindowsBeforeClosing): kept work means the command does not run.
// Never: a command that replaces the database does a step of its work before it holds the file's
// claim (DatabaseClaim.h), nor lets go of it before the reopen (ReopenDB).
#include <QString>
#include <cstdint>

namespace tb {

// "&Quick Backup Database": asks, backs the database up, reopens it.
void mnuBackupDB_Click();
// "Quick Restore Database": on a remote client first asks that nobody else runs the program,
// then closes the database, shows the restore window modally and opens the database again.
void mnuRestoreDB_Click();
// "Rep&air Database": compacts the file in place after a backup; refused on a remote client.
void mnuRepairDB_Click();
// "Reco&ver Database": copies every table into a fresh database; refused on a remote client.
void mnuRecoverDB_Click();
// "Delete All Data": after a backup, replaces the database with a new one from the empty template.
void mnuDeleteAllData_Click();
// "Create Test Data": after a backup, a new database filled with generated products, classes and
// technicians.
void mnuCreateTestData_Click();

// ---- the shared texts ----
void ShowNotPermitted();
// True only on Yes.
bool AskMultiUserCheck();
// True only on Yes.
bool AskDeleteUserData();
void ShowBackupRefusal();

// The product count typed into Create Test Data: its numeric value rounded to the nearest whole
// number (halves to even); 0 for a text that is no number.
int64_t TestProductCount(const QString &answer);
// Fills the (new) database: products Prod1..ProdN, classes 1..100, technicians Tech1..Tech100.
// Commits every 1 000 rows, so a failure keeps the batches already committed. Raises on failure.
void CreateTestRows(int64_t products);

} // namespace tb
