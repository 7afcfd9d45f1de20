// The plug-in used as hosts use it, over Wine's own Windows Media runtime: loaded and unloaded for
// every decode, read on several threads at once, asked to begin past the end, and its writers, which
// that runtime lacks.
#include <windows.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/hostProcess.h"
#include "support/StartGate.h"
#include "support/tempFolder.h"
#include "wineRuntime.h"
#include "zel2/host/CPluginLibrary.h"
#include "zel2/host/wideText.h"

namespace zel2::test {
namespace {

using ::testing::HasSubstr;

constexpr int rounds = 20;
constexpr int threadCount = 8;
/// From one run to the next, Wine's conversion of a WMA file's decoded sound to 16 bits may come out
/// otherwise, by up to two units of the lowest bit (seen in a fifth to nearly half of the samples,
/// always the same other version); MP3 comes out the same every time.
constexpr long long allowedDifference = 2;

/// The plug-in's sound of each file in its own format, read once on this thread.
std::vector<Decoded> readEachOnce(common::IZELPlugin& plugin) {
    std::vector<Decoded> alone;
    for (const MediaFile& file : mediaFiles()) {
        alone.push_back(decode(plugin, file, {file.rate, file.channels, 2}));
        EXPECT_EQ(alone.back().failure, "") << host::toUtf8(file.name);
        EXPECT_FALSE(alone.back().bytes.empty()) << host::toUtf8(file.name);
    }
    return alone;
}

void expectAlike(const Decoded& got, const Decoded& first, const std::string& what) {
    EXPECT_EQ(got.failure, "") << what;
    const long long difference = judge::largestDifference(got.bytes, first.bytes, got.request.bytesPerSample);
    EXPECT_TRUE(difference >= 0 && difference <= allowedDifference)
        << what << ": " << got.bytes.size() << " bytes against " << first.bytes.size()
        << (difference < 0 ? "" : ", samples apart by up to " + std::to_string(difference));
}

TEST(WineRuntimeUsage, TwentyLoadsInOneProcessReadAlike) {
    const auto host = quietHost();
    const MediaFile& file = mediaFiles().front();
    Decoded first;
    for (int round = 0; round < rounds; ++round) {
        const std::string what = host::toUtf8(file.name) + ", load " + std::to_string(round + 1);
        const Deadline deadline(what, std::chrono::seconds(120));
        {
            host::CPluginLibrary library(L"", host.get());
            const Decoded decoded = decode(*library.plugin(), file, {file.rate, file.channels, 2});
            if (round == 0)
                first = decoded;
            else
                expectAlike(decoded, first, what);
        }
        EXPECT_EQ(GetModuleHandleW(host::CPluginLibrary::defaultFileName), nullptr)
            << what << ": still loaded";
    }
    EXPECT_EQ(first.failure, "");
    EXPECT_FALSE(first.bytes.empty());
}

TEST(WineRuntimeUsage, EightThreadsAtOnceReadAsOneAlone) {
    const auto host = quietHost();
    host::CPluginLibrary library(L"", host.get());
    common::IZELPlugin& plugin = *library.plugin();
    const std::vector<Decoded> alone = readEachOnce(plugin);
    std::vector<Decoded> got(threadCount);
    std::array<std::atomic<bool>, threadCount> finished{};
    {
        const Deadline deadline("eight threads reading at once", std::chrono::seconds(300), [&] {
            std::string left;
            for (int i = 0; i < threadCount; ++i)
                if (!finished[static_cast<std::size_t>(i)])
                    left +=
                        "thread " + std::to_string(i) + " reading " +
                        host::toUtf8(mediaFiles()[static_cast<std::size_t>(i) % mediaFiles().size()].name) +
                        "; ";
            return left;
        });
        StartGate start;
        std::vector<std::jthread> threads;
        for (int i = 0; i < threadCount; ++i)
            threads.emplace_back([&, i] {
                const MediaFile& file = mediaFiles()[static_cast<std::size_t>(i) % mediaFiles().size()];
                start.wait();
                got[static_cast<std::size_t>(i)] = decode(plugin, file, {file.rate, file.channels, 2});
                finished[static_cast<std::size_t>(i)] = true;
            });
        start.open();
    }
    for (int i = 0; i < threadCount; ++i) {
        const std::size_t which = static_cast<std::size_t>(i) % mediaFiles().size();
        expectAlike(got[static_cast<std::size_t>(i)], alone[which],
                    "thread " + std::to_string(i) + " reading " + host::toUtf8(mediaFiles()[which].name));
    }
}

/// The names in a folder.
std::set<std::wstring> listing(const std::wstring& folder) {
    const std::vector<std::wstring> names = vora::test::entriesMatching(folder + L"\\*");
    return {names.begin(), names.end()};
}

std::string contents(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::wstring& path, const std::string& text) {
    std::ofstream(std::filesystem::path(path), std::ios::binary) << text;
}

/// A folder of its own for each case, emptied first.
std::wstring freshFolder(const std::wstring& name) {
    const std::wstring folder = L"C:\\tests\\wmruntime\\" + name;
    CreateDirectoryW(folder.c_str(), nullptr);
    for (const std::wstring& entry : listing(folder)) DeleteFileW((folder + L"\\" + entry).c_str());
    return folder;
}

TEST(WineRuntimeUsage, WritersFailCleanlyWithTheirMessage) {
    const std::string kept = "an earlier file that must stay as it is";
    const struct {
        const wchar_t* name;
        std::vector<std::wstring> arguments;  // before OUT
        const wchar_t* output;
        std::vector<std::wstring> after;
        /// The writer's own words: the runtime has no writer to give it a profile.
        const char* message;
    } cases[] = {
        {L"encode", {L"encode", mediaPath(L"write.wav")}, L"out.wma", {}, "CWMAFormat: error SetProfile"},
        {L"video",
         {L"video", mediaPath(L"frames.raw")},
         L"out.wmv",
         {L"--size", L"160x120"},
         "CWMVFormat: Error while calling wmf-api"},
        {L"demo", {L"demo"}, nullptr, {}, "CWMAFormat: error SetProfile"},
    };
    for (const auto& c : cases)
        for (const bool existing : {false, true}) {
            const std::string what = host::toUtf8(c.name) + (existing ? " over an existing file" : "");
            const std::wstring folder = freshFolder(std::wstring(c.name) + (existing ? L"-existing" : L""));
            // The demo's first file is the one an existing copy of must survive.
            const std::wstring output = folder + L"\\" + (c.output ? c.output : L"tone.wma");
            if (existing) writeFile(output, kept);
            const auto before = listing(folder);
            std::vector<std::wstring> arguments = c.arguments;
            arguments.push_back(c.output ? output : folder);
            arguments.insert(arguments.end(), c.after.begin(), c.after.end());
            const HostRun run = runHost(arguments, 120000);
            EXPECT_FALSE(run.timedOut) << what << " hangs";
            EXPECT_EQ(run.status, 1u) << what << ": " << host::toUtf8(run.error);
            EXPECT_THAT(host::toUtf8(run.error),
                        HasSubstr("cannot write " + host::toUtf8(output) + ": " + c.message))
                << what;
            EXPECT_EQ(listing(folder), before) << what << " left a file behind";
            if (existing) {
                EXPECT_TRUE(contents(output) == kept) << what << " changed the existing file";
            }
        }
}

// This reader takes a seek past the end and then gives no sample; the header gives no length to
// refuse it by beforehand.
TEST(WineRuntimeUsage, AStartPastTheEndFailsAndKeepsOut) {
    const std::string kept = "an earlier file that must stay as it is";
    const std::wstring folder = freshFolder(L"start");
    const std::wstring output = folder + L"\\kept.wav";
    writeFile(output, kept);
    for (const MediaFile& file : mediaFiles()) {
        const std::string what = host::toUtf8(file.name) + " from 10 s";
        const HostRun run = runHost({L"decode", mediaPath(file.name), output, L"--start", L"10"});
        EXPECT_FALSE(run.timedOut) << what << " hangs";
        EXPECT_EQ(run.status, 1u) << what << ": " << host::toUtf8(run.error);
        EXPECT_THAT(host::toUtf8(run.error), HasSubstr("--start 10.00 s is at or past the end of " +
                                                       host::toUtf8(mediaPath(file.name))))
            << what;
        EXPECT_TRUE(contents(output) == kept) << what << " changed the existing file";
        EXPECT_EQ(listing(folder), std::set<std::wstring>{L"kept.wav"}) << what << " left a file behind";
    }
}

}  // namespace
}  // namespace zel2::test
