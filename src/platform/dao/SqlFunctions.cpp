// The program's own SQL functions on every connection: Val, Mid, InStr as the queries of the
// original engine used them, the product ID sort key, the Jet-style LIKE, and the Jet meaning of
// the operators of typed statements (JetConcat "&", JetPlus "+", JetMinus "-", JetTimes "*",
// JetDivide "/", JetWholeDivide "\", JetMod "Mod", JetPower "^") and of a value stored into a column (JetStore), which
// TypedSql writes in their place (Database.h).
#include "platform/dao/Connection.h"
#include "platform/dao/FieldType.h"
#include "platform/dao/JetLike.h"
#include "platform/dao/ProductIDOrder.h"
#include "platform/vb/NumberText.h"
#include "platform/vb/VbError.h"
#include "platform/vb/VbStrings.h"
#include <sqlite3.h>
#include <cmath>
#include <limits>
#include <memory>

namespace tb::dao {

namespace {

const char *const kMismatch = "Data type mismatch in criteria expression.";
const char *const kDivisionByZero = "Division by zero";
const char *const kOverflow = "Overflow";

QString TextOf(sqlite3_value *v)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return QString::fromUtf8(text, sqlite3_value_bytes(v));
}

void ResultText(sqlite3_context *ctx, const QString &s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
}

bool AnyNull(int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) return true;
    return false;
}

void FnVal(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (AnyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    const int type = sqlite3_value_type(argv[0]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) { sqlite3_result_double(ctx, sqlite3_value_double(argv[0])); return; }
    try {
        sqlite3_result_double(ctx, vb::Val(TextOf(argv[0])));
    } catch (const vb::Error &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void FnMid(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (AnyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    try {
        const int start = sqlite3_value_int(argv[1]);
        const int length = argc > 2 ? sqlite3_value_int(argv[2]) : -1;
        ResultText(ctx, vb::Mid(TextOf(argv[0]), start, length));
    } catch (const vb::Error &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// InStr ignores letter case in queries, as the original engine's did.
void FnInStr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (AnyNull(argc, argv)) { sqlite3_result_null(ctx); return; }
    try {
        if (argc == 2) sqlite3_result_int(ctx, vb::InStr(1, TextOf(argv[0]), TextOf(argv[1]), vb::vbTextCompare));
        else sqlite3_result_int(ctx, vb::InStr(sqlite3_value_int(argv[0]), TextOf(argv[1]), TextOf(argv[2]), vb::vbTextCompare));
    } catch (const vb::Error &e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void FnProductIDSortValue(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    sqlite3_result_double(ctx, ProductIDSortValue(TextOf(argv[0])));
}

// The pattern is compiled once per statement (it is the same bound value for every row).
void FnJetLike(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    auto *pattern = static_cast<JetPattern *>(sqlite3_get_auxdata(ctx, 1));
    std::unique_ptr<JetPattern> fresh;
    if (!pattern) {
        fresh = std::make_unique<JetPattern>(TextOf(argv[1]));
        pattern = fresh.get();
    }
    const auto *text = static_cast<const char16_t *>(sqlite3_value_text16(argv[0]));
    const int bytes = sqlite3_value_bytes16(argv[0]);
    sqlite3_result_int(ctx, pattern->Matches(QStringView(text, bytes / 2)) ? 1 : 0);
    if (fresh)
        sqlite3_set_auxdata(ctx, 1, fresh.release(), [](void *p) { delete static_cast<JetPattern *>(p); });
}

// A value as Jet's "&" joins it: a number in its text form (3, 2.5, 1E+20), a Null as nothing.
QString JoinedText(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return QString();
    case SQLITE_FLOAT: return vb::DoubleToString(sqlite3_value_double(v));
    default: return TextOf(v);
    }
}

void FnJetConcat(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL && sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    ResultText(ctx, JoinedText(argv[0]) + JoinedText(argv[1]));
}

// A value as Jet's arithmetic reads it: a number, or a text that is wholly a number.
bool AddendOf(sqlite3_value *v, double *value)
{
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        *value = sqlite3_value_double(v);
        return true;
    }
    if (type != SQLITE_TEXT) return false;
    const QByteArray ascii = TextOf(v).trimmed().toLatin1();
    return vb::DecimalValue(std::string_view(ascii.constData(), size_t(ascii.size())), value);
}

void FnJetPlus(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (AnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && sqlite3_value_type(argv[1]) == SQLITE_TEXT) {
        ResultText(ctx, TextOf(argv[0]) + TextOf(argv[1]));
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
        sqlite3_int64 sum = 0;
        if (!__builtin_add_overflow(sqlite3_value_int64(argv[0]), sqlite3_value_int64(argv[1]), &sum)) {
            sqlite3_result_int64(ctx, sum);
            return;
        }
    }
    double a = 0, b = 0;
    if (!AddendOf(argv[0], &a) || !AddendOf(argv[1], &b)) {
        sqlite3_result_error(ctx, kMismatch, -1);
        return;
    }
    sqlite3_result_double(ctx, a + b);
}

// The two operands of an arithmetic operator as numbers; false when the result is settled: Null
// for a Null operand, the mismatch error for one that is no number.
bool Operands(sqlite3_context *ctx, sqlite3_value **argv, double *a, double *b)
{
    if (AnyNull(2, argv)) {
        sqlite3_result_null(ctx);
        return false;
    }
    if (!AddendOf(argv[0], a) || !AddendOf(argv[1], b)) {
        sqlite3_result_error(ctx, kMismatch, -1);
        return false;
    }
    return true;
}

// "-" and "*" as SQLite computes them for numbers (whole numbers stay whole while they fit), but a
// text that is no number is a mismatch, never 0.
void MinusOrTimes(sqlite3_context *ctx, sqlite3_value **argv, bool times)
{
    // The types are read before any value: reading a text as a number can change its type.
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
        sqlite3_int64 r = 0;
        const sqlite3_int64 x = sqlite3_value_int64(argv[0]), y = sqlite3_value_int64(argv[1]);
        if (!(times ? __builtin_mul_overflow(x, y, &r) : __builtin_sub_overflow(x, y, &r))) {
            sqlite3_result_int64(ctx, r);
            return;
        }
    }
    double a = 0, b = 0;
    if (Operands(ctx, argv, &a, &b)) sqlite3_result_double(ctx, times ? a * b : a - b);
}

void FnJetMinus(sqlite3_context *ctx, int, sqlite3_value **argv) { MinusOrTimes(ctx, argv, false); }
void FnJetTimes(sqlite3_context *ctx, int, sqlite3_value **argv) { MinusOrTimes(ctx, argv, true); }

// "/" divides as real numbers, whole numbers too: 7 / 2 is 3.5.
void FnJetDivide(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    double a = 0, b = 0;
    if (!Operands(ctx, argv, &a, &b)) return;
    if (b == 0) {
        sqlite3_result_error(ctx, kDivisionByZero, -1);
        return;
    }
    sqlite3_result_double(ctx, a / b);
}

// "\" and Mod first round each operand to a whole number, halves to the even one (7.5 is 8,
// 6.5 is 6), within the range of a Long; the quotient drops its fraction toward zero and the
// remainder takes the dividend's sign.
bool WholeOperands(sqlite3_context *ctx, sqlite3_value **argv, int64_t *a, int64_t *b)
{
    double x = 0, y = 0;
    if (!Operands(ctx, argv, &x, &y)) return false;
    x = std::nearbyint(x);
    y = std::nearbyint(y);
    const double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    if (!(x >= lo && x <= hi && y >= lo && y <= hi)) {
        sqlite3_result_error(ctx, kOverflow, -1);
        return false;
    }
    if (y == 0) {
        sqlite3_result_error(ctx, kDivisionByZero, -1);
        return false;
    }
    *a = static_cast<int64_t>(x);
    *b = static_cast<int64_t>(y);
    return true;
}

void FnJetWholeDivide(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    int64_t a = 0, b = 0;
    if (WholeOperands(ctx, argv, &a, &b)) sqlite3_result_int64(ctx, a / b);
}

void FnJetMod(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    int64_t a = 0, b = 0;
    if (WholeOperands(ctx, argv, &a, &b)) sqlite3_result_int64(ctx, a % b);
}

void FnJetPower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    double a = 0, b = 0;
    if (!Operands(ctx, argv, &a, &b)) return;
    if (a < 0 && b != std::trunc(b)) {
        sqlite3_result_error(ctx, "Invalid procedure call or argument", -1);
        return;
    }
    const double r = std::pow(a, b);
    if (!std::isfinite(r)) {
        sqlite3_result_error(ctx, a == 0 ? kDivisionByZero : kOverflow, -1);
        return;
    }
    sqlite3_result_double(ctx, r);
}

vb::Variant VariantOf(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return static_cast<int64_t>(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_TEXT: return TextOf(v);
    default: return vb::Null;
    }
}

// JetStore(value, type, size): the value as Jet stores it into a column of that FieldType and
// TEXT size (FieldType.h's ToStored): a number into a text column in its text form (3, not 3.0),
// into a Currency column rounded to four decimals, into a whole-number column rounded halves to
// even; a value the column cannot take is refused with Jet's words.
void FnJetStore(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const ColumnType type{static_cast<FieldType>(sqlite3_value_int(argv[1])), sqlite3_value_int(argv[2])};
    try {
        const vb::Variant stored = ToStored(type, VariantOf(argv[0]), QString());
        if (stored.IsNull()) sqlite3_result_null(ctx);
        else if (stored.Holds<int64_t>()) sqlite3_result_int64(ctx, stored.Get<int64_t>());
        else if (stored.Holds<double>()) sqlite3_result_double(ctx, stored.Get<double>());
        else ResultText(ctx, stored.ToString());
    } catch (const Error &e) {
        const QString text = e.Number == errTypeMismatch      ? QString::fromLatin1(kMismatch)
                             : e.Number == errNumericOverflow ? QStringLiteral("Numeric field overflow.")
                             : e.Number == errFieldTooSmall   ? DescriptionOf(errFieldTooSmall)
                                                              : e.Description;
        const QByteArray u = text.toUtf8();
        sqlite3_result_error(ctx, u.constData(), int(u.size()));
    }
}

} // namespace

void RegisterFunctions(sqlite3 *db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "Val", 1, flags, nullptr, FnVal, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "Mid", 2, flags, nullptr, FnMid, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "Mid", 3, flags, nullptr, FnMid, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "InStr", 2, flags, nullptr, FnInStr, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "InStr", 3, flags, nullptr, FnInStr, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "JetLike", 2, flags, nullptr, FnJetLike, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "JetConcat", 2, flags, nullptr, FnJetConcat, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "JetPlus", 2, flags, nullptr, FnJetPlus, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "JetMinus", 2, flags, nullptr, FnJetMinus, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "JetTimes", 2, flags, nullptr, FnJetTimes, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "JetDivide", 2, flags, nullptr, FnJetDivide, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "JetWholeDivide", 2, flags, nullptr, FnJetWholeDivide, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "JetMod", 2, flags, nullptr, FnJetMod, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "JetPower", 2, flags, nullptr, FnJetPower, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "JetStore", 3, flags, nullptr, FnJetStore, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ProductIDSortValue", 1, flags, nullptr, FnProductIDSortValue, nullptr, nullptr, nullptr);
}

} // namespace tb::dao
