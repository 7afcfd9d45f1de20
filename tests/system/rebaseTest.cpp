#include <gtest/gtest.h>

#include "support/textSupport.h"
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

}  // namespace
}  // namespace vora
