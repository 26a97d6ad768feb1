#pragma once
// The one-time move of a Lite edition database into the program: the Lite file is checked and
// only read; a fresh database is built in a work file beside the program database, the six tables
// are copied into it in one transaction and counted, and only a complete work file replaces the
// database. Until that moment the program database is exactly as it was.
#include "db_tools/ModMigrateLiteSource.h"
#include "platform/dao/Database.h"
#include <QString>
#include <exception>
#include <utility>
#include <vector>

namespace tb {

// "Migrate from Tallybay &Lite" on the main window's Tools menu.
void mnuMigrateLite_Click();

// Why the file cannot be migrated ("it has no table Ze18Product.", "it is not a database this
// program can read.", ...), or an empty text when it can. Tells a Jet file from the SQLite
// stand-in by its header and opens it read-only through its reader; never changes it.
// A file holding the program's own tables beyond the six (ledger, vendors, classes and a version
// row), the program database itself or one of its backups answers ProDatabaseReason(); an empty
// file is named as such.
QString CheckLiteDatabase(const QString &path);
const QString &ProDatabaseReason();

// The tables a Lite database must hold, in the order they are copied, and the columns read from
// each of them.
const std::vector<QString> &LiteTableNames();
QStringList LiteColumnsRead(const QString &table);

// A copy that stopped: the table, the 1-based row of the Lite table being copied (0 when no row
// was being copied) and the reason.
struct LiteMigrationFailure : std::exception {
    LiteMigrationFailure(QString table, int row, QString description);
    const char *what() const noexcept override { return what_.c_str(); }
    QString Table;
    int Row = 0;
    QString Description;

private:
    std::string what_;
};

struct LiteMigrationResult {
    std::vector<std::pair<QString, int>> Copied;   // table, rows added
    int LinesWithoutHeader = 0;                    // order lines left out: no migrated header
};

// Copies the six tables from the Lite file into `newDb` (a database just made from the empty template),
// with the status lines of each table. Every row goes in through a record set; the lines of each
// order are numbered from 1 and linked to their own header. Runs inside whatever transaction the
// caller holds and commits nothing. Raises LiteMigrationFailure.
LiteMigrationResult MigrateLiteTables(LiteReader &oldDb, dao::Database &newDb);

// Empties the data folder of the sync program (strAppPath + "Data/", made when missing): every
// ordinary, visible file is listed first, then each is deleted with a status line. Sub-folders and
// their files stay.
void ClearDataFolder();

// "Migrate.mdb" in the folder of the program database.
QString MigrateWorkFile();

} // namespace tb
