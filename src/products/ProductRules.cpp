#include "products/ProductRules.h"

#include "core/ModDB.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Money.h"
#include "platform/vb/VbStrings.h"

namespace tb {

bool IsProductNumber(const QString &text)
{
    QStringView s(text);
    s = s.trimmed();
    if (!s.isEmpty() && (s.front() == QLatin1Char('-') || s.front() == QLatin1Char('+'))) s = s.mid(1);
    bool digit = false, point = false;
    for (const QChar c : s) {
        if (c.isDigit() && c.unicode() < 128) digit = true;
        else if (c == QLatin1Char(',') && !point) continue;
        else if (c == QLatin1Char('.') && !point) point = true;
        else return false;
    }
    return digit;
}

float ProductNumber(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char(','));
    return static_cast<float>(vb::Val(t));
}

namespace {
QString WithoutSeparators(const QString &text)
{
    QString t = text;
    t.remove(QLatin1Char(','));
    return t;
}
} // namespace

vb::Currency ProductMoney(const QString &text, int decimals) { return vb::MoneyOfText(WithoutSeparators(text), decimals); }

float ProductQuantity(const QString &text) { return vb::QuantityOfText(WithoutSeparators(text)); }

bool ProductMoneyFits(const QString &text, int decimals)
{
    return IgnoreErrorsOr(false, [&] {
        ProductMoney(text, decimals);
        return true;
    });
}

bool ProductQuantityFits(const QString &text)
{
    return IgnoreErrorsOr(false, [&] {
        ProductQuantity(text);
        return true;
    });
}

bool ProductIDBeginsWithSlash(const QString &productID) { return productID.trimmed().startsWith(QLatin1Char('/')); }

QString BarcodeOwner(const QString &routine, const QString &barcode, const QString &exceptID)
{
    if (barcode.trimmed().isEmpty()) return QString();
    return RetryDB(routine, [&] {
        dao::Recordset rs = dbMain.OpenRecordset(
            QStringLiteral("SELECT ProductID FROM Ze18Product WHERE (Barcode = ? OR Barcode2 = ?) AND ProductID <> ?"),
            {barcode, barcode, exceptID});
        return rs.EOF() ? QString() : rs(QStringLiteral("ProductID")).Value().ToString();
    });
}

} // namespace tb
