// zel2_bench: each measurement of ours beside its yardstick, in rounds (benchResults.h), then one line
// a row.
//
//   zel2_bench --media=C:\bench\ [--peak-short=BYTES --peak-long=BYTES] [--rounds=N]
//              [--benchmark_filter=REGEX, on the rows' names] [--benchmark_min_time=SECONDS, a run]
//   zel2_bench --peak-of=FILE        decodes FILE through the plug-in and prints the peak working set
//
// The memory row compares two processes, so scripts/bench runs --peak-of for each file first and
// hands the two figures back.
#include <windows.h>

#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "benchMedia.h"
#include "benchResults.h"
#include "peakMemory.h"
#include "vora/core/CException.h"
#include "zel2/host/wideText.h"

namespace {

constexpr double memoryTarget = 1.2;
/// Enough rounds for a median and quartiles that one disturbed round does not move.
constexpr int defaultRounds = 9;
/// One run of a benchmark in a round: short, so that ours and its yardstick see the same machine.
constexpr char defaultMinTime[] = "--benchmark_min_time=0.3";

std::string narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), result.data(), size, nullptr,
                        nullptr);
    return result;
}

bool takeOption(const std::wstring& argument, const wchar_t* name, std::wstring& value) {
    const std::wstring prefix = name;
    if (argument.rfind(prefix, 0) != 0) return false;
    value = argument.substr(prefix.size());
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    std::vector<std::string> passed{narrow(argv[0])};
    std::wstring value;
    double peakShort = 0;
    double peakLong = 0;
    int rounds = defaultRounds;
    std::string filter;
    bool minTimeGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = argv[i];
        if (takeOption(argument, L"--media=", value)) {
            zel2::bench::setMediaFolder(value);
        } else if (takeOption(argument, L"--peak-of=", value)) {
            try {
                std::printf("%llu\n", static_cast<unsigned long long>(zel2::bench::peakOfDecoding(value)));
                return 0;
            } catch (const vora::CException& error) {
                std::fprintf(stderr, "zel2_bench: %s\n",
                             narrow(zel2::host::toWide(error.getDescription())).c_str());
                return 1;
            }
        } else if (takeOption(argument, L"--peak-short=", value)) {
            peakShort = std::wcstod(value.c_str(), nullptr);
        } else if (takeOption(argument, L"--peak-long=", value)) {
            peakLong = std::wcstod(value.c_str(), nullptr);
        } else if (takeOption(argument, L"--rounds=", value)) {
            rounds = std::max(1, static_cast<int>(std::wcstol(value.c_str(), nullptr, 10)));
        } else if (takeOption(argument, L"--benchmark_filter=", value)) {
            filter = narrow(value);
        } else {
            minTimeGiven = minTimeGiven || argument.rfind(L"--benchmark_min_time=", 0) == 0;
            passed.push_back(narrow(argument));
        }
    }
    if (!minTimeGiven) passed.emplace_back(defaultMinTime);

    std::vector<char*> arguments;
    for (std::string& argument : passed) arguments.push_back(argument.data());
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 2;
    zel2::bench::CollectingReporter reporter;
    zel2::bench::runRounds(reporter, rounds, filter);
    benchmark::Shutdown();
    zel2::bench::unloadPlugin();

    zel2::bench::printHeader();
    zel2::bench::printRows(reporter.times());
    if (peakShort > 0 && peakLong > 0)
        zel2::bench::printRow("memory", peakLong / peakShort, memoryTarget);
    else
        std::printf("%-14s %8s %8.2f  not run\n", "memory", "-", memoryTarget);
    std::fflush(stdout);
    CoUninitialize();
    return 0;
}
