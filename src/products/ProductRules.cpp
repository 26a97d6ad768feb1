#include "products/ProductRules.h"

#include "core/ModDB.h"
#include "platform/vb/ErrorText.h"
#include "platform/vb/Money.h"
#include "platform/vb/NumberText.h"
#include "platform/vb/VbStrings.h"

#include <optional>
#include <utility>

namespace tb {

bool IsProductNumber(const QString &text) { return vb::PlainNumberText(text).has_value(); }

namespace {
// The digits a number box or import cell holds, its separators dropped; any other text as it is,
// so that its leading number is read (the rules refuse such a text before it is stored).
QString WithoutSeparators(const QString &text)
{
    std::optional<QString> plain = vb::PlainNumberText(text);
    return plain ? *std::move(plain) : text;
}
} // namespace

float ProductNumber(const QString &text) { return static_cast<float>(vb::Val(WithoutSeparators(text))); }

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
