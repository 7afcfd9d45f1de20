/*
 * Tests how version strings, a version number, size and times are read for a file. The first test
 * builds version resources in memory from Record trees, which layOut turns into bytes, so that
 * single lengths can be falsified. The later tests go through real files: a DLL copy that receives
 * this program's own version resource, and a text file that has none. Results are compared through
 * stringsOf and versionOf, which flatten the interface into plain strings.
 */
#include "vora/win32/files/CFileInformation.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "scratchFolder.h"
#include "vora/core/errors.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/values/CFileTimes.h"
#include "vora/values/CVersion.h"
#include "vora/win32/base/win32Support.h"

namespace vora::win32 {
namespace {

using vora::test::wideOf;

/// The eight strings in the order of the interface.
std::vector<std::wstring> stringsOf(IFileInformation& information) {
    // Expected lists depend on this order by position: in the first test "9 preview" stands sixth
    // because the product version is read sixth.
    return {wideOf(information.getCompanyName()),     wideOf(information.getLegalCopyright()),
            wideOf(information.getLegalTrademarks()), wideOf(information.getOriginalFilename()),
            wideOf(information.getProductName()),     wideOf(information.getProductVersion()),
            wideOf(information.getFileDescription()), wideOf(information.getInternalName())};
}

std::wstring versionOf(IFileInformation& information) {
    // The version is null when hasVersion is false, so the check has to come before the call on
    // it.
    return information.hasVersion() ? wideOf(information.getVersion()->toString()) : L"<none>";
}

// Eight empty strings, one for each getter in stringsOf.
const std::vector<std::wstring> noStrings(8);

// A version resource laid out by hand, record by record, so that a record can be cut short as no
// resource compiler would cut it.

/// One record: its key, its value with the length the record claims for it, and its children.
struct Record {
    // Held without its terminating zero, which layOut adds.
    std::wstring key;
    /// 1 for text, whose length counts characters; 0 for binary data, counted in bytes.
    WORD type = 0;
    // The raw bytes actually written. Their count is kept apart from valueLength so that a record
    // can claim less than it holds.
    std::vector<std::uint8_t> value;
    WORD valueLength = 0;
    std::vector<Record> children;
};

void alignTo4(std::vector<std::uint8_t>& bytes) {
    // Rounds up to a multiple of four: 38 bytes give (38 + 3) & ~3 = 40, and 40 stays 40.
    bytes.resize((bytes.size() + 3) & ~std::size_t{3}, 0);
}

// Lays a record and its children out recursively. A child is built from offset 0 and inserted at a
// multiple of four, so its inner alignment still holds in the parent. Padding between children
// belongs to the parent's length, not to the child's.
std::vector<std::uint8_t> layOut(const Record& record) {
    // Room for the three header words, filled in last because the total length is known only once
    // the children are in place.
    std::vector<std::uint8_t> bytes(6, 0);
    // The key is written as UTF-16, low byte first, with its terminator.
    for (const wchar_t c : record.key + L'\0') {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    // The value has to start on a four-byte boundary. For "VS_VERSION_INFO" the header and key
    // take 6 + 32 = 38 bytes, so two zeros follow.
    alignTo4(bytes);
    bytes.insert(bytes.end(), record.value.begin(), record.value.end());
    for (const Record& child : record.children) {
        alignTo4(bytes);
        const std::vector<std::uint8_t> inner = layOut(child);
        bytes.insert(bytes.end(), inner.begin(), inner.end());
    }
    // The order is fixed by the format: total length, value length, type. The total must fit in 16
    // bits.
    const WORD header[] = {static_cast<WORD>(bytes.size()), record.valueLength, record.type};
    std::memcpy(bytes.data(), header, sizeof header);
    return bytes;
}

Record text(const std::wstring& key, const std::wstring& value) {
    // The claimed length counts characters including the terminator: "Acme" claims 5 and holds 10
    // bytes.
    Record record{key, 1, {}, static_cast<WORD>(value.size() + 1), {}};
    for (const wchar_t c : value + L'\0') {
        record.value.push_back(static_cast<std::uint8_t>(c & 0xFF));
        record.value.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return record;
}

Record binary(const std::wstring& key, const void* data, std::size_t length) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // Null data gives a record without a value; the length passed with it must then be 0, or the
    // header would claim bytes that are not there.
    return Record{key,
                  0,
                  bytes ? std::vector<std::uint8_t>(bytes, bytes + length) : std::vector<std::uint8_t>(),
                  static_cast<WORD>(length),
                  {}};
}

/// The record claiming fewer bytes of its value than it holds: a reader that does not heed the
/// claim would still find a whole value.
Record cutShort(Record record, WORD claimed) {
    record.valueLength = claimed;
    return record;
}

/// A root with a fixed block of file version 1.2.3.4 and product version 9.8.7.6.
Record fixedBlock() {
    VS_FIXEDFILEINFO info{};
    info.dwSignature = VS_FFI_SIGNATURE;
    info.dwStrucVersion = VS_FFI_STRUCVERSION;
    // MAKELONG takes the low word first, so (2, 1) puts 1 in the high word, which is the major
    // number, and 2 in the low word.
    info.dwFileVersionMS = MAKELONG(2, 1);
    info.dwFileVersionLS = MAKELONG(4, 3);
    info.dwProductVersionMS = MAKELONG(8, 9);
    info.dwProductVersionLS = MAKELONG(6, 7);
    return binary(L"VS_VERSION_INFO", &info, sizeof info);
}

Record translations(const std::vector<WORD>& words) {
    // The words are pairs of language and code page. Four words make two pairs and a value of 8
    // bytes.
    return Record{
        L"VarFileInfo", 1, {}, 0, {binary(L"Translation", words.data(), words.size() * sizeof(WORD))}};
}

Record stringTable(const std::wstring& language, std::vector<Record> strings) {
    // The table's key is the language and code page as eight hex digits: "040904b0" belongs to the
    // pair 0x409, 0x4b0.
    return Record{L"StringFileInfo", 1, {}, 0, {Record{language, 1, {}, 0, std::move(strings)}}};
}

TEST(FileInformation, ReadsAVersionResourceRecordByRecord) {
    // Holds three strings that the interface offers and one, "Comments", that it does not, which
    // must not disturb the rest.
    const Record english =
        stringTable(L"040904b0", {text(L"CompanyName", L"Acme"), text(L"ProductVersion", L"9 preview"),
                                  text(L"FileDescription", L"Caf\u00e9 \u65e5\u672c"),
                                  text(L"Comments", L"not asked for")});
    const std::vector<std::wstring> englishStrings = {
        L"Acme", L"", L"", L"", L"", L"9 preview", L"Caf\u00e9 \u65e5\u672c", L""};
    // The first pair decides which string table is read. With the German pair in front no table
    // matches, and the English one is not used as a fallback.
    const std::vector<WORD> englishFirst = {0x409, 0x4b0, 0x407, 0x4b0};
    const std::vector<WORD> germanFirst = {0x407, 0x4b0, 0x409, 0x4b0};
    // Takes the root by value, so the cases can share one fixed block and still have children of
    // their own.
    const auto with = [](Record root, std::vector<Record> children) {
        root.children = std::move(children);
        return root;
    };
    const Record whole = fixedBlock();
    Record translationsCutShort = translations(englishFirst);
    // Claims 2 bytes where one pair needs 4. The full table is still there, so finding strings
    // would show that the claim was ignored.
    translationsCutShort.children[0] = cutShort(translationsCutShort.children[0], sizeof(WORD));
    // The fixed block is the precondition for everything else: when it is missing or too short,
    // the strings are empty too, even with a valid translation and table.
    const struct {
        const char* what;
        Record resource;
        const wchar_t* version;
        std::vector<std::wstring> strings;
    } cases[] = {
        {"a whole resource", with(whole, {english, translations(englishFirst)}), L"1.2.3.4", englishStrings},
        {"no translation table", with(whole, {english}), L"1.2.3.4", noStrings},
        {"strings only for the second language", with(whole, {english, translations(germanFirst)}),
         L"1.2.3.4", noStrings},
        {"a translation table cut short", with(whole, {english, translationsCutShort}), L"1.2.3.4",
         noStrings},
        {"a fixed block cut short",
         with(cutShort(whole, sizeof(VS_FIXEDFILEINFO) - 4), {english, translations(englishFirst)}),
         L"<none>", noStrings},
        {"no fixed block",
         with(binary(L"VS_VERSION_INFO", nullptr, 0), {english, translations(englishFirst)}), L"<none>",
         noStrings},
    };
    const P<IFileTimes> times = newObject<CFileTimes>(1, 2, 3, true);
    for (const auto& [what, resource, version, strings] : cases) {
        // Declared before the object that receives a pointer to it, so the bytes outlive that
        // object.
        const std::vector<std::uint8_t> block = layOut(resource);
        // No block length is passed, so the lengths inside the records are the bounds a reader has
        // to go by. The size is handed in and must come back unchanged.
        CFileInformation information(block.data(), 77, times);
        EXPECT_EQ(versionOf(information), version) << what;
        EXPECT_EQ(stringsOf(information), strings) << what;
        EXPECT_EQ(information.getSize(), 77) << what;
        EXPECT_EQ(information.getFileTimes(), times) << what;
    }

    // A null block stands for a file without a version resource.
    CFileInformation none(nullptr, 0, times);
    EXPECT_FALSE(none.hasVersion());
    EXPECT_EQ(none.getVersion(), nullptr);
    EXPECT_EQ(stringsOf(none), noStrings);
}

/// This program's own version resource, as the resource compiler made it from version.rc.
std::vector<std::uint8_t> ownVersionResource() {
    // A null module means the executable of the running process.
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(VS_VERSION_INFO), RT_VERSION);
    // The locked data belongs to the loaded module and needs no release.
    const auto* data =
        found ? static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, found))) : nullptr;
    if (!data) return {};
    return std::vector<std::uint8_t>(data, data + SizeofResource(nullptr, found));
}

/// A copy of a system DLL whose only resource is this program's version resource.
void makeDllWithVersion(const std::wstring& path) {
    std::vector<wchar_t> system(MAX_PATH);
    // The function returns the length without the terminator, so the resize cuts the buffer to the
    // path itself.
    system.resize(GetSystemDirectoryW(system.data(), MAX_PATH));
    const std::wstring original = std::wstring(system.begin(), system.end()) + L"\\version.dll";
    ASSERT_TRUE(CopyFileW(original.c_str(), path.c_str(), TRUE)) << GetLastError();
    std::vector<std::uint8_t> resource = ownVersionResource();
    ASSERT_FALSE(resource.empty());
    // TRUE drops the resources the DLL came with, so its own version data cannot be read by
    // mistake.
    HANDLE update = BeginUpdateResourceW(path.c_str(), TRUE);
    ASSERT_NE(update, nullptr) << GetLastError();
    const BOOL added = UpdateResourceW(update, RT_VERSION, MAKEINTRESOURCEW(VS_VERSION_INFO),
                                       MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), resource.data(),
                                       static_cast<DWORD>(resource.size()));
    // Runs before the result of the update is asserted, so that the handle is closed either way; a
    // failed update is discarded.
    ASSERT_TRUE(EndUpdateResourceW(update, !added)) << GetLastError();
    ASSERT_TRUE(added);
}

TEST(FileInformation, ReadsTheResourceOfADll) {
    const test::ScratchFolder folder("information");
    const std::wstring copy = folder.pathOf(test::awkwardName + L".dll");
    // An ASSERT inside the helper leaves just the helper. This wrapper stops the test as well,
    // before it reads an incomplete file.
    ASSERT_NO_FATAL_FAILURE(makeDllWithVersion(copy));
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    ASSERT_TRUE(GetFileAttributesExW(copy.c_str(), GetFileExInfoStandard, &attributes));

    const P<CFileInformation> information = newObject<CFileInformation>(test::fileURI(copy).get());
    // The fixed block's file version, not the product version in it nor the product version text.
    EXPECT_EQ(versionOf(*information), L"10.0.19041.1");
    EXPECT_EQ(stringsOf(*information),
              (std::vector<std::wstring>{L"Shell Items Test Works", L"\u00a9 2024 the testers", L"",
                                         L"shellitems_tests.exe", L"Shell items", L"7.7 beta",
                                         L"Caf\u00e9 \u65e5\u672c tests", L"shellitems"}));
    // Widened to 64 bits before the shift, since the high half is a 32-bit value; the shift binds
    // tighter than the "or".
    EXPECT_EQ(information->getSize(), std::int64_t{attributes.nFileSizeHigh} << 32 | attributes.nFileSizeLow);
    ASSERT_TRUE(information->getFileTimes());
    EXPECT_EQ(information->getFileTimes()->getLastWriteTimeValue(),
              fileTimeToMilliseconds(&attributes.ftLastWriteTime));
}

TEST(FileInformation, GivesAFileWithoutAResourceItsSizeAndTimesAlone) {
    const test::ScratchFolder folder("information");
    const std::wstring path = folder.write(test::awkwardName + L".txt", "not a program\r\n");
    const P<CFileInformation> information = newObject<CFileInformation>(test::fileURI(path).get());
    EXPECT_FALSE(information->hasVersion());
    EXPECT_EQ(information->getVersion(), nullptr);
    EXPECT_EQ(stringsOf(*information), noStrings);
    // 13 characters and the two of the line end, so the text must reach the disk without newline
    // translation.
    EXPECT_EQ(information->getSize(), 15);
    ASSERT_TRUE(information->getFileTimes());
    EXPECT_GT(information->getFileTimes()->getLastWriteTimeValue(), 0);

    // A missing file is an error here, whereas the CFileTimes built from a URI gives zeros for
    // one.
    EXPECT_THROW(newObject<CFileInformation>(test::fileURI(folder.pathOf(L"missing.exe")).get()),
                 CFileNotFoundError);
}

}  // namespace
}  // namespace vora::win32
