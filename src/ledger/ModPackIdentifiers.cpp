/*
 * Holds helpers for ordering and for making identifiers: rounding a quantity to whole packs,
 * setting a product's vendor, building a vendor's address block and generating IDs. UniqueID joins
 * a prefix, a time stamp written with NumericToChar60 and a running code stepped by
 * IncrementSequenceCode. That code lives in one variable for the whole run, which the two
 * accessors at the end read and replace.
 */
#include "ledger/ModPackIdentifiers.h"

#include "ledger/LedgerCommon.h"

#include "core/ModDB.h"
#include "core/ModMain.h"
#include "core/zModLog.h"
#include "platform/system/Clock.h"
#include "platform/system/zModNames.h"

#include <QRandomGenerator>
#include <cmath>

namespace tb {
namespace {

// The running code of UniqueID: empty until the first call of the run seeds it.
QString g_sequence;

// A symbol's position is its value: 0 to 9 are digits, 10 is A, 35 is Z, and 36 to 61 are
// punctuation. Reordering the string would change the meaning of stamps in IDs already handed out.
const QString kSymbols = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ~!@$^&()_+-=[]{}|\\:;<>/.,%");

// VB's Right: the last n characters, or the whole text when it is shorter.
QString Right(const QString &s, int n) { return n >= s.size() ? s : s.right(n); }

} // namespace

// Returns a number of packs, not of units: 10 units at pack 4 add up as 4, 8, 12, and 12 / 4 gives
// 3. The sign of the quantity is ignored, and zero or a value that is not a number gives 0.
float RoundUpToPack(float quantity, float packSize)
{
    float pack = packSize;
    // Written as a negated comparison because every comparison with NaN is false; a plain pack < 1
    // would let NaN through.
    if (!(pack >= 1.0f)) pack = 1.0f;                   // below 1, or not a number
    const float q = std::fabs(quantity);
    float packs = 0.0f;
    if (q > 0.0f) {
        // Summing packs in single precision gives the order window's results (10 units at pack
        // 1.1 need 11 packs). From about 2^24 packs on, adding a pack no longer moves the float
        // total, so such counts are worked out directly instead of looping for ever.
        bool direct = std::isinf(q) || static_cast<double>(q) / pack >= 16777216.0;
        float total = 0.0f;
        while (!direct && total < q) {
            const float next = total + pack;
            // A total that no longer grows would never reach q, so the loop ends and the count is
            // divided out instead.
            if (next <= total) direct = true;
            total = next;
        }
        // The summed total can drift slightly above a whole multiple. At pack 1.1 the tenth pack
        // brings it just over 11, so the quotient is a little more than 10 and the rounding below
        // makes it 11.
        packs = direct ? static_cast<float>(std::ceil(static_cast<double>(q) / pack)) : total / pack;
    }
    return static_cast<float>(Ceiling(packs));
}

void UpdateProductVendor(const QString &productID, const QString &vendorID)
{
    // A blank product stops the routine, but a blank vendor is accepted and clears the product's
    // vendor to empty text.
    const QString product = ledger::TrimSpaces(productID);
    const QString vendor = ledger::TrimSpaces(vendorID);
    if (product.isEmpty()) return;
    Hourglass hourglass;
    Attempt([&] {
        // No other column changes and no ledger row is written; a missing product changes nothing.
        RetryDB(QStringLiteral("UpdateProductVendor"), [&] {
            dbMain.Execute(QStringLiteral("UPDATE Ze18Product SET VendorID = ? WHERE ProductID = ?"), {vendor, product});
        });
    }, [&](const QString &description) {
        ReportError(QStringLiteral("Error in UpdateProductVendor - ") + product + QStringLiteral("  -  ") + vendor
                                + QStringLiteral(" - ") + description,
                            QStringLiteral("Update Product Vendor Error"));
    });
}

// Every line ends with a line break, the last one too, and empty columns leave no gap. An unknown
// vendor gives empty text, even when the ID line was asked for.
QString GetVendorAddressLines(const QString &vendorID, bool includeIDLine)
{
    const QString id = ledger::TrimSpaces(vendorID);
    QString lines = QString(QLatin1String(""));
    if (id.isEmpty()) return lines;
    Attempt([&] {
        RetryDB(QStringLiteral("GetVendorAddressLines"), [&] {
            // The text is built outside the lambda, so it is emptied here; a repeated attempt
            // would otherwise append the address a second time.
            lines.clear();
            dao::Recordset rs = dbMain.OpenRecordset(
                QStringLiteral("SELECT VendorName, Address1, Address2, City, State, Zip, WorkPhone FROM Ze18Vendor "
                               "WHERE VendorID = ?"),
                {id});
            if (rs.EOF()) return;
            const QString crlf = QStringLiteral("\r\n");
            auto line = [&](const QString &column) {
                const QString value = ledger::TextOf(rs(column).Value());
                if (!value.isEmpty()) lines += value + crlf;
            };
            if (includeIDLine) lines += QStringLiteral("Vendor ID: ") + id + crlf;
            line(QStringLiteral("VendorName"));
            line(QStringLiteral("Address1"));
            line(QStringLiteral("Address2"));
            const QString city = ledger::TextOf(rs("City").Value());
            const QString state = ledger::TextOf(rs("State").Value());
            const QString zip = ledger::TextOf(rs("Zip").Value());
            // One filled part is enough for the line. The two-space separators are kept even
            // around empty parts, so a state alone is printed with blanks on both sides.
            if (!city.isEmpty() || !state.isEmpty() || !zip.isEmpty())
                lines += city + QStringLiteral("  ") + state + QStringLiteral("  ") + zip + crlf;
            line(QStringLiteral("WorkPhone"));
        });
    }, [](const QString &description) {
        LogError(QStringLiteral("Database error - unable to get vendor multi-line address.  ") + description);
    });
    return lines;
}

// Gives one character for 0 to 61, so 15 becomes "F". A larger number is logged and returned as
// decimal text, which is longer than one character.
QString NumericToChar60(uint8_t number)
{
    if (number <= 61) return kSymbols.mid(number, 1);
    LogError(QStringLiteral("Out of Range in NumericToChar: ") + QString::number(number));
    return QString::number(number);
}

// Adds one to a code and keeps its length: "0019" becomes "001A", "00AZ" becomes "00B0", and
// "ZZZZ" wraps to "0000". Empty text stays empty.
QString IncrementSequenceCode(const QString &code)
{
    QString c = code.toUpper();
    if (c.isEmpty()) return c;
    const int last = c.size() - 1;
    if (c[last] != QLatin1Char('Z')) {
        c[last] = c[last] == QLatin1Char('9') ? QChar(u'A') : QChar(c[last].unicode() + 1);
        return c;
    }
    // Carry like an odometer whose digits run 0-9 then A-Z.
    for (int i = last; i >= 0; --i) {
        c[i] = QLatin1Char('0');
        if (i == 0) break;                              // every position was Z
        const QChar before = c[i - 1];
        // This position is Z as well, so the carry moves on and the next pass sets it to 0.
        if (before == QLatin1Char('Z')) continue;
        c[i - 1] = before == QLatin1Char('9') ? QChar(u'A') : QChar(before.unicode() + 1);
        break;
    }
    return c;
}

// The stamp has ten characters and the code four, which leaves six of the 20 for the prefix; a
// longer one loses its front.
QString UniqueID(const QString &prefix)
{
    QString p = prefix.trimmed();
    if (p.isEmpty()) p = GetLocalComputerName().trimmed();
    if (p.isEmpty()) p = QStringLiteral("PC");

    const QDateTime now = sys::Now();
    const QDate d = now.date();
    const QTime t = now.time();
    // Three year digits, one character each for month, day and hour, then two digits each for
    // minute and second. 15 March 2024 at 14:05:09 gives "0243FE0509". Month, day and hour stay
    // below 36, so they never reach the punctuation symbols.
    const QString stamp = Right(QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')), 3)
        + NumericToChar60(static_cast<uint8_t>(d.month())) + NumericToChar60(static_cast<uint8_t>(d.day()))
        + NumericToChar60(static_cast<uint8_t>(t.hour()))
        + QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'))
        + QStringLiteral("%1").arg(t.second(), 2, 10, QLatin1Char('0'));

    if (g_sequence.isEmpty()) {
        const float r = static_cast<float>(QRandomGenerator::global()->generateDouble());
        // Takes the last four characters of a random fraction: 0.7312594 gives "2594", and the
        // first ID then ends in "2595" because the code is stepped before use.
        g_sequence = Right(QStringLiteral("0000") + QString::number(r, 'g', 7), 4);
    }
    g_sequence = IncrementSequenceCode(g_sequence);

    // Cutting to 20 characters can leave a blank from inside the prefix at the front, hence the
    // second trim.
    return Right(p + stamp + Right(g_sequence, 4), 20).trimmed().toUpper();
}

QString UniqueIDSequence() { return g_sequence; }
// The next UniqueID uses the code after this one: setting "0019" makes it end in "001A". Setting
// empty text makes it draw a new random start.
void SetUniqueIDSequence(const QString &code) { g_sequence = code; }

} // namespace tb
