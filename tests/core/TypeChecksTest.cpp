// The number columns' type checks: no write to any table builds a temporary b-tree for them, and a
// database made with the older checks (a three-value IN list, which does) gets the template's
// checks through the update with every row kept.
#include "support/LifecycleFixture.h"
#include "schema/Schema.h"

#include <QRegularExpression>
#include <map>

using namespace tb;

namespace {

// The opcodes of a statement's program, on a raw handle.
QStringList Opcodes(sqlite3 *db, const QString &sql)
{
    QStringList ops;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, ("EXPLAIN " + sql).toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db) << ": " << sql.toStdString();
        return ops;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) ops << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
    sqlite3_finalize(stmt);
    return ops;
}

QString Quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

bool IsTemplateOnlyTable(const QString &table)
{
    const QString u = table.toUpper();
    return u == QStringLiteral("ZE18VERSION") || u == QStringLiteral("ZE18POSTATUS") || u == QStringLiteral("ZE18ROSTATUS") ||
           u == QStringLiteral("ZE18PRODUCTSTATUS") || u == QStringLiteral("ZE18ADJUSTMENTTYPE");
}

// A literal of the column's type for row `n` (1 or 2): whole numbers in Single columns, which
// SQLite keeps as integers, as well as fractions, so both stored forms travel.
QString Literal(const dao::FieldDef &f, int n)
{
    switch (f.Type.Type) {
    case dao::FieldType::Text: {
        const QString text = QStringLiteral("%1 %2").arg(f.Name).arg(n);
        return QLatin1Char('\'') + (f.Type.Size > 0 ? text.right(f.Type.Size) : text) + QLatin1Char('\'');
    }
    case dao::FieldType::Byte: return QString::number(n);
    case dao::FieldType::Integer: return QString::number(-300 - n);
    case dao::FieldType::Long: return QString::number(70000 + n);
    case dao::FieldType::Single: return n == 1 ? QStringLiteral("1.5") : QStringLiteral("6");
    case dao::FieldType::Double: return QStringLiteral("0.1");
    case dao::FieldType::Currency: return n == 1 ? QStringLiteral("3.2575") : QStringLiteral("-12");
    case dao::FieldType::Boolean: return n == 1 ? QStringLiteral("-1") : QStringLiteral("0");
    case dao::FieldType::DateTime: return QStringLiteral("'2023-04-0%1 06:07:08'").arg(n);
    case dao::FieldType::None: break;
    }
    return QStringLiteral("NULL");
}

// Every row of every table, each as its columns' quoted values, sorted (row order is not kept).
std::map<QString, QStringList> Rows(const QString &path)
{
    std::map<QString, QStringList> out;
    dao::Database db = dao::OpenDatabase(path);
    for (const dao::TableDef &t : db.TableDefs()) {
        if (IsTemplateOnlyTable(t.Name)) continue;
        QStringList columns;
        for (const dao::FieldDef &f : t.Fields) columns << QStringLiteral("quote(%1)").arg(Quoted(f.Name));
        dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT ") + columns.join(QStringLiteral(" || '|' || ")) +
                                             QStringLiteral(" FROM ") + Quoted(t.Name));
        QStringList &rows = out[t.Name.toLower()];
        for (; !rs.EOF(); rs.MoveNext()) rows << rs.Fields(0).Value().ToString();
        rows.sort();
    }
    db.Close();
    return out;
}

// The CREATE TABLE texts of a file, by lower-case table name.
std::map<QString, QString> TableSql(const QString &path)
{
    std::map<QString, QString> out;
    dao::Database db = dao::OpenDatabase(path);
    for (dao::Recordset rs = db.OpenRecordset(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table'"));
         !rs.EOF(); rs.MoveNext())
        out[rs.Fields(0).Value().ToString().toLower()] = rs.Fields(1).Value().ToString();
    db.Close();
    return out;
}

class TypeChecksTest : public test::LifecycleFixture {};

TEST_F(TypeChecksTest, NoWriteOnAnyTableBuildsATemporaryTable)
{
    dao::Database db = dao::OpenDatabase(EmptyTemplatePath());
    int tables = 0;
    for (const dao::TableDef &t : db.TableDefs()) {
        QStringList names, marks, sets;
        for (const dao::FieldDef &f : t.Fields) {
            names << Quoted(f.Name);
            marks << QStringLiteral("?");
            sets << Quoted(f.Name) + QStringLiteral(" = ?");
        }
        // Every column written, so every check of the table is in the program.
        const QString writes[] = {
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(Quoted(t.Name), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(Quoted(t.Name), sets.join(QStringLiteral(", "))),
        };
        for (const QString &sql : writes)
            EXPECT_FALSE(Opcodes(db.Handle(), sql).contains(QStringLiteral("OpenEphemeral"))) << sql.toStdString();
        ++tables;
    }
    EXPECT_GE(tables, 15);
    db.Close();
}

TEST_F(TypeChecksTest, AnOlderDatabaseGetsTheTemplatesChecksWithEveryRow)
{
    // A database of the previous version: the same tables with the older form of the checks.
    QString oldSchema = schema::SchemaSql();
    const int rewritten = oldSchema.replace(QRegularExpression(QStringLiteral(R"(\((\w+) IS NULL OR typeof\(\1\) IN \('real', 'integer'\)\))")),
                                            QStringLiteral("(typeof(\\1) IN ('real', 'integer', 'null'))"))
                              .count(QStringLiteral("'real', 'integer', 'null'"));
    ASSERT_GE(rewritten, 20);
    {
        dao::Database db = dao::CreateDatabase(strDBFile);
        db.ExecuteScript(oldSchema);
        db.Execute(QStringLiteral("INSERT INTO Ze18Version (DBVersion, DateUpdated) VALUES (500, '2025-01-02 03:04:05')"));
        // Two rows in every table the update copies: one with every column set, one with only
        // the required columns.
        for (const dao::TableDef &t : db.TableDefs()) {
            if (IsTemplateOnlyTable(t.Name)) continue;
            for (int n = 1; n <= 2; ++n) {
                QStringList names, values;
                for (const dao::FieldDef &f : t.Fields) {
                    if (n == 2 && !f.Required) continue;
                    names << Quoted(f.Name);
                    values << Literal(f, n);
                }
                db.Execute(names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Quoted(t.Name))
                                           : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                 .arg(Quoted(t.Name), names.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
            }
        }
        db.Close();
    }
    const std::map<QString, QStringList> before = Rows(strDBFile);
    ASSERT_TRUE(TableSql(strDBFile)[QStringLiteral("ze18adjustment")].contains(QStringLiteral("'real', 'integer', 'null'")));

    prompts.ExpectMsgBox(QStringLiteral("DB Update Complete"),
                         QStringLiteral("Your database has been updated.\r\n\r\nTallybay will now exit.  Please restart to continue your work."));
    EXPECT_FALSE(OpenDB(true));
    EXPECT_EQ(terminated, 1);
    CloseDB();
    EXPECT_TRUE(Logged(QStringLiteral("Update from 500 completed without error")));

    // The tables are the template's now, checks and all; the version is the template's.
    const std::map<QString, QString> updated = TableSql(strDBFile), wanted = TableSql(EmptyTemplatePath());
    EXPECT_EQ(updated, wanted);
    for (const auto &[table, sql] : updated) EXPECT_FALSE(sql.contains(QStringLiteral("'integer', 'null'"))) << table.toStdString();
    EXPECT_EQ(Value(strDBFile, QStringLiteral("SELECT DBVersion FROM Ze18Version")).ToLong(), schema::kDBVersion);

    // Every row is there, value for value and in its stored form.
    const std::map<QString, QStringList> after = Rows(strDBFile);
    ASSERT_EQ(after.size(), before.size());
    for (const auto &[table, rows] : before) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(rows.size(), 2);
        EXPECT_EQ(after.at(table), rows);
    }
}

} // namespace
