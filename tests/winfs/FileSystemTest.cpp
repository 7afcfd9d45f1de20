#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "scratch.h"
#include "support/textSupport.h"
#include "vora/files/IFileInformation.h"
#include "vora/files/IFileSystemManager.h"
#include "vora/files/IIcon.h"
#include "vora/files/IIconFactory.h"
#include "vora/streams/IMemoryBlock.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/win32/system/CFileSystem.h"

namespace vora::win32 {
namespace {

TEST(FileSystem, ServesFileAndShellURIs) {
    const P<CFileSystem> fileSystem = newObject<CFileSystem>();
    const struct {
        const char* text;
        bool handled;
        bool shell;
    } cases[] = {
        {"file:///C:/a.txt", true, false},
        {"FiLe:///C:/a.txt", true, false},
        {"shellid:/", true, true},
        {"SHELLID:/0a", true, true},
        {"registry:/HKEY_CURRENT_USER/Software", false, true},
        {"relative/a.txt", false, true},  // no scheme: not served, and not a file
    };
    for (const auto& [text, handled, shell] : cases) {
        const P<IURI> uri = newObject<CURI>(text);
        EXPECT_EQ(fileSystem->handlesURI(uri.get()), handled) << text;
        EXPECT_EQ(fileSystem->isShellURI(uri.get()), shell) << text;
    }
}

TEST(FileSystem, ServesVolumeIdentifiersOfItsOwnPrefix) {
    const P<CFileSystem> fileSystem = newObject<CFileSystem>();
    const struct {
        const char* id;
        bool handled;
    } cases[] = {
        {"osfs:", true}, {"osfs:D:\\", true}, {"OSFS:D:\\", false}, {" osfs:D:\\", false}, {"", false},
    };
    for (const auto& [id, handled] : cases) EXPECT_EQ(fileSystem->handlesVolumeID(id), handled) << id;
}

TEST(FileSystem, HasAnIconOfItsOwn) {
    const P<CFileSystem> fileSystem = newObject<CFileSystem>();
    const P<IURI> icon = fileSystem->getIcon();
    ASSERT_TRUE(icon);
    const P<IURI> again = fileSystem->getIcon();
    EXPECT_NE(icon, again);
    EXPECT_TRUE(icon->toString()->equals(again->toString().get(), 0, -1));
    EXPECT_TRUE(icon->isScheme("embeddedresourceicon"));

    // Width, height, then the pixels as the icon factory takes them: blue, green, red, alpha.
    const String data = toCPString(icon->getSchemeSpecificPart());
    const P<IMemoryBlock> block =
        base64Decode(static_cast<const char*>(data->getData()), data->getByteLength(), nullptr);
    ASSERT_EQ(block->getSize(), 8 + 16 * 16 * 4);
    const auto* bytes = static_cast<const std::uint8_t*>(block->getData());
    EXPECT_EQ(bytes[0], 16);
    EXPECT_EQ(bytes[4], 16);
    int opaque = 0;
    int red = 0;
    for (int at = 8; at < block->getSize(); at += 4) {
        if (bytes[at + 3] == 255) ++opaque;
        if (bytes[at + 2] > 2 * bytes[at] + 64) ++red;  // the drive's light, in the red byte
    }
    EXPECT_GT(opaque, 64);
    EXPECT_GT(red, 0);

    const P<IIcon> made = IIconFactory::get()->createIcon(icon.get(), 16, 16);
    ASSERT_TRUE(made);
    std::int32_t width = 0;
    std::int32_t height = 0;
    made->getSize(width, height);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
}

TEST(FileSystem, AnswersNothingToExtraQueries) {
    const P<CFileSystem> fileSystem = newObject<CFileSystem>();
    EXPECT_FALSE(fileSystem->queryExtra(fileSystem.get()));
    EXPECT_FALSE(fileSystem->queryExtra(nullptr));
}

TEST(FileSystem, GivesTheInformationOfAFile) {
    const test::ScratchFolder folder("information");
    const std::wstring path = folder.write(L"five.bin", "12345");
    const P<IFileInformation> information =
        newObject<CFileSystem>()->getFileInformation(test::fileURI(path).get());
    ASSERT_TRUE(information);
    EXPECT_EQ(information->getSize(), 5);
    EXPECT_FALSE(information->hasVersion());
}

TEST(FileSystem, IsRegisteredWithTheFileSystemManager) {
    // Only this file system serves "shellid" URIs.
    EXPECT_TRUE(IFileSystemManager::get()->handlesURI(newObject<CURI>("shellid:/").get()));
}

}  // namespace
}  // namespace vora::win32
