#pragma once
// The database commands of the main window's Tools menu.
namespace tb {

// "Quick Restore Database": on a remote client first asks that nobody else runs the program,
// then closes the database, shows the restore window modally and opens the database again.
void mnuRestoreDB_Click();

} // namespace tb
