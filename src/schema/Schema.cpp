/*
 * Turns the embedded SQL script into an empty template database and holds the fixed lookup rows.
 * RunTemplateGenerator calls CreateTemplate, which makes the file, runs the script through
 * ApplySchema and adds the version row. The lookup rows are not part of that path: the template is
 * written without them, and callers fetch them through LookupTables.
 */
#include "schema/Schema.h"
#include "platform/dao/Database.h"
#include "platform/dao/DaoError.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <cstdio>

// Stands outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void InitSchemaResource() { Q_INIT_RESOURCE(schema); }

namespace tb::schema {

QString SchemaSql()
{
    InitSchemaResource();
    QFile f(QStringLiteral(":/schema/schema.sql"));
    // A resource that cannot be opened gives an empty string and no exception.
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}

void ApplySchema(dao::Database &db)
{
    // One transaction around the whole script, which therefore must not begin or commit one
    // itself. The line break before COMMIT keeps a comment on the script's last line from
    // swallowing it.
    db.ExecuteScript(QStringLiteral("BEGIN;\n") + SchemaSql() + QStringLiteral("\nCOMMIT;"));
}

void CreateTemplate(const QString &path, const QDateTime &updated)
{
    // The script creates its tables from nothing, so an old file has to go first. A missing file
    // is no error.
    QFile::remove(path);
    dao::Database db = dao::CreateDatabase(path);
    ApplySchema(db);
    db.Execute(QStringLiteral("INSERT INTO Ze18Version (DBVersion, DateUpdated) VALUES (?, ?)"), {kDBVersion, updated});
    db.Close();
}

const std::vector<LookupTable> &LookupTables()
{
    using C = LookupColumn;
    // Cells follow the order of the columns, and each row needs one per column: "3", "List Price
    // Change", "40" become AdjID, AdjName and SortOrder.
    static const std::vector<LookupTable> tables = {
        {"ZE18POStatus", {{"StatusID", C::Long}, {"StatusName", C::Text}},
         {{"0", "Creation"}, {"10", "Open"}, {"99", "Closed"}}},
        {"ZE18ROStatus", {{"StatusID", C::Long}, {"StatusName", C::Text}},
         {{"0", "Open"}, {"1", "Quote"}, {"99", "Printed"}}},
        {"ZE18ProductStatus", {{"StatusID", C::Long}, {"StatusName", C::Text}},
         {{"0", "Active"}, {"99", "Inactive"}}},
        {"ZE18UseLocation", {{"UseLocationID", C::Text}, {"UseLocationName", C::Text}},
         {{"FrontBump", "Front Bumper"},       {"RTFendLine", "RT Fender/Liner"},   {"RTAprnRail", "RT Apron/Rail"},
          {"LTFendLine", "LT Fender/Liner"},   {"LTAprnRail", "LT Apron/Rail"},     {"RTHeadMark", "RT Headlamp/Marker"},
          {"LTHeadMark", "LT Headlamp/Marker"}, {"Grille", "Grille"},               {"Radiator", "Radiator Support"},
          {"Hood", "Hood"},                    {"RTFtDoor", "RT Front Door"},       {"LTFtDoor", "LT Front Door"},
          {"RTRearDoor", "RT Rear Door"},      {"LTRearDoor", "LT Rear Door"},      {"RTRocker", "RT Rocker"},
          {"LTRocker", "LT Rocker"},           {"Roof", "Roof"},                    {"RTQtr", "RT Quarter"},
          {"LTQtr", "LT Quarter"},             {"DeckLid", "Deck Lid"},             {"RearBodPan", "Rear Body Panel"},
          {"RTTailMark", "RT Tail-lamp/Marker"}, {"LTTailMark", "LT Tail-lamp/Marker"}, {"Interior", "Interior"},
          {"TrunkLine", "Trunk Liner"},        {"RearBump", "Rear Bumper"}}},
        {"ZE18AdjustmentType", {{"AdjID", C::Integer}, {"AdjName", C::Text}, {"SortOrder", C::Integer}},
         {{"0", "Unknown", "10"}, {"1", "New Product", "20"}, {"2", "Cost Change", "30"},
          {"3", "List Price Change", "40"}, {"4", "Physical Inventory", "50"}, {"5", "RO Usage", "60"},
          {"6", "PO Receipt", "70"}, {"7", "Monthly On Hand", "80"}}},
    };
    return tables;
}

int RunTemplateGenerator(int argc, char **argv)
{
    // Exit codes: 2 for a missing argument, 1 for a database error, 0 for success.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <template path>\n", argv[0]);
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString path = QString::fromLocal8Bit(argv[1]);
    try {
        // A fixed date keeps the template identical from build to build.
        CreateTemplate(path, QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    } catch (const dao::Error &e) {
        std::fprintf(stderr, "cannot make %s: %s\n", argv[1], e.what());
        // Removes a half-made file, so that it cannot be taken for a finished template.
        QFile::remove(path);
        return 1;
    }
    return 0;
}

} // namespace tb::schema
