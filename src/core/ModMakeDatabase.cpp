/*
 * Builds a database file from a template and fills its lookup tables. MakeDatabase closes the main
 * connection, copies the template to the target path, opens the copy on a local connection and
 * runs the fillers on it. Each filler hands its table name to PopulateTable, which takes columns
 * and rows from the schema and answers with a bool, so a database error in one table does not keep
 * the next from being filled. In both routines a step text is updated before the risky calls, and
 * the handler for dao::Error puts it in the log line.
 */
#include "core/ModMakeDatabase.h"

#include "core/zModSafeFile.h"
#include "core/ModDBLifecycle.h"
#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/vb/VbError.h"
#include "schema/Schema.h"

namespace tb {

namespace {

// Matches the name without regard to case. A name the schema lacks throws, which PopulateTable
// turns into a log line and false. The reference points into the list LookupTables() gives, so
// that list must outlive its use.
const schema::LookupTable &Lookup(const char *table)
{
    for (const schema::LookupTable &t : schema::LookupTables())
        if (QString::fromLatin1(t.table).compare(QLatin1String(table), Qt::CaseInsensitive) == 0) return t;
    throw dao::Error(dao::errItemNotFound, dao::DescriptionOf(dao::errItemNotFound));
}

// One filler: adds the table's rows in order; the first failure stops that table.
bool PopulateTable(dao::Database &db, const char *tableName)
{
    const QString t = QString::fromLatin1(tableName);
    QString step;
    dao::Recordset rs;
    try {
        LogHistory(QStringLiteral("Populating ") + t);
        step = QStringLiteral("Opening ") + t;
        const schema::LookupTable &table = Lookup(tableName);
        rs = db.OpenRecordset(QStringLiteral("SELECT * FROM ") + t);
        step = QStringLiteral("Populating ") + t;
        for (const auto &row : table.rows) {
            rs.AddNew();
            // Cells pair with columns by position, so a schema row needs one text for each column,
            // in column order.
            for (size_t c = 0; c < table.columns.size(); ++c) {
                const schema::LookupColumn &col = table.columns[c];
                const QString &text = row[c];
                vb::Variant value;
                switch (col.kind) {
                // The cast picks the type the Variant carries into the field. A text that does not
                // convert becomes 0 without an error: "abc" gives 0 here, and "40000" gives 0 in
                // the 16-bit case below.
                case schema::LookupColumn::Long: value = int32_t(text.toInt()); break;
                case schema::LookupColumn::Integer: value = int16_t(text.toShort()); break;
                case schema::LookupColumn::Text: value = text; break;
                }
                rs.Fields(QString::fromLatin1(col.name)) = value;
            }
            // Stores the row at once; rows stored before a later failure are not taken back here.
            rs.Update();
        }
        step = QStringLiteral("Closing ") + t;
        rs.Close();
        return true;
    } catch (const dao::Error &e) {
        LogError(QStringLiteral("Error populating new database - ") + step + QStringLiteral(" - ") + e.Description);
        // Also reached when the lookup or the opening threw, so rs may never have been opened.
        rs.Close();
        return false;
    }
}

bool PopulatePOStatus(dao::Database &db) { return PopulateTable(db, "ZE18POStatus"); }
bool PopulateROStatus(dao::Database &db) { return PopulateTable(db, "ZE18ROStatus"); }
bool PopulateProductStatus(dao::Database &db) { return PopulateTable(db, "ZE18ProductStatus"); }
bool PopulateUseLocations(dao::Database &db) { return PopulateTable(db, "ZE18UseLocation"); }
bool PopulateAdjustmentTypes(dao::Database &db) { return PopulateTable(db, "ZE18AdjustmentType"); }

} // namespace

bool MakeDatabase(const QString &targetPath)
{
    QString step;
    dao::Database db;
    try {
        // Must come before the copy, because the target can be the main database file itself.
        CloseDB();
        step = QStringLiteral("Copying empty database to new database ") + targetPath;
        // Always the template of the program database, also when making the recovery work file.
        const QString templatePath = strDBFile + QStringLiteral("_empty");
        if (!FileExists(templatePath)) {
            LogError(QStringLiteral("An empty database file ") + templatePath + QStringLiteral(" does not exist"));
            return false;
        }
        LogExtended(QStringLiteral("The primary database file ") + strDBFile + QStringLiteral(" does not exist.  Using empty database."));
        // A start killed during the copy must not leave half a database under the name. A file
        // already there is replaced in one rename, and the new one keeps its owner and bits.
        QString why;
        if (!CopyFileDurably(templatePath, targetPath, &why)) {
            LogError(QStringLiteral("An empty database file ") + templatePath + QStringLiteral(" exists - but it can't be copied to ") +
                     targetPath + QStringLiteral(" - ") + why);
            return false;
        }
        LogHistory(QStringLiteral("Blank database copied to ") + targetPath);
        step = QStringLiteral("Opening new database ") + targetPath;
        db = dao::OpenDatabase(targetPath);
        int failures = 0;
        // The loop goes on after a failed filler and only counts it: with two of the five failing,
        // one summary error follows the fillers' own lines.
        for (bool (*filler)(dao::Database &) :
             {PopulatePOStatus, PopulateROStatus, PopulateProductStatus, PopulateUseLocations, PopulateAdjustmentTypes})
            if (!filler(db)) ++failures;
        if (failures == 0) LogHistory(QStringLiteral("Database successfully populated with initial data"));
        else LogError(QStringLiteral("Errors encountered while populating database with initial data"));
        step = QStringLiteral("Closing new database ") + targetPath;
        db.Close();
        return true;
    } catch (const dao::Error &e) {
        LogError(QStringLiteral("Error copying/populating new database - ") + step + QStringLiteral(" - ") + e.Description);
        // Reached for a failed open too. The copied file is left at the target path, so false does
        // not mean that no file is there.
        db.Close();
        return false;
    }
}

} // namespace tb
