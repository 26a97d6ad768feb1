#include "repair_orders/ccc/ModCCC.h"

#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/ModSettings.h"
#include "core/zModGeneral.h"
#include "core/zModSafeFile.h"
#include "platform/system/NewFiles.h"
#include "platform/vb/CodePage1252.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbStrings.h"
#include <QDir>
#include <QFileInfo>

namespace tb {

namespace {

const QString kCRLF = QStringLiteral("\r\n");

// The pair has no quoting: a "|", CR or LF inside a value would shift its fields or lines, so
// each becomes a blank.
QString PipeSafe(const QString &value)
{
    QString out = value;
    for (QChar &c : out)
        if (c == QLatin1Char('|') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
    return out;
}

QString PipeSafeText(const vb::Variant &value) { return PipeSafe(vb::NzText(NullToBlank(value))); }

// A quantity in its shortest form; Null stays empty.
QString Quantity(const vb::Variant &value)
{
    const vb::Variant v = NullToBlank(value);
    if (v.IsEmpty()) return QString();
    return vb::SingleToString(v.ToSingle());
}

// A price or cost: empty or Null as 0, rounded half up to 2 decimals.
QString Money(const vb::Variant &value)
{
    const vb::Variant v = NullToBlank(value);
    const vb::Currency amount = v.IsEmpty() ? vb::Currency() : v.ToCurrency();
    return vb::CurrencyToString(amount.RoundedHalfUp(2));
}

QString Flag(const vb::Variant &value)
{
    const vb::Variant v = NullToBlank(value);
    if (v.IsEmpty()) return QString();
    return v.ToLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
}

// Written by the program's replace rule (beside its name, synced, renamed over it), so CCC never
// picks up half a file and a failed write leaves the earlier file as it was.
void WriteWhole(const QString &path, const QByteArray &bytes)
{
    QString why;
    if (!WriteFileDurably(path, bytes, &why)) {
        // A folder this account may not write is named as such.
        const QString blocked = sys::FolderNotWritableText(QFileInfo(path).absolutePath());
        throw vb::Error(vb::errPathFileAccess, QStringLiteral("Path/File access error: ") + QDir::toNativeSeparators(path) +
                                QStringLiteral(" (") + (blocked.isEmpty() ? why : blocked) + QLatin1Char(')'));
    }
}

} // namespace

void ExportROToCCC(const QString &roID, int32_t billID, const QString &insuranceName)
{
    if (bytUseCCC != 1) return;

    dao::Recordset rs = dbMain.OpenRecordset(
        QStringLiteral("SELECT RODetailID, ProductID, ProductName, Qty, ProductList, ProductCost, Billable"
                       " FROM Ze18RODetail WHERE ROID = ? AND BillID = ?"),
        {roID, billID});
    QStringList items;
    for (int line = 1; !rs.EOF(); rs.MoveNext(), ++line) {
        const vb::Variant qty = rs.Value(QStringLiteral("Qty"));
        const vb::Variant itemID = NullToBlank(rs.Value(QStringLiteral("RODetailID")));
        items << QStringList{itemID.IsEmpty() ? QString() : QString::number(itemID.ToLong()),
                             QString::number(line),
                             PipeSafeText(rs.Value(QStringLiteral("ProductID"))),
                             PipeSafeText(rs.Value(QStringLiteral("ProductName"))),
                             QString(),
                             Quantity(qty),
                             Quantity(qty),
                             Money(rs.Value(QStringLiteral("ProductList"))),
                             Money(rs.Value(QStringLiteral("ProductCost"))),
                             Flag(rs.Value(QStringLiteral("Billable")))}
                     .join(QLatin1Char('|'));
    }
    if (items.isEmpty()) return;

    const ShopInfo &shop = udtShopInfo;
    const QString bill = QString::number(billID);
    const QString shopLine = QStringList{PipeSafe(shop.ShopID),
                                         PipeSafe(shop.ShopID) + QLatin1Char('-') + bill,
                                         PipeSafe(roID),
                                         PipeSafe(shop.CompanyName),
                                         PipeSafe(shop.Address),
                                         PipeSafe(shop.City),
                                         PipeSafe(shop.State),
                                         PipeSafe(shop.Zip),
                                         QStringLiteral("USA"),
                                         PipeSafe(shop.Phone),
                                         PipeSafe(insuranceName),
                                         PipeSafe(strFacilityID) + QStringLiteral("-10001")}
                                 .join(QLatin1Char('|'));
    const QString content =
        QStringLiteral("shopid|invoicenumber|ronumber|billtoname|address|city|state|zip|country|phone|insurance name|facilityid") +
        kCRLF + QStringLiteral("itemid|linenumber|productid|productname|uom|qty|boqty|price|cost|billable") + kCRLF +
        shopLine + kCRLF + items.join(kCRLF) + kCRLF;
    const QByteArray bytes = vb::ToWindows1252(content);

    const QString folder = strAppPath + QStringLiteral("CCC");
    if (!sys::MakePath(folder)) {
        const QString blocked = sys::FolderNotWritableText(folder);
        if (!blocked.isEmpty()) throw vb::Error(vb::errPathFileAccess, blocked);
        throw vb::Error(vb::errPathNotFound, QStringLiteral("Path not found: ") + QDir::toNativeSeparators(folder));
    }
    const QString base = folder + QLatin1Char('/') + SafeFileName(shop.ShopID) + QLatin1Char('_') + bill +
                         QLatin1Char('-') + SafeFileName(roID);
    // CCC ONE picks up the ".csv" and then reads its ".txt": the ".csv" is published last, so
    // whenever it is there its pair is whole.
    WriteWhole(base + QStringLiteral(".txt"), bytes);
    WriteWhole(base + QStringLiteral(".csv"), bytes);
}

} // namespace tb
