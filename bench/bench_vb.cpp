#include "platform/vb/CodePage1252.h"
#include "platform/vb/Currency.h"
#include "platform/vb/VbFormat.h"
#include "platform/vb/VbStrings.h"
#include <benchmark/benchmark.h>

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
