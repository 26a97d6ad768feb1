#include "ledger/ModRepairOrderLines.h"
#include "ledger/LedgerCommon.h"

#include "core/ModDB.h"
#include "platform/dao/DaoError.h"

#include <QStringList>
#include <optional>

namespace tb {
namespace {

// The columns and values of one statement, each value checked as it is set.
class LineColumns {
public:
    explicit LineColumns(const RepairOrderLineCheck &check) : check_(check) {}
    LineColumns &Set(const char *column, const vb::Variant &value)
    {
        const QString name = QString::fromLatin1(column);
        names_ << name;
        values_.push_back(check_ ? check_(name, value) : value);
        return *this;
    }
    const QStringList &Names() const { return names_; }
    dao::Params &Values() { return values_; }

private:
    const RepairOrderLineCheck &check_;
    QStringList names_;
    dao::Params values_;
};

} // namespace

AddedRepairOrderLine AddRepairOrderLine(const RepairOrderLine &line, const RepairOrderLineCheck &check)
{
    const QString routine = QStringLiteral("AddRepairOrderLine");
    const QString roID = ledger::Text(line.ROID);
    const QString productID = ledger::Text(line.ProductID);
    const QString location = ledger::Text(line.UseLocationID);

    struct Existing {
        vb::Variant detailID;
        float qty = 0;
        int64_t rowid = -1;
    };
    const std::optional<Existing> existing = RetryDB(routine, [&]() -> std::optional<Existing> {
        dao::Recordset rs = dbMain.OpenRecordset(
            QStringLiteral("SELECT RODetailID, Qty FROM Ze18RODetail WHERE BillID = ? AND ROID = ? AND ProductID = ? AND"
                           " (UseLocationID = ? OR (? = '' AND UseLocationID IS NULL)) ORDER BY RODetailID"),
            {line.BillID, roID, productID, location, location});
        if (rs.EOF()) return std::nullopt;
        return Existing{rs.Fields(0).Value(), ledger::SingleOf(rs.Fields(1).Value()), rs.RowId(0)};
    });

    AddedRepairOrderLine added;
    LineColumns row(check);
    if (!existing) {
        added.RODetailID = GetNextCounter(QStringLiteral("Ze18RODetail"), QStringLiteral("RODetailID"), int32_t(1));
        if (added.RODetailID.IsEmpty() || added.RODetailID.IsNull())
            dao::Raise(dao::errObjectInvalid, dao::DescriptionOf(dao::errObjectInvalid));
        row.Set("TechID", ledger::Text(line.TechID))
            .Set("BillID", line.BillID)
            .Set("RODetailID", added.RODetailID)
            .Set("ROID", roID)
            .Set("UseLocationID", location)
            .Set("Qty", line.Qty);
    } else {
        added.RODetailID = existing->detailID;
        added.Merged = true;
        row.Set("Qty", existing->qty + line.Qty);
    }
    if (!existing || line.RefreshProduct)
        row.Set("ProductID", productID)
            .Set("ProductName", line.ProductName)
            .Set("ProductCost", line.ProductCost)
            .Set("ProductList", line.ProductList)
            .Set("Billable", line.Billable);
    row.Set("DateUpdated", line.DateUpdated);

    if (!existing) {
        RetryDB(routine, [&] {
            dbMain.Execute(QStringLiteral("INSERT INTO Ze18RODetail (") + row.Names().join(QStringLiteral(", ")) +
                               QStringLiteral(") VALUES (") + QStringList(row.Names().size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                               QLatin1Char(')'),
                           row.Values());
        });
    } else {
        dao::Params values = row.Values();
        values.push_back(existing->rowid);
        RetryDB(routine, [&] {
            const QString sql = QStringLiteral("UPDATE Ze18RODetail SET ") + row.Names().join(QStringLiteral(" = ?, ")) +
                                QStringLiteral(" = ? WHERE rowid = ?");
            if (dbMain.Execute(sql, values) == 0) dao::Raise(dao::errRecordDeleted, dao::DescriptionOf(dao::errRecordDeleted));
        });
    }
    return added;
}

} // namespace tb
