#include "platform/vb/CodePage1252.h"
#include "platform/vb/Currency.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbStrings.h"
#include <benchmark/benchmark.h>
#include <vector>

// Currency arithmetic sits under every money total; keep it cheap.
static void BM_CurrencyMultiply(benchmark::State &state)
{
    const auto a = tb::vb::Currency::FromDouble(12.3456);
    auto acc = tb::vb::Currency::FromInt(0);
    for (auto _ : state) {
        acc += a * tb::vb::Currency::FromInt(3);
        benchmark::DoNotOptimize(acc);
    }
}
BENCHMARK(BM_CurrencyMultiply);

// Grids and reports format every money cell of 100 000-row lists through Format.
static void BM_FormatMoney(benchmark::State &state)
{
    const QString pattern = QStringLiteral("###,###,###,##0.00");
    double v = 1234.5678;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tb::vb::Format(v, pattern));
        v += 0.01;
    }
}
BENCHMARK(BM_FormatMoney);

// The patterns of report fields and grid columns, each over a spread of distinct values (the
// suggestion grid fits its width to ~95 000 different unit costs): no result repeats.
static void BM_FormatPattern(benchmark::State &state, const char *pattern, double start, double step)
{
    const QString p = QString::fromLatin1(pattern);
    double v = start;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tb::vb::Format(v, p));
        v += step;
    }
}
BENCHMARK_CAPTURE(BM_FormatPattern, Money, "###,###,###,##0.00", 0.37, 1.13);
BENCHMARK_CAPTURE(BM_FormatPattern, Dollars, "$###,###,###,##0.00", 12.5, 0.77);
BENCHMARK_CAPTURE(BM_FormatPattern, Fixed2, "0.00", 0.125, 0.013);
BENCHMARK_CAPTURE(BM_FormatPattern, Count, "#,##0", 17, 37);
BENCHMARK_CAPTURE(BM_FormatPattern, Sections, "$#,##0.00;($#,##0.00)", -5000.25, 0.61);

// Unit costs as they come from the database: values with a few decimals, not running sums.
static void BM_FormatStoredCost(benchmark::State &state)
{
    const QString p = QStringLiteral("###,###,###,##0.00");
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tb::vb::Format(static_cast<double>(i % 95000) / 100.0 + 0.125, p));
        ++i;
    }
}
BENCHMARK(BM_FormatStoredCost);

// Grid cells hold text: the width fit formats the cell's text, which is read as a number first.
static void BM_FormatNumericText(benchmark::State &state)
{
    const QString p = QStringLiteral("###,###,###,##0.00");
    std::vector<QString> texts;
    for (int i = 0; i < 1000; ++i) texts.push_back(QString::number(i * 7.31 + 0.125, 'f', 3));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tb::vb::Format(texts[i], p));
        i = (i + 1) % texts.size();
    }
}
BENCHMARK(BM_FormatNumericText);

static void BM_FormatCurrency(benchmark::State &state)
{
    const QString p = QStringLiteral("$###,###,###,##0.00");
    int64_t raw = 123456789;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tb::vb::Format(tb::vb::Currency::FromRaw(raw), p));
        raw += 7919;
    }
}
BENCHMARK(BM_FormatCurrency);

static void BM_FormatShortDate(benchmark::State &state)
{
    const QString pattern = QStringLiteral("m/d/yyyy");
    QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    for (auto _ : state) benchmark::DoNotOptimize(tb::vb::Format(when, pattern));
}
BENCHMARK(BM_FormatShortDate);

static void BM_FormatDate(benchmark::State &state)
{
    const QString pattern = QStringLiteral("ddd m/d/yy H:Nn:ss AM/PM");
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    for (auto _ : state) benchmark::DoNotOptimize(tb::vb::Format(when, pattern));
}
BENCHMARK(BM_FormatDate);

// CStr of Single runs for every quantity written to an export file.
static void BM_CStrSingle(benchmark::State &state)
{
    float v = 1.1f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tb::vb::CStr(v));
        v += 0.25f;
    }
}
BENCHMARK(BM_CStrSingle);

// The import preview converts every number cell read as a Single to text.
static void BM_SingleToString(benchmark::State &state)
{
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tb::vb::SingleToString(static_cast<float>(i % 200000) / 100.0f));
        ++i;
    }
}
BENCHMARK(BM_SingleToString);

static void BM_CStrDouble(benchmark::State &state)
{
    double v = 0.37;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tb::vb::CStr(v));
        v += 1.13;
    }
}
BENCHMARK(BM_CStrDouble);

// Val is registered as an SQL function and runs once per row of product-ID sorts.
static void BM_Val(benchmark::State &state)
{
    const QString text = QStringLiteral(" 12345.67 abc");
    for (auto _ : state) benchmark::DoNotOptimize(tb::vb::Val(text));
}
BENCHMARK(BM_Val);

static void BM_Windows1252Encode(benchmark::State &state)
{
    const QString line = QStringLiteral("PRD-00042\tCaf\u00e9 clear coat \u201cpremium\u201d\t12.50\t\u20ac").repeated(4);
    for (auto _ : state) benchmark::DoNotOptimize(tb::vb::ToWindows1252(line));
}
BENCHMARK(BM_Windows1252Encode);

BENCHMARK_MAIN();
