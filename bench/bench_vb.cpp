#include "platform/vb/Currency.h"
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
BENCHMARK_MAIN();
