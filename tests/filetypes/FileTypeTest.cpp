/*
 * Tests CFileType, the record that describes one file type, without asking the system for
 * anything. The records are filled by hand through the setters or from a SHFILEINFOW the test
 * builds itself, then read back through the getters. The cases fix what an unset field gives,
 * which of two icon sources wins, and that the record keeps its own copies of the URIs it is
 * handed.
 */
#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/textSupport.h"
#include "vora/core/queryInterface.h"
#include "vora/text/IString.h"
#include "vora/uri/CURI.h"
#include "vora/values/IEnum.h"
#include "vora/win32/files/CFileType.h"

namespace vora::win32 {
namespace {

using vora::test::toUtf8;
using vora::test::utf8;

std::vector<std::string> extensionsOf(IFileType& type) {
    std::vector<std::string> texts;
    const P<IEnum> extensions = type.getExtensions();
    while (extensions->hasMoreElements())
        texts.push_back(toUtf8(queryInterface<IString>(extensions->nextMutableElement().get())));
    return texts;
}

// The text "(null)" stands for a missing URI, so one string comparison covers both outcomes.
std::string textOf(const P<IURI>& uri) {
    return uri ? toUtf8(uri->toString()) : "(null)";
}

// Unset texts are null texts, not null pointers, so they can be asked without a check, while unset
// URIs are null pointers. The icon index starts at -1 because 0 is a valid index.
TEST(FileType, AnEmptyRecordKnowsNothing) {
    const P<CFileType> type = newObject<CFileType>();
    EXPECT_FALSE(type->getIconURI());
    EXPECT_FALSE(type->getProgramURI());
    EXPECT_TRUE(type->getDescription()->isNull());
    EXPECT_TRUE(type->getProgramName()->isNull());
    EXPECT_TRUE(extensionsOf(*type).empty());
    EXPECT_EQ(type->getPerceivedType(), 0);
    EXPECT_FALSE(type->isPerceivedTypeGroup());
    EXPECT_EQ(type->getSystemIconIndex(), -1);
}

TEST(FileType, TakesNameAndIconIndexFromTheShell) {
    SHFILEINFOW info{};
    info.iIcon = 7;
    wcscpy(info.szTypeName, L"Text Document \u00e9");
    const P<CFileType> type = newObject<CFileType>(info);
    EXPECT_EQ(toUtf8(type->getDescription()), "Text Document \xC3\xA9");
    EXPECT_EQ(type->getSystemIconIndex(), 7);
    EXPECT_EQ(textOf(type->getIconURI()), "winsysicon:7");

    // A name that fills the whole field has no terminating zero.
    std::fill(std::begin(info.szTypeName), std::end(info.szTypeName), L'n');
    // The field holds 80 characters, so the constructor must stop at its size and cannot rely on
    // finding a zero.
    EXPECT_EQ(newObject<CFileType>(info)->getDescription()->getLength(), 80);
}

TEST(FileType, TheSystemIconIndexWinsOverTheIconURI) {
    CURI icon(utf8("winresicon:shell32.dll,-3"));
    const struct {
        std::int32_t index;
        const char* uri;
    } cases[] = {{0, "winsysicon:0"}, {12, "winsysicon:12"}, {-1, "winresicon:shell32.dll,-3"}};
    // Index 0 already hides the URI that was set; -1 means no index and lets it through again.
    for (const auto& [index, uri] : cases) {
        const P<CFileType> type = newObject<CFileType>();
        type->setIconURI(&icon);
        type->setSystemIconIndex(index);
        EXPECT_EQ(textOf(type->getIconURI()), uri) << index;
    }
}

TEST(FileType, KeepsExtensionsInOrderAndCopiesOfItsURIs) {
    const P<CFileType> type = newObject<CFileType>();
    // The second ".jpg" is kept: the record does not remove duplicates.
    for (const char* extension : {".jpg", ".jpeg", ".jpg"}) type->addExtension(extension);
    EXPECT_EQ(extensionsOf(*type), (std::vector<std::string>{".jpg", ".jpeg", ".jpg"}));
    // Each call is a new enumeration from the start.
    EXPECT_EQ(extensionsOf(*type).size(), 3u);

    CURI icon(utf8("winresicon:/D:/a.dll,1"));
    CURI program(utf8("file:///D:/app.exe"));
    type->setIconURI(&icon);
    type->setProgramURI(&program);
    type->setProgramName("App");
    // Assigning to the caller's objects would show through if the record had kept pointers to
    // them.
    icon = CURI(utf8("winresicon:changed.dll,2"));
    program = CURI(utf8("file:///D:/changed.exe"));
    EXPECT_EQ(textOf(type->getIconURI()), "winresicon:/D:/a.dll,1");
    EXPECT_EQ(textOf(type->getProgramURI()), "file:///D:/app.exe");
    EXPECT_EQ(toUtf8(type->getProgramName()), "App");

    // Null clears a URI. The icon is then missing altogether, as no system index was set on this
    // record.
    type->setIconURI(nullptr);
    type->setProgramURI(nullptr);
    EXPECT_FALSE(type->getIconURI());
    EXPECT_FALSE(type->getProgramURI());

    type->setPerceivedType(3);
    type->setPerceivedTypeGroup(true);
    type->setDescription("Audio");
    EXPECT_EQ(type->getPerceivedType(), 3);
    EXPECT_TRUE(type->isPerceivedTypeGroup());
    EXPECT_EQ(toUtf8(type->getDescription()), "Audio");
}

}  // namespace
}  // namespace vora::win32
