/*
 * Carries the CCC repair-order list from a text file with "|" between its fields into the
 * repair-order headers, and mirrors its lines into a small scratch database. ImportCCCROList
 * checks each line and hands it to ImportLine, which finds or adds the header and then refreshes
 * its listed columns. Headers and mirror each have an outer transaction with inner ones for the
 * single steps, so a refused step is given up alone. CreateCCCTable makes the scratch file and
 * ClearCCCTable empties it; the headers are imported even when that file does not exist.
 */
#include "repair_orders/ccc/ModCCC.h"

#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/ModSettings.h"
#include "core/Transaction.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "ledger/ModRepairOrderHeaders.h"
#include "platform/dao/Database.h"
#include "platform/dao/Recordset.h"
#include "platform/dao/Workspace.h"
#include "platform/system/Clock.h"
#include "platform/vb/CodePage1252.h"
#include <QFile>
#include <optional>
#include <QStringList>

namespace tb {

namespace {

QString ScratchPath() { return CCCScratchPath(); }

// The ten header columns the list refreshes, with their positions in a line.
struct ListColumn {
    // Counted from 0 in the split line: position 2 is the third field.
    int position;
    const char *column;
};
// Positions 7, 8 and 9 are used again by the mirror's INSERT in ImportCCCROList; a change of
// layout has to be made in both places.
constexpr ListColumn kColumns[] = {
    {2, "InsuranceName"}, {6, "VIN"},       {7, "CarYear"},      {8, "CarMake"},  {9, "CarModel"},
    {10, "BodyStyle"},    {14, "TrimCode"}, {15, "TrimPackage"}, {17, "BodyHrs"}, {18, "RefinishHrs"},
};

// The warning in ImportCCCROList spells this 25 out in its text, and the editor's ID box has the
// same limit. Table1 itself would take 50.
constexpr int kMaxROIDLength = 25;

// The ID as the editor finds a typed one: SQLSafe's cleaning, control characters removed.
QString CleanROID(const QString &raw)
{
    // Control characters go before SQLSafe sees the text, and the caller measures the result: an
    // ID of 27 characters, two of them tabs, reaches SQLSafe with 25.
    QString out;
    out.reserve(raw.size());
    for (QChar c : raw)
        if (!c.isNull() && c.category() != QChar::Other_Control) out += c;
    return SQLSafe(out);
}

// The header row a line refreshes: the repair order's open row (bill 0), else its latest printed
// bill. False when the ID has no row.
bool FindHeader(const QString &roID, int32_t &billID)
{
    // The comparison BillID = 0 yields 1 or 0, so descending order puts the open row first. With
    // bills 0, 41 and 57 the answer is 0; without the open row it is the one with the latest
    // DatePrinted.
    dao::Recordset rs = dbMain.OpenRecordset(
        QStringLiteral("SELECT BillID FROM Ze18ROHeader WHERE ROID = ?"
                       " ORDER BY (BillID = 0) DESC, DatePrinted DESC, BillID DESC LIMIT 1"),
        {roID});
    if (rs.EOF()) return false;
    billID = rs.Value(QStringLiteral("BillID")).ToLong();
    return true;
}

// Writes the line's columns into the header row. One statement normally; when the database
// refuses it, each column is written on its own so that only the refused value is skipped.
void RefreshColumns(const QString &roID, int32_t billID, const QStringList &fields, int lineIndex)
{
    QStringList sets;
    dao::Params values;
    // Grows in step with values, so that index i means the same column in both when they are
    // written one by one below.
    std::vector<const ListColumn *> written;
    for (const ListColumn &c : kColumns) {
        // A short line leaves the columns past its end as they are. A line of 10 fields ends at
        // position 9 and so refreshes only positions 2, 6, 7, 8 and 9.
        if (c.position >= fields.size()) continue;
        sets << QLatin1String(c.column) + QStringLiteral(" = ?");
        values.push_back(fields[c.position]);
        written.push_back(&c);
    }
    if (sets.isEmpty()) return;
    const QString where = QStringLiteral(" WHERE ROID = ? AND BillID = ?");
    // A copy, because the fallback below needs values without the two key parameters at its end.
    dao::Params all = values;
    all.push_back(roID);
    all.push_back(billID);
    // The message is dropped here on purpose: the single writes that follow log the refused column
    // by name.
    const bool whole = Attempt(
        [&] {
            Transaction sp(QStringLiteral("ImportCCCROList"));
            dbMain.Execute(QStringLiteral("UPDATE Ze18ROHeader SET ") + sets.join(QStringLiteral(", ")) + where, all);
            sp.Commit();
        },
        [](const QString &) {});
    if (whole) return;
    for (size_t i = 0; i < written.size(); ++i) {
        const QString column = QLatin1String(written[i]->column);
        Attempt(
            [&] {
                Transaction sp(QStringLiteral("ImportCCCROList"));
                dbMain.Execute(QStringLiteral("UPDATE Ze18ROHeader SET ") + column + QStringLiteral(" = ?") + where,
                               {values[i], roID, billID});
                sp.Commit();
            },
            [&](const QString &description) {
                LogWarning(QStringLiteral("CCC RO list line ") + QString::number(lineIndex + 1) + QStringLiteral(": ") +
                           column + QStringLiteral(" of ") + roID + QStringLiteral(" not written - ") + description);
            });
    }
}

void ImportLine(const QString &roID, const QStringList &fields, int lineIndex)
{
    int32_t billID = 0;
    if (!FindHeader(roID, billID)) {
        // The new header, with just its ID and date, is committed before the refresh, so a refused
        // column value does not take the new header with it. The vehicle columns then arrive by
        // the same path as for an existing row.
        Transaction sp(QStringLiteral("ImportCCCROList"));
        RepairOrderHeader header;
        header.ROID = roID;
        header.RODate = sys::Now();
        AddRepairOrderHeader(header);
        sp.Commit();
        billID = 0;
    }
    RefreshColumns(roID, billID, fields, lineIndex);
}

vb::Variant FieldAt(const QStringList &fields, int position)
{
    // A line too short for the field gives an Empty value instead of an index past the end.
    return position < fields.size() ? vb::Variant(fields[position]) : vb::Variant();
}

// Lines still holding "|" after the one the end rule stopped at.
int LinesLeft(const QStringList &lines, int stop)
{
    // Counting only lines with a "|" keeps the usual end of file quiet: a final line end leaves
    // one empty string after the split, which counts 0.
    int left = 0;
    for (int i = stop + 1; i < lines.size(); ++i)
        if (lines[i].contains(QLatin1Char('|'))) ++left;
    return left;
}

} // namespace

// The name is joined on directly, so strAppPath has to end with a separator.
QString CCCScratchPath() { return strAppPath + QStringLiteral("ccc.mdb"); }

void CreateCCCTable()
{
    dao::Database db = dao::CreateDatabase(ScratchPath());
    // SQLite does not enforce the size in TEXT(50), so the CHECK constraints do. A CHECK passes on
    // NULL, so year, make and model may be missing, while roid must be text of 1 to 50 characters.
    db.Execute(QStringLiteral(
        "CREATE TABLE Table1 ("
        "roid TEXT(50) NOT NULL CONSTRAINT type_roid CHECK (typeof(roid) = 'text' AND roid <> '' AND length(roid) <= 50), "
        "caryear TEXT(50) CONSTRAINT size_caryear CHECK (length(caryear) <= 50), "
        "carmake TEXT(50) CONSTRAINT size_carmake CHECK (length(carmake) <= 50), "
        "carmodel TEXT(50) CONSTRAINT size_carmodel CHECK (length(carmodel) <= 50))"));
    db.Close();
}

// ImportCCCROList only adds rows and Table1 has no unique key, so a list imported twice without
// this call in between is held twice.
void ClearCCCTable()
{
    if (!FileExists(ScratchPath())) return;
    dao::Database db = dao::OpenDatabase(ScratchPath());
    db.Execute(QStringLiteral("DELETE FROM Table1"));
    db.Close();
}

void ImportCCCROList()
{
    const QString path = strAppPath + QStringLiteral("CCC/rolist.csv");
    if (!FileExists(path)) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LogWarning(QStringLiteral("CCC RO list not read - ") + file.errorString());
        return;
    }
    const QString text = vb::FromWindows1252(file.readAll());
    file.close();
    // Only CR LF ends a line here. A file with bare LF stays one single line after the split,
    // which the loop then skips as the heading.
    if (text.contains(QLatin1Char('\n')) && !text.contains(QStringLiteral("\r\n")))
        LogWarning(QStringLiteral("CCC RO list has LF line ends without CR: nothing imported"));
    const QStringList lines = text.split(QStringLiteral("\r\n"));

    // The mirror has a workspace and a transaction of its own: a scratch file that cannot be
    // written never holds up the headers, and its rows are committed together at the end.
    dao::Workspace scratchWs;
    // Declared after its workspace and before the mirror's transaction: destruction runs in
    // reverse, so the transaction goes first and the workspace last.
    dao::Database scratch;
    std::optional<Transaction> mirror;
    if (FileExists(ScratchPath()))
        Attempt(
            [&] {
                scratch = scratchWs.OpenDatabase(ScratchPath());
                mirror.emplace(QStringLiteral("ImportCCCROList"), scratchWs);
            },
            [&](const QString &description) {
                // When opening or beginning fails, mirror stays empty, and the loop takes that as
                // the sign to skip the scratch rows.
                LogWarning(QStringLiteral("CCC scratch database not opened - ") + description);
                if (scratch.IsOpen()) scratch.Close();
            });

    Attempt(
        [&] {
            Transaction all(QStringLiteral("ImportCCCROList"));
            for (int i = 0; i < lines.size(); ++i) {
                const QStringList fields = lines[i].split(QLatin1Char('|'));
                // A line without a "|" ends the list, wherever it stands.
                if (fields.size() < 2) {
                    if (const int left = LinesLeft(lines, i))
                        LogWarning(QStringLiteral("CCC RO list ends at line ") + QString::number(i + 1) +
                                   QStringLiteral(": ") + QString::number(left) + QStringLiteral(" lines left unread"));
                    break;
                }
                // The heading is skipped only after the end test, so a first line without "|" also
                // ends the import.
                if (i == 0) continue;
                const QString roID = CleanROID(fields[1]);
                if (roID.isEmpty() || roID.size() > kMaxROIDLength) {
                    LogWarning(QStringLiteral("CCC RO list line ") + QString::number(i + 1) +
                               QStringLiteral(" refused: repair-order ID \"") + fields[1] +
                               QStringLiteral("\" is empty or longer than 25 characters"));
                    continue;
                }
                // A line that fails is logged and the loop goes on; it is still offered to the
                // mirror below, which lists what CCC sent and not what was saved.
                Attempt([&] { ImportLine(roID, fields, i); },
                        [&](const QString &description) {
                            LogWarning(QStringLiteral("CCC RO list line ") + QString::number(i + 1) + QStringLiteral(": ") +
                                       roID + QStringLiteral(" not saved - ") + description);
                        });
                if (!mirror) continue;
                Attempt(
                    [&] {
                        Transaction row(QStringLiteral("ImportCCCROList"), scratchWs);
                        scratch.Execute(QStringLiteral("INSERT INTO Table1 (roid, caryear, carmake, carmodel) VALUES (?, ?, ?, ?)"),
                                        {roID, FieldAt(fields, 7), FieldAt(fields, 8), FieldAt(fields, 9)});
                        row.Commit();
                    },
                    [&](const QString &description) {
                        LogWarning(QStringLiteral("CCC RO list line ") + QString::number(i + 1) + QStringLiteral(": ") + roID +
                                   QStringLiteral(" not listed in ccc.mdb - ") + description);
                    });
            }
            all.Commit();
        },
        [](const QString &description) { LogWarning(QStringLiteral("CCC RO list not imported - ") + description); });
    // Runs whether or not the header transaction went through, as the two are independent.
    if (mirror)
        Attempt([&] { mirror->Commit(); },
                [](const QString &description) { LogWarning(QStringLiteral("CCC scratch database not written - ") + description); });
    // The transaction object has to go before the database it belongs to is closed.
    mirror.reset();
    if (scratch.IsOpen()) scratch.Close();
}

} // namespace tb
