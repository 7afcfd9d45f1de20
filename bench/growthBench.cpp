// array-growth: the time per item of filling an array with a million objects, against filling one
// with ten thousand: adding stays constant time as the array grows.
#include <benchmark/benchmark.h>

#include "benchResults.h"
#include "vora/values/CArray.h"
#include "vora/values/CVariant.h"

namespace zel2::bench {

namespace {

void arrayGrowth(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const vora::P<vora::IBase> item = vora::newObject<vora::CVariantInt32>(7);
    for (auto _ : state) {
        const auto array = vora::newObject<vora::CArray>();
        for (int i = 0; i < count; ++i) array->add(item.get());
        benchmark::DoNotOptimize(array->getCount());
    }
    state.counters[itemsCounter] = count;
}

}  // namespace

BENCHMARK(arrayGrowth)
    ->Name("array-growth")
    ->Arg(10000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace zel2::bench
