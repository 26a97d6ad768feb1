/*
 * Answers small questions about classes, vendors, technicians, documents and products for the rest
 * of the program. Database work runs inside Attempt or through GetDBField, and a failed lookup
 * comes back as zero or empty text, so callers cannot tell a failure from a missing row by the
 * result alone. The find-or-add routines can insert a row and report errors to the user; the
 * totals and the quantity on order just log theirs. The three name lookups also rewrite the ID
 * passed to them.
 */
#include "ledger/ModLookups.h"
#include "platform/vb/Money.h"
#include "ledger/LedgerCommon.h"

#include "core/DocumentStatus.h"
#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "platform/vb/Interaction.h"

namespace tb {
namespace {

using ledger::Text;
using ledger::TextOf;


// Shared by the two find-or-add routines, so their failures carry the routine's name and the same
// title.
void ReportDBError(const QString &routine, const QString &description)
{
    ReportError(vb::ErrorInText(routine, description), QStringLiteral("DB Error"));
}

// Both name lookups and the find-or-add routines compare through the columns' case-insensitive
// collation; the ID is passed as typed.
QString NameLookup(const QString &table, const QString &idColumn, const QString &nameColumn, QString &id)
{
    // Table and column names become part of the SQL text, so they must be fixed names from the
    // code, as the three callers pass. The ID itself is bound as a parameter.
    const QString condition = idColumn + QStringLiteral(" = ?");
    // Copied first because id is overwritten below while both queries must search for what the
    // caller typed.
    const QString given = Text(id);
    const QString name = TextOf(GetDBField(table, condition, nameColumn, {given}));
    // With "ab1" typed and "AB1" stored, id becomes "AB1". With no row it becomes empty, which is
    // how a caller tells an unknown ID from a row whose name is blank.
    id = TextOf(GetDBField(table, condition, idColumn, {given}));
    return name;
}

// Adds up one document's lines; the SQL must return the two columns named. Each line is rounded
// before it is added: two lines of 0.5 at 0.25 are 0.125 each, rounded to 0.13, so the total is
// 0.26, not the 0.25 that rounding the sum would give.
vb::Currency DocumentTotal(const QString &routine, const QString &sql, const dao::Params &params,
                           const QString &qtyColumn, const QString &priceColumn, const QString &errorText)
{
    vb::Currency sum;
    const bool ok = Attempt([&] {
        sum = RetryDB(routine, [&] {
            // A fresh sum for each attempt. Adding straight into the outer variable would count
            // lines twice if the query had to be run again.
            vb::Currency s;
            dao::Recordset rs = dbMain.OpenRecordset(sql, params);
            for (; !rs.EOF(); rs.MoveNext()) {
                // The one line amount, so the total is the sum of the lines the documents print.
                s += vb::LineAmount(ledger::SingleOf(rs(qtyColumn).Value()), ledger::CurrencyOf(rs(priceColumn).Value()));
            }
            return s;
        });
    }, [&](const QString &description) { LogError(errorText + description); });
    // A failure gives zero, not a partial total.
    return ok ? sum : vb::Currency();
}

} // namespace

// Looks the name up first and draws a new ClassID when there is no match. The trimmed name is used
// for both search and insert, so " Brakes " finds or creates "Brakes".
int32_t AddGetClassName(const QString &className)
{
    const QString name = ledger::TrimSpaces(className);
    if (name.isEmpty()) return 0;
    const QString routine = QStringLiteral("AddGetClassName");
    int32_t result = 0;
    Attempt([&] {
        // An Empty variant means no row. Testing for that instead of for 0 means a class stored
        // with ID 0 or Null is found and not added again.
        const vb::Variant found = RetryDB(routine, [&]() -> vb::Variant {
            dao::Recordset rs = dbMain.OpenRecordset(QStringLiteral("SELECT ClassID FROM Ze18Class WHERE ClassName = ?"), {name});
            return rs.EOF() ? vb::Variant() : vb::Variant(ledger::LongOf(rs("ClassID").Value()));
        });
        if (!found.IsEmpty()) { result = found.ToLong(); return; }
        const int32_t id = RetryDB(routine, [&] {
            // Number and insert sit in the same RetryDB call, so a repeated attempt draws a number
            // again instead of reusing one that may be taken by then.
            const vb::Variant next = GetNextCounter(QStringLiteral("Ze18Class"), QStringLiteral("ClassID"), int32_t(1));
            if (next.IsEmpty() || next.IsNull()) dao::Raise(dao::errObjectInvalid, dao::DescriptionOf(dao::errObjectInvalid));
            dbMain.Execute(QStringLiteral("INSERT INTO Ze18Class (ClassID, ClassName, DateUpdated) VALUES (?, ?, ?)"),
                           {next.ToLong(), name, ledger::StampNow()});
            return next.ToLong();
        });
        result = id;
    }, [&](const QString &description) { ReportDBError(routine, description); });
    return result;
}

// Typing " ab12 " searches for "AB12". A row stored as "Ab12" matches and is returned in its
// stored spelling, so the result fits the keys in other tables; with no match, "AB12" is inserted
// and returned.
QString AddGetVendorID(const QString &vendorID)
{
    const QString id = ledger::TrimSpaces(vendorID).toUpper();
    if (id.isEmpty()) return QString(QLatin1String(""));
    const QString routine = QStringLiteral("AddGetVendorID");
    QString result = QString(QLatin1String(""));
    Attempt([&] {
        const vb::Variant found = RetryDB(routine, [&]() -> vb::Variant {
            dao::Recordset rs = dbMain.OpenRecordset(QStringLiteral("SELECT VendorID FROM Ze18Vendor WHERE VendorID = ?"), {id});
            return rs.EOF() ? vb::Variant() : vb::Variant(TextOf(rs("VendorID").Value()));
        });
        if (!found.IsEmpty()) { result = found.ToString(); return; }
        RetryDB(routine, [&] {
            // The ID doubles as the vendor name, so the new row has something to show until a real
            // name is entered.
            dbMain.Execute(QStringLiteral("INSERT INTO Ze18Vendor (VendorID, VendorName, DateUpdated) VALUES (?, ?, ?)"),
                           {id, id, ledger::StampNow()});
        });
        result = id;
    }, [&](const QString &description) { ReportDBError(routine, description); });
    return result;
}

// Pass a variable that may be changed: techID is replaced by the stored spelling, or emptied when
// there is no such technician.
QString GetTechName(QString &techID)
{
    return NameLookup(QStringLiteral("Ze18Technician"), QStringLiteral("TechID"), QStringLiteral("TechName"), techID);
}

QString GetUseLocationName(QString &useLocationID)
{
    return NameLookup(QStringLiteral("Ze18UseLocation"), QStringLiteral("UseLocationID"), QStringLiteral("UseLocationName"),
                      useLocationID);
}

QString GetVendorName(QString &vendorID)
{
    return NameLookup(QStringLiteral("Ze18Vendor"), QStringLiteral("VendorID"), QStringLiteral("VendorName"), vendorID);
}

// Both parts of the key are needed, since one ROID can have lines under several bill numbers. The
// total uses the list price, not the cost.
vb::Currency GetROTotalList(int32_t billID, const QString &roID)
{
    if (!blnDBOpen) return vb::Currency();
    // The trimmed copy serves just for the blank test; the query gets roID as it was passed.
    if (ledger::TrimSpaces(roID).isEmpty()) {
        LogError(QStringLiteral("Blank ROID passed to GetROTotalList"));
        return vb::Currency();
    }
    return DocumentTotal(QStringLiteral("GetROTotalList"),
                         QStringLiteral("SELECT Qty, ProductList FROM Ze18RODetail WHERE BillID = ? AND ROID = ?"),
                         {billID, roID}, QStringLiteral("Qty"), QStringLiteral("ProductList"),
                         QStringLiteral("Database error - unable to reterive RO Total List.  "));
}

// Multiplies the ordered quantity, not the received one, so the total is the value of the whole
// order and does not change as goods arrive.
vb::Currency GetPOTotalCost(const QString &poID)
{
    if (!blnDBOpen) return vb::Currency();
    if (ledger::TrimSpaces(poID).isEmpty()) {
        LogError(QStringLiteral("Blank POID passed to GetPOTotalCost"));
        return vb::Currency();
    }
    return DocumentTotal(QStringLiteral("GetPOTotalCost"),
                         QStringLiteral("SELECT QtyOrdered, ProductCost FROM Ze18PODetail WHERE POID = ?"),
                         {poID}, QStringLiteral("QtyOrdered"), QStringLiteral("ProductCost"),
                         QStringLiteral("Database error - unable to reterive PO Total Cost.  "));
}

// Sums over all open orders that contain the product. Orders in another status are left out even
// when their lines still hold a back order.
float GetPOQtyOnOrder(const QString &productID)
{
    if (!blnDBOpen) return 0.0f;
    const QString id = ledger::TrimSpaces(productID);
    if (id.isEmpty()) return 0.0f;
    float result = 0.0f;
    Attempt([&] {
        dao::Recordset rs = dbMain.OpenRecordset(
            QStringLiteral("SELECT SUM(d.QtyBackOrder) AS OnOrder FROM Ze18PODetail AS d "
                           "INNER JOIN Ze18POHeader AS h ON h.POID = d.POID WHERE d.ProductID = ? AND h.Status = ?"),
            {id, kPOOpen});
        // SUM over no rows still returns one row, holding Null, which SingleOf turns into 0. A
        // product without open orders therefore needs no case of its own.
        if (!rs.EOF()) result = ledger::SingleOf(rs("OnOrder").Value());
    }, [&](const QString &description) {
        LogError(vb::ErrorInText(QStringLiteral("GetPOQtyOnOrder"), description));
        result = 0.0f;
    });
    return result;
}

// Characters other than the listed ones are dropped, so "A/1 2" gives "PA12.jpg". IDs that differ
// just in dropped characters, such as "A.1" and "A1", share one picture file.
QString ProductPictureFile(const QString &productID, bool &pictureExists)
{
    QString kept;
    for (const QChar c : productID) {
        const char16_t u = c.unicode();
        // The ranges are spelled out because QChar's own letter test would also accept accented
        // and non-Latin letters.
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'-') kept += c;
    }
    if (kept.isEmpty()) return QString(QLatin1String(""));
    // The picture folder is the database's folder followed by "Pictures".
    const QString path = strDataPath + QStringLiteral("Pictures/P") + kept + QStringLiteral(".jpg");
    // The path is returned whether or not the file exists, so a caller can also use it as the
    // place to store a new picture.
    pictureExists = FileExists(path);
    return path;
}

} // namespace tb
