// json-parse, json-print: a document of about 1 MB, parsed from text and printed back, against the
// same work by nlohmann/json. json-growth: the time per item of parsing an array of a million numbers
// against an array of ten thousand.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

#include "benchResults.h"
#include "vora/stores/CJsonParser.h"
#include "vora/stores/CJsonPrinter.h"
#include "vora/text/stringConv.h"
#include "vora/values/IVariant.h"

namespace zel2::bench {

namespace {

/// Records of a music library: objects with strings (some with escapes and non-ASCII text), numbers
/// of both kinds, booleans, nulls and small arrays, until the text reaches a megabyte.
const std::string& document() {
    static const std::string text = [] {
        std::string made = "{\"library\":[";
        char record[512];
        for (int i = 0; made.size() < 1000000; ++i) {
            std::snprintf(
                record, sizeof record,
                "%s{\"id\":%d,\"title\":\"Track %d \\\"live\\\" \\u00e9t\\u00e9\",\"artist\":\"Artist %d\","
                "\"length\":%d.%03d,\"gain\":-%d.5e-1,\"rating\":%d,\"played\":%s,\"cover\":null,"
                "\"tags\":[\"tag%d\",\"tag%d\",%d],\"path\":\"C:\\\\Music\\\\%d.wma\"}",
                i == 0 ? "" : ",", i, i, i % 97, 100 + i % 500, i % 1000, i % 9, i % 6,
                i % 2 ? "true" : "false", i % 13, i % 7, i, i);
            made += record;
        }
        made += "],\"version\":3}";
        return made;
    }();
    return text;
}

std::string numbers(int count) {
    std::string text = "[";
    for (int i = 0; i < count; ++i) {
        if (i) text += ',';
        text += std::to_string(i * 7919 % 1000003);
    }
    return text + "]";
}

/// The text as the library holds JSON it reads: UTF-8, like the yardstick's input.
vora::String utf8(const std::string& text) {
    return vora::stringFromUTF8(text.data(), static_cast<int>(text.size()));
}

void parseOurs(benchmark::State& state) {
    const vora::String text = utf8(document());
    for (auto _ : state) {
        vora::CJsonParser parser;
        benchmark::DoNotOptimize(parser.parse(text));
    }
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) *
                            static_cast<long long>(document().size()));
}

void parseAgainst(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(text.size()));
}

void printOurs(benchmark::State& state) {
    vora::CJsonParser parser;
    const vora::P<vora::IVariant> value = parser.parse(utf8(document()));
    for (auto _ : state) {
        vora::CJsonPrinter printer(false);
        benchmark::DoNotOptimize(printer.print(value.get()));
    }
}

void printAgainst(benchmark::State& state) {
    const nlohmann::json value = nlohmann::json::parse(document());
    for (auto _ : state) benchmark::DoNotOptimize(value.dump());
}

void jsonGrowth(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const vora::String text = utf8(numbers(count));
    for (auto _ : state) {
        vora::CJsonParser parser;
        benchmark::DoNotOptimize(parser.parse(text));
    }
    state.counters[itemsCounter] = count;
}

}  // namespace

BENCHMARK(parseOurs)->Name("json-parse/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(parseAgainst)->Name("json-parse/against")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(printOurs)->Name("json-print/ours")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(printAgainst)->Name("json-print/against")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(jsonGrowth)
    ->Name("json-growth")
    ->Arg(10000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace zel2::bench
