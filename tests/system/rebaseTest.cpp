#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "support/textSupport.h"
#include "vora/system/IPathes.h"
#include "vora/system/ISystem.h"
#include "vora/uri/CURI.h"

namespace vora {
namespace {

P<IURI> uri(const char* text) {
    return text ? newObject<CURI>(text) : nullptr;
}

/// The rebased URI's text; "(null)" for no result.
std::string rebased(const char* source, const char* sourceBase, const char* targetBase) {
    const P<IURI> result =
        ISystem::get()->rebaseURI(uri(source).get(), uri(sourceBase).get(), uri(targetBase).get());
    return result ? test::toUtf8(result->toString()) : "(null)";
}

TEST(Rebase, MovesTheRelativePlaceToTheTargetTree) {
    const struct {
        const char* source;
        const char* sourceBase;
        const char* targetBase;
        const char* result;
    } cases[] = {
        // Between two "file" trees the relative part is taken as it is, even what cleaning would change.
        {"file:///C:/from/a/b%3F.txt", "file:///C:/from/", "file:///D:/to/", "file:///D:/to/a/b%3F.txt"},
        {"file:///C:/from/", "file:///C:/from/", "file:///D:/to/", "file:///D:/to/"},
        // From a device's tree every character Windows refuses becomes "_" and its hex digits, and a
        // per cent sign of the source becomes "_".
        {"wpd://dev/store/a:b/c%3Fd%25e.mp3", "wpd://dev/store/", "file:///C:/to/",
         "file:///C:/to/a_3Ab/c_3Fd_e.mp3"},
        {"wpd://dev/store/x.mp3#id", "wpd://dev/store/", "file:///C:/to/", "file:///C:/to/x.mp3"},
        // A relative source is already the relative place; sourceBase is not looked at.
        {"a/b.txt", nullptr, "file:///C:/to/", "file:///C:/to/a/b.txt"},
        {"a/../b.txt", "not even a folder", "file:///C:/to/", "file:///C:/to/b.txt"},
        // Cleaned for a "file" target, as from a tree of another scheme: the root goes, and a
        // backslash is a character of the name.
        {"/a.txt", nullptr, "file:///C:/to/", "file:///C:/to/a.txt"},
        {"a%5C..%5Cb.txt", nullptr, "file:///C:/to/", "file:///C:/to/a_5C.._5Cb.txt"},
        // Into a device's tree, the base's fragment goes with the result.
        {"file:///C:/from/a/b.mp3", "file:///C:/from/", "wmd://dev/music/#store1",
         "wmd://dev/music/a/b.mp3#store1"},
        {"file:///C:/from/a/b.mp3", "file:///C:/from/", "wmd://dev/music/", "wmd://dev/music/a/b.mp3"},
    };
    for (const auto& [source, sourceBase, targetBase, result] : cases)
        EXPECT_EQ(rebased(source, sourceBase, targetBase), result) << source;
}

TEST(Rebase, NeverLeavesTheTargetTree) {
    const struct {
        const char* source;
        const char* sourceBase;
        const char* targetBase;
        const char* why;
    } cases[] = {
        {"file:///C:/elsewhere/a.txt", "file:///C:/from/", "file:///D:/to/", "beside the source base"},
        {"file:///C:/a.txt", "file:///C:/from/", "file:///D:/to/", "above the source base"},
        {"file:///E:/from/a.txt", "file:///C:/from/", "file:///D:/to/", "another drive"},
        {"wpd://dev/other/a.mp3", "wpd://dev/store/", "file:///C:/to/", "beside, from a device"},
        {"../a.txt", nullptr, "file:///D:/to/", "a relative source that climbs out"},
        {"a/../../to/a.txt", nullptr, "file:///D:/to/", "climbs out and back in"},
        {"/a.txt", "file:///C:/from/", "file:///D:/to/", "a relative source from the root"},
        // Within "file" trees the path is not cleaned, and Windows reads "\\" as "/".
        {"a%5C..%5C..%5Cb.txt", "file:///C:/from/", "file:///D:/to/", "climbs out through backslashes"},
        {"file:///C:/from/a.txt", "file:///C:/from", "file:///D:/to/", "a source base without its slash"},
        {"file:///C:/from/a.txt", "from/", "file:///D:/to/", "a relative source base"},
        {"file:///C:/from/a.txt", nullptr, "file:///D:/to/", "no source base"},
        {"file:///C:/from/a.txt", "file:///C:/from/", "to/", "a relative target base"},
        {"file:///C:/from/a.txt", "file:///C:/from/", "file:///D:/to", "a target base without its slash"},
        {"file:///C:/from/a.txt", "file:///C:/from/", nullptr, "no target base"},
        {"", "file:///C:/from/", "file:///D:/to/", "an empty source"},
    };
    for (const auto& [source, sourceBase, targetBase, why] : cases)
        EXPECT_EQ(rebased(source, sourceBase, targetBase), "(null)") << why;
    EXPECT_FALSE(ISystem::get()->rebaseURI(nullptr, uri("file:///C:/").get(), uri("file:///D:/").get()));
}

TEST(Rebase, NamesNoDeviceInALocalTree) {
    const struct {
        const char* source;
        const char* sourceBase;
        const char* result;
    } cases[] = {
        {"wpd://dev/store/NUL", "wpd://dev/store/", "file:///C:/to/_4EUL"},
        {"wpd://dev/store/aux/con.mp3", "wpd://dev/store/", "file:///C:/to/_61ux/_63on.mp3"},
        // From a local tree the path is not cleaned otherwise; the escape stays as cleanPath writes it.
        {"file:///C:/from/a/Lpt1.txt", "file:///C:/from/", "file:///C:/to/a/%254Cpt1.txt"},
        {"file:///C:/from/a/lpt10.txt", "file:///C:/from/", "file:///C:/to/a/lpt10.txt"},
    };
    for (const auto& [source, sourceBase, result] : cases)
        EXPECT_EQ(rebased(source, sourceBase, "file:///C:/to/"), result) << source;
}

/// The rule, written apart from the code: the part of a name before its first dot or colon,
/// without trailing blanks, is a device's name in any letter case.
bool namesADevice(std::string name) {
    name = name.substr(0, name.find_first_of(".:"));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name == "CON" || name == "PRN" || name == "AUX" || name == "NUL") return true;
    for (const char* numbered : {"COM", "LPT"}) {
        for (const char* digit :
             {"1", "2", "3", "4", "5", "6", "7", "8", "9", "\xC2\xB9", "\xC2\xB2", "\xC2\xB3"})
            if (name == std::string(numbered) + digit) return true;
    }
    return false;
}

TEST(Rebase, RandomPathsStayInTheTargetTreeAndNameNoDevice) {
    // Pieces of names that outside trees give: devices in all their spellings, near misses, dots,
    // blanks and what Windows refuses.
    const std::vector<std::string> pieces = {
        "nul", "NUL", "Con", "aux", "prn", "COM1", "lpt9", "com0", "LPT10", "COM\xC2\xB2", "console",  "a",
        "b",   ".",   "..",  " ",   "txt", "?",    ":",    "%",    "*",     "\\",          "\xC3\xA9", "x y"};
    const std::vector<std::string> separators = {".", " .", "", "/"};
    const unsigned seed = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::mt19937 random(seed);
    const auto pick = [&random](const std::vector<std::string>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    };
    const P<IURI> targetBase = uri("file:///C:/to/");
    int results = 0;
    constexpr int trials = 300;
    for (int trial = 0; trial < trials; ++trial) {
        std::string path;
        const int parts = std::uniform_int_distribution<int>(1, 5)(random);
        for (int k = 0; k < parts; ++k) path += pick(pieces) + (k + 1 < parts ? pick(separators) : "");
        const bool local = trial % 3 == 0;
        const String fullPath = test::utf8(((local ? "/C:/from/" : "/store/") + path).c_str());
        const String none{nullStringTag};
        const P<IURI> source = local ? newObject<CURI>("file", fullPath, none, none, none, none, none)
                                     : newObject<CURI>("wpd", fullPath, "dev", none, none, none, none);
        const P<IURI> sourceBase = uri(local ? "file:///C:/from/" : "wpd://dev/store/");
        SCOPED_TRACE("seed " + std::to_string(seed) + ", trial " + std::to_string(trial) + ", path " + path);
        const P<IURI> result = ISystem::get()->rebaseURI(source.get(), sourceBase.get(), targetBase.get());
        if (!result) continue;
        ++results;
        ASSERT_TRUE(IPathes::get()->isSubPath(result.get(), targetBase.get()))
            << test::toUtf8(result->toString());
        const std::string inside = test::toUtf8(result->getPath()).substr(std::string("/C:/to/").size());
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = inside.find_first_of("/\\", start);
            const std::string name =
                inside.substr(start, end == std::string::npos ? std::string::npos : end - start);
            EXPECT_FALSE(namesADevice(name)) << name << " in " << test::toUtf8(result->toString());
            if (!local) {
                EXPECT_EQ(name.find_first_of("<>:\"|?*\\"), std::string::npos) << name;
            }
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    // Most paths stay below their base; a run that rebased next to nothing would test nothing.
    EXPECT_GT(results, trials / 3) << "seed " << seed;
}

}  // namespace
}  // namespace vora
