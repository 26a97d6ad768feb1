// The save of the product import: every grid row, the ledger rows of its changes, the classes and
// vendors it names, the status pass and the removal of emptied classes commit together or not at
// all.
#include "products/frmProductImport.h"

#include "core/DocumentStatus.h"
#include "core/ErrorTrap.h"
#include "core/ModDB.h"
#include "core/Transaction.h"
#include "core/zModGeneral.h"
#include "core/zModLog.h"
#include "core/zModStatus.h"
#include "ledger/ModLookups.h"
#include "ledger/zModAdjustment.h"
#include "platform/dao/FieldType.h"
#include "platform/system/Clock.h"
#include "platform/vb/Currency.h"
#include "platform/vb/Interaction.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbStrings.h"
#include "products/ProductRules.h"

#include "platform/dao/NoCaseKey.h"
#include <QHash>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace tb {

using dao::NoCaseKey;

using namespace forms;

namespace {

const QString kRoutine = QStringLiteral("SaveGridToDB");

// The columns in the order they are written, as indexes of kChoices.
const int kWriteOrder[15] = {1, 0, 9, 2, 3, 4, 10, 11, 5, 6, 7, 8, 12, 13, 14};

QString Fold(const QString &barcode) { return barcode.toUpper(); }

// "Y" in any case or a number other than 0.
bool YesCell(const QString &cell) { return cell.toUpper() == QLatin1String("Y") || vb::Val(cell) != 0; }

template <class F> auto Db(F &&fn) { return RetryDB(kRoutine, std::forward<F>(fn)); }

// The database column of a choice, made once.
const QString &FieldName(int choice)
{
    static const auto names = [] {
        std::array<QString, 15> n;
        for (int i = 0; i < 15; ++i) n[size_t(i)] = QString::fromLatin1(frmProductImport::kChoices[i].field);
        return n;
    }();
    return names[size_t(choice)];
}

// The columns a row's statement writes, in order: bit i of `written` stands for kWriteOrder[i].
// A new row also writes its ID first and its Status last.
QStringList WrittenFields(uint32_t written, bool isNew)
{
    QStringList fields;
    if (isNew) fields << QStringLiteral("ProductID");
    for (int i = 0; i < 15; ++i)
        if (written & (1u << i)) fields << FieldName(kWriteOrder[i]);
    fields << QStringLiteral("DateUpdated") << QStringLiteral("DateImported");
    if (isNew) fields << QStringLiteral("Status");
    return fields;
}

// The INSERT of a new row or the UPDATE of a known one, its values bound in WrittenFields' order
// with one value for both dates (the UPDATE's last value is the ID).
QString WriteStatement(uint32_t written, bool isNew)
{
    const QStringList fields = WrittenFields(written, isNew);
    QStringList params;
    int n = 0;
    for (const QString &f : fields)
        params << QLatin1Char('?') + QString::number(f == QLatin1String("DateImported") ? n : ++n);
    if (isNew)
        return QStringLiteral("INSERT INTO Ze18Product (") + fields.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
               params.join(QStringLiteral(", ")) + QLatin1Char(')');
    QStringList set;
    for (int i = 0; i < fields.size(); ++i) set << fields[i] + QStringLiteral(" = ") + params[i];
    return QStringLiteral("UPDATE Ze18Product SET ") + set.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ProductID = ?") +
           QString::number(n + 1);
}

// The row's stored product and the other products owning the row's two barcodes.
struct ImportStoredRow {
    bool found = false;
    QString id;
    vb::Currency cost, list;
    float onHand = 0;
    QString owner[2];          // of the Barcode and the Barcode2 cell
};

// Columns 0-3 of a product read (ProductID, Cost, ListCost, OnHandQty) into a stored row or a
// snapshot's product; a Null cost or quantity is 0.
template <class Stored> void ReadStoredColumns(dao::Recordset &rs, Stored &into)
{
    into.id = rs.Fields(0).Value().ToString();
    into.cost = rs.Fields(1).Value().IsNull() ? vb::Currency() : rs.Fields(1).Value().ToCurrency();
    into.list = rs.Fields(2).Value().IsNull() ? vb::Currency() : rs.Fields(2).Value().ToCurrency();
    into.onHand = rs.Fields(3).Value().IsNull() ? 0.0f : rs.Fields(3).Value().ToSingle();
}

// The shop's products as the save found them, read once at its start instead of once per row.
// Only what this save has not written yet is answered from them: a row whose ID or barcodes were
// written by an earlier row (or whose barcode several other products share) is looked up in the
// database, which holds the earlier rows already.
struct ImportSnapshot {
    struct Product {
        QString id;
        vb::Currency cost, list;
        float onHand = 0;
        QString barcodes[2];   // keys (NoCaseKey) of Barcode and Barcode2
    };
    bool taken = false;
    QHash<QString, Product> products;          // by NoCaseKey(ProductID)
    QHash<QString, QStringList> owners;        // barcode key -> stored IDs having it as Barcode or Barcode2
    QSet<QString> writtenIDs, writtenBarcodes; // keys this save wrote

    // The row's answer, or false when the database must give it.
    bool Answer(const QString &productID, const QString barcodes[2], const bool asked[2], ImportStoredRow &out) const
    {
        if (!taken || productID.contains(QChar(0))) return false;
        const QString idKey = NoCaseKey(productID);
        if (writtenIDs.contains(idKey)) return false;
        for (int k = 0; k < 2; ++k) {
            out.owner[k].clear();
            if (!asked[k] || barcodes[k].trimmed().isEmpty()) continue;
            if (barcodes[k].contains(QChar(0))) return false;
            const QString key = NoCaseKey(barcodes[k]);
            if (writtenBarcodes.contains(key)) return false;
            QString other;
            for (const QString &owner : owners.value(key)) {
                if (NoCaseKey(owner) == idKey || owner == other) continue;
                if (!other.isEmpty()) return false;   // which of several the database names is its own choice
                other = owner;
            }
            out.owner[k] = other;
        }
        const auto it = products.constFind(idKey);
        out.found = it != products.constEnd();
        if (out.found) {
            out.id = it->id;
            out.cost = it->cost;
            out.list = it->list;
            out.onHand = it->onHand;
        }
        return true;
    }
    // A row was written: its product's old and new barcodes and its ID are the database's now.
    void Written(const QString &productID, const QString barcodes[2])
    {
        if (!taken) return;
        const QString idKey = NoCaseKey(productID);
        writtenIDs.insert(idKey);
        if (const auto it = products.constFind(idKey); it != products.constEnd())
            for (const QString &b : it->barcodes) writtenBarcodes.insert(b);
        for (int k = 0; k < 2; ++k) writtenBarcodes.insert(NoCaseKey(barcodes[k]));
    }
};

// Reading every product once pays where the file mostly adds products (four rows or more per
// product the shop holds: a new shop's first import above all); where it names the shop's own
// products, a look-up per row costs less than building the lists.
constexpr int kSnapshotRowsPerProduct = 4;

void TakeSnapshot(ImportSnapshot &snap, int rows)
{
    const int64_t count = Db([] {
        return dbMain.OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM Ze18Product")).Fields(0).Value().ToLongLong();
    });
    if (count * kSnapshotRowsPerProduct > int64_t(rows)) return;
    snap = Db([&] {
        ImportSnapshot s;
        s.products.reserve(qsizetype(count));
        dao::Recordset rs = dbMain.OpenRecordset(
            QStringLiteral("SELECT ProductID, Cost, ListCost, OnHandQty, Barcode, Barcode2 FROM Ze18Product"));
        for (; !rs.EOF(); rs.MoveNext()) {
            ImportSnapshot::Product p;
            ReadStoredColumns(rs, p);
            for (int k = 0; k < 2; ++k) {
                const vb::Variant b = rs.Fields(4 + k).Value();
                if (b.IsNull()) continue;
                p.barcodes[k] = NoCaseKey(b.ToString());
                s.owners[p.barcodes[k]].append(p.id);
            }
            s.products.insert(NoCaseKey(p.id), std::move(p));
        }
        s.writtenIDs.reserve(rows);
        s.writtenBarcodes.reserve(qsizetype(rows) * 2);
        s.taken = true;
        return s;
    });
}

} // namespace

struct frmProductImport::SaveState {
    QString productID;          // of the row being written; the last row's after the loop
    QString column;             // the database column being written, "" outside the columns
    QDateTime now;
    vb::Variant nowStored;      // `now` as the database stores it, bound once for both dates
    QHash<QString, QString> vendors;     // the cell's upper-cased ID -> the stored VendorID
    QHash<QString, int32_t> classes;     // the cell's upper-cased name -> ClassID
    QSet<int32_t> classesInUse;          // classes that had products when the save began
    int notImported = 0;                 // rows refused for a barcode of another product
    // Those rows change nothing, the status pass included: their barcodes do not count as the
    // file's, and a known product of such a row keeps its status.
    QSet<int> leftOutRows;
    QSet<QString> keepStatus;            // upper-cased IDs
    // Products this save added. Their barcode is in the grid, so the status pass would make each
    // active: they are written active at once, and the pass counts them without a second write.
    QSet<QString> addedActive;
    bool lastRowNew = true;              // the row before was a new product
    QHash<uint32_t, QString> statements;  // the row statements' texts by the columns they write
    ImportSnapshot snapshot;
};

QSet<QString> frmProductImport::GridBarcodes(const QSet<int> &leftOut) const
{
    QSet<QString> set;
    set.reserve(grdData->Rows());
    for (int r = 1; r < grdData->Rows(); ++r)
        if (!leftOut.contains(r)) set.insert(Fold(grdData->TextMatrix(r, colBarcode)));
    return set;
}

int32_t frmProductImport::CountProductsToDeactivate()
{
    const QSet<QString> barcodes = GridBarcodes();
    // A product of the grid whose Barcode the import writes is found by that barcode afterwards.
    QSet<QString> rewritten;
    if (chkBarcode->Value() == 1)
        for (int r = 1; r < grdData->Rows(); ++r) rewritten.insert(Fold(grdData->TextMatrix(r, colProductID)));
    int32_t count = 0;
    dao::Recordset rs = Db([&] {
        return dbMain.OpenRecordset(QStringLiteral("SELECT ProductID, Barcode FROM Ze18Product WHERE Status IS NULL OR Status <> ?"),
                                    {kProductInactive});
    });
    for (; !rs.EOF(); rs.MoveNext()) {
        const QString barcode = Fold(vb::NzText(rs.Fields(1).Value()));
        if (!barcodes.contains(barcode) && !rewritten.contains(Fold(vb::NzText(rs.Fields(0).Value())))) ++count;
    }
    return count;
}

void frmProductImport::SaveRow(SaveState &st, int row)
{
    QString cell[kColumns];
    for (int c = 0; c < kColumns; ++c) cell[c] = grdData->TextMatrix(row, c);
    st.productID = cell[colProductID];
    st.column.clear();

    // The stored product of the row's ID and the products (other than it) that own the row's two
    // barcodes, in one statement; only the owners of the barcodes the row writes count below.
    static const QString lookup = QStringLiteral(
        "SELECT p.ProductID, p.Cost, p.ListCost, p.OnHandQty, "
        "CASE WHEN ?2 IS NOT NULL THEN "
        "(SELECT ProductID FROM Ze18Product WHERE (Barcode = ?2 OR Barcode2 = ?2) AND ProductID <> ?1) END, "
        "CASE WHEN ?3 IS NOT NULL THEN "
        "(SELECT ProductID FROM Ze18Product WHERE (Barcode = ?3 OR Barcode2 = ?3) AND ProductID <> ?1) END "
        "FROM (SELECT 1) LEFT JOIN Ze18Product p ON p.ProductID = ?1");
    // A new row writes both barcodes, a known one those the user ticked; which it is, only the
    // look-up tells. So the look-up takes the barcodes the row most likely writes (the rows of a
    // file tend to be all new or all known: the row before decides), and a barcode it did not take
    // is looked up on its own below when the row writes it after all.
    const bool asked[2] = {st.lastRowNew || BarcodeCkd == 1, st.lastRowNew || Barcode2Ckd == 1};
    const QString barcodes[2] = {cell[colBarcode], cell[colBarcode2]};
    auto barcodeParam = [&](int column, bool ask) {
        const QString &b = cell[column];
        return !ask || b.trimmed().isEmpty() ? vb::Variant(vb::Null) : vb::Variant(b);
    };
    ImportStoredRow stored;
    if (!st.snapshot.Answer(st.productID, barcodes, asked, stored))
        stored = Db([&] {
            ImportStoredRow s;
            dao::Recordset rs = dbMain.OpenRecordset(
                lookup, {st.productID, barcodeParam(colBarcode, asked[0]), barcodeParam(colBarcode2, asked[1])});
            s.owner[0] = vb::NzText(rs.Fields(4).Value());
            s.owner[1] = vb::NzText(rs.Fields(5).Value());
            if (rs.Fields(0).Value().IsNull()) return s;
            s.found = true;
            ReadStoredColumns(rs, s);
            return s;
        });
    const bool isNew = !stored.found;
    st.lastRowNew = isNew;
    const QString id = isNew ? st.productID : stored.id;
    if (isNew) {
        SetImportChoices(1);
        st.column = QStringLiteral("ProductID");
    } else {
        RestoreUserImportSelections(0);
    }
    auto ticked = [&](int choice) { return (this->*kChoices[choice].box)->Value() == 1; };

    // A barcode identifies one product: a row that would give another product's barcode to this
    // one is left out (earlier rows of this import count, they are written already).
    for (const int choice : {1, 13}) {
        if (!ticked(choice)) continue;
        const int k = choice == 1 ? 0 : 1;
        const QString &barcode = cell[kChoices[choice].column];
        const QString owner = asked[k] ? stored.owner[k] : BarcodeOwner(kRoutine, barcode, id);
        if (owner.isEmpty()) continue;
        LogWarning(QStringLiteral("Product ") + id + QStringLiteral(" was not imported - its ") +
                   QString::fromLatin1(kChoices[choice].field) + QStringLiteral(" ") + barcode +
                   QStringLiteral(" is used by product ") + owner);
        ++st.notImported;
        st.leftOutRows.insert(row);
        if (!isNew) st.keepStatus.insert(Fold(id));
        st.column.clear();
        return;
    }

    auto book = [](bool written) {
        if (!written) throw vb::Error(vb::errOwn, LastAdjustmentFailure());
    };
    // The row's prices and on-hand, each read from its cell once: the ledger and the row share them.
    std::optional<vb::Currency> costValue, listValue;
    std::optional<float> onHandValue;
    auto cost = [&] { return costValue ? *costValue : *(costValue = ProductMoney(cell[colCost], 4)); };
    auto list = [&] { return listValue ? *listValue : *(listValue = ProductMoney(cell[colListPrice], 2)); };
    auto onHand = [&] { return onHandValue ? *onHandValue : *(onHandValue = ProductQuantity(cell[colOnHandQty])); };
    if (!isNew) {
        if (CostCkd && cost() != stored.cost) book(CreateCostAdjustment(id, cost(), QString(), false));
        if (ListPriceCkd && list() != stored.list) book(CreateListAdjustment(id, list(), QString(), false));
        if (OnHandQtyCkd && onHand() != stored.onHand)
            book(CreateOnHandQtyAdjustment(id, stored.onHand, onHand(), QString(), false));
    }

    dao::Params values;
    values.reserve(19);
    if (isNew) values.push_back(id);
    uint32_t written = 0;          // bit i: kWriteOrder[i] is written
    QString vendor;
    for (int i = 0; i < 15; ++i) {
        const int choice = kWriteOrder[i];
        if (!ticked(choice)) continue;
        const Choice &c = kChoices[choice];
        const QString &text = cell[c.column];
        st.column = FieldName(choice);
        vb::Variant value;
        switch (c.column) {
        case colVendorID: {
            const QString key = text.trimmed().toUpper();
            auto it = st.vendors.constFind(key);
            vendor = it != st.vendors.constEnd() ? *it : AddGetVendorID(text);
            if (!key.isEmpty() && vendor.isEmpty())
                throw vb::Error(vb::errOwn, QStringLiteral("Unable to find or add the vendor ") + text);
            st.vendors.insert(key, vendor);
            value = vendor;
            break;
        }
        case colClass: {
            const QString key = text.trimmed().toUpper();
            auto it = st.classes.constFind(key);
            const int32_t classID = it != st.classes.constEnd() ? *it : AddGetClassName(text);
            if (!key.isEmpty() && classID == 0) throw vb::Error(vb::errOwn, QStringLiteral("Unable to find or add the class ") + text);
            st.classes.insert(key, classID);
            value = classID;
            break;
        }
        case colReorderQty: {
            // Read as the preview read it; nothing or a size not above 0 is 1.
            const float size = ProductQuantity(text);
            value = size <= 0 ? vb::Variant(int32_t(1)) : vb::Variant(size);
            break;
        }
        case colOnHandQty:
            value = onHand();
            break;
        case colMinimumQty:
            value = ProductQuantity(text);
            break;
        case colCost:
            value = cost();
            break;
        case colListPrice:
            value = list();
            break;
        case colBillable:
        case colIncluded:
            value = YesCell(text);
            break;
        default:
            value = text;
        }
        written |= 1u << i;
        values.push_back(std::move(value));
    }
    st.column.clear();
    values.push_back(st.nowStored);     // DateUpdated and DateImported
    if (isNew) values.push_back(int32_t(0));
    else values.push_back(id);

    // The statement's text depends only on the columns written: made once per set of columns.
    const uint32_t key = written | (isNew ? 1u << 15 : 0u);
    auto known = st.statements.find(key);
    if (known == st.statements.end()) known = st.statements.insert(key, WriteStatement(written, isNew));
    const QString &sql = *known;
    try {
        Db([&] { dbMain.Execute(sql, values); });
    } catch (const dao::Error &e) {
        // One statement writes the row; the column the database refused is the one it names.
        const QStringList fields = WrittenFields(written, isNew);
        st.column = fields.last();
        // A text the database cannot hold at all (a NUL character) is refused before any column
        // sees it: its column is that of the value holding it. The values are bound in the
        // fields' order, one value for both dates, and an UPDATE's last one is the ID.
        for (size_t i = 0; i < values.size(); ++i) {
            if (!values[i].Holds<QString>() || !values[i].Get<QString>().contains(QChar(0))) continue;
            QStringList bound = fields;
            bound.removeOne(QStringLiteral("DateImported"));
            if (!isNew) bound << QStringLiteral("ProductID");
            st.column = i < size_t(bound.size()) ? bound[qsizetype(i)] : st.column;
            throw;
        }
        for (const QString &f : fields)
            if (e.Description.contains(QLatin1Char('\'') + f + QLatin1Char('\'')) ||
                e.Description.contains(QLatin1Char('(') + f + QLatin1Char(')'))) {
                st.column = f;
                break;
            }
        throw;
    }
    st.snapshot.Written(id, barcodes);
    if (isNew) st.addedActive.insert(id);
    if (isNew)
        book(CreateNewProductAdjustment(id, cost(), list(), onHand(), vendor, QString()));
}

void frmProductImport::MarkActiveInactive(SaveState &st)
{
    LogHistory(QStringLiteral("Marking products as active/inactive based on the import data"));
    const QSet<QString> barcodes = GridBarcodes(st.leftOutRows);
    struct Product {
        QString id, barcode;
        vb::Variant status;
    };
    const std::vector<Product> products = Db([&] {
        std::vector<Product> all;
        dao::Recordset rs = dbMain.OpenRecordset(QStringLiteral("SELECT ProductID, Barcode, Status FROM Ze18Product"));
        all.reserve(size_t(std::max(0, rs.RecordCount())));
        for (; !rs.EOF(); rs.MoveNext())
            all.push_back({rs.Fields(0).Value().ToString(), vb::NzText(rs.Fields(1).Value()), rs.Fields(2).Value()});
        return all;
    });
    if (!products.empty()) SetStatusProgressRange(1, double(products.size()));
    int inactive = 0, active = 0, handled = 0;
    // The grid names the shop's current products: one found there is active, one missing inactive.
    for (const Product &p : products) {
        if (!st.keepStatus.isEmpty() && st.keepStatus.contains(Fold(p.id))) {
            SetStatusProgress(++handled);
            continue;
        }
        const int32_t target = barcodes.contains(Fold(p.barcode)) ? 0 : 99;
        if (target == 0 && st.addedActive.contains(p.id)) {
            ++active;
        } else if (p.status.IsNull() || p.status.ToLong() != target) {
            Db([&] {
                dbMain.Execute(QStringLiteral("UPDATE Ze18Product SET Status = ?, DateUpdated = ? WHERE ProductID = ?"),
                               {target, st.now, p.id});
            });
            ++(target == 0 ? active : inactive);
        }
        SetStatusProgress(++handled);
    }
    LogHistoryOnCommit(QString::number(inactive) + QStringLiteral(" products were marked inactive and ") +
               QString::number(active) + QStringLiteral(" products were marked active"));
}

void frmProductImport::RemoveEmptiedClasses(SaveState &st)
{
    struct Class {
        int32_t id;
        QString name;
    };
    const std::vector<Class> classes = Db([&] {
        std::vector<Class> all;
        dao::Recordset rs = dbMain.OpenRecordset(QStringLiteral("SELECT ClassID, ClassName FROM Ze18Class"));
        for (; !rs.EOF(); rs.MoveNext()) all.push_back({rs.Fields(0).Value().ToLong(), vb::NzText(rs.Fields(1).Value())});
        return all;
    });
    // Only a class this save emptied goes: the shop's other empty classes wait for their products.
    for (const Class &c : classes) {
        if (!st.classesInUse.contains(c.id)) continue;
        const bool used = Db([&] {
            return !dbMain.OpenRecordset(QStringLiteral("SELECT ProductID FROM Ze18Product WHERE ClassID = ? LIMIT 1"), {c.id})
                        .EOF();
        });
        if (used) continue;
        LogHistoryOnCommit(QStringLiteral("Class ") + c.name + QStringLiteral(" deleted - no longer linked to any products"));
        Db([&] { dbMain.Execute(QStringLiteral("DELETE FROM Ze18Class WHERE ClassID = ?"), {c.id}); });
    }
}

bool frmProductImport::SaveGridToDB()
{
    if (busy_ || RefuseEmptyGrid()) return false;
    busy_ = true;
    EnableButtons(false);
    cmdAccept->SetEnabled(false);
    ShowGridMessage(QStringLiteral("Saving imported product information, please wait."), true);
    // A save of many rows takes a while: the status window counts them, and its progress keeps the
    // windows painted.
    IgnoreErrors([] { ShowStatus(QStringLiteral("Saving imported product information, please wait.")); });
    SetMousePointer(vbHourglass);
    LogHistory(QStringLiteral("Importing product information from special import file"));
    RestoreUserImportSelections(-1);

    SaveState st;
    st.now = sys::Now();
    st.nowStored = dao::ParameterToStored(st.now);
    QString failure;
    const bool committed = Attempt(
        [&] {
            Transaction tx(kRoutine);
            // The ledger and the lookups only log inside the transaction; the user hears of a
            // failure below, after the rollback.
            const AdjustmentFailuresToCaller quiet;
            st.classesInUse = Db([&] {
                QSet<int32_t> used;
                dao::Recordset rs =
                    dbMain.OpenRecordset(QStringLiteral("SELECT DISTINCT ClassID FROM Ze18Product WHERE ClassID IS NOT NULL"));
                for (; !rs.EOF(); rs.MoveNext()) used.insert(rs.Fields(0).Value().ToLong());
                return used;
            });
            const int last = grdData->Rows() - 1;
            TakeSnapshot(st.snapshot, last);
            SetStatusProgressRange(1, std::max(1, last));
            for (int r = 1; r <= last; ++r) {
                SaveRow(st, r);
                SetStatusProgress(r);
            }
            st.column.clear();
            MarkActiveInactive(st);
            RemoveEmptiedClasses(st);
            tx.Commit();
        },
        [&](const QString &description) { failure = description; });
    HideStatus();

    if (committed) {
        if (st.notImported > 0)
            vb::MsgBox(QStringLiteral("Note: ") + QString::number(st.notImported) +
                           QStringLiteral(" product(s) were not imported - their barcode is used by another product.  "
                                          "Please see the log file."),
                       vb::vbOKOnly | vb::vbInformation, QStringLiteral("Products Not Imported"));
    } else {
        const QString text = QStringLiteral("Error saving imported products (no data was changed) for ID ") + st.productID +
                             QStringLiteral(" - ") + st.column + QStringLiteral(" - ") + failure;
        LogError(text);
        vb::MsgBox(text, vb::vbOKOnly | vb::vbCritical, QStringLiteral("Import Error"));
        // The boxes may show every column ticked from a new product; a retry must take the user's choice.
        IgnoreErrors([&] { RestoreUserImportSelections(0); });
    }
    IgnoreErrors([] { Wait(3); });
    IgnoreErrors([&] { ShowGridMessage(QString(), false); });
    SetMousePointer(vbDefault);
    EnableButtons(true);
    cmdAccept->SetEnabled(true);
    busy_ = false;
    return committed;
}

void frmProductImport::cmdAccept_Click()
{
    if (busy_ || RefuseEmptyGrid()) return;
    if (vb::MsgBox(QStringLiteral("Do you want to update your existing product list with the imported data?"),
                   vb::vbYesNo | vb::vbQuestion, QStringLiteral("Import?")) != vb::vbYes)
        return;
    if (chkOnHandQty->Value() == 1 &&
        vb::MsgBox(QStringLiteral("WARNING: You have chosen to import On Hand Quantities.  The imported quantities will "
                                  "overwrite the current values for all products.  Proceed?"),
                   vb::vbYesNo | vb::vbExclamation, QStringLiteral("On Hand Quantity Update?")) != vb::vbYes)
        return;
    if (chkMinimumQty->Value() == 1 &&
        vb::MsgBox(QStringLiteral("WARNING: You have chosen to import Minimum Quantities.  The imported quantities will "
                                  "overwrite the current values for all products.  Proceed?"),
                   vb::vbYesNo | vb::vbExclamation, QStringLiteral("Minimum Quantity Update?")) != vb::vbYes)
        return;
    // A partial file would deactivate every product it leaves out: the user sees how many first.
    int32_t toDeactivate = 0;
    if (!Trap(QStringLiteral("frmProductImport - cmdAccept_Click"), QStringLiteral("Import Error"),
              [&] { toDeactivate = CountProductsToDeactivate(); }))
        return;
    if (toDeactivate > 0 &&
        vb::MsgBox(QStringLiteral("WARNING: ") + QString::number(toDeactivate) +
                       QStringLiteral(" active products whose barcode is not in the import file will be marked inactive.  "
                                      "Proceed?"),
                   vb::vbYesNo | vb::vbExclamation, QStringLiteral("Inactive Products?")) != vb::vbYes)
        return;
    if (SaveGridToDB()) {
        LogHistory(QStringLiteral("Completed importing product data without error"));
        vb::MsgBox(QStringLiteral("Your products and classes have been updated with the imported data."),
                   vb::vbOKOnly | vb::vbInformation, QStringLiteral("Import Complete"));
        Unload();
    } else {
        LogError(QStringLiteral("An error was encountered importing data.  No changes have been made to your existing data."));
    }
}

} // namespace tb
