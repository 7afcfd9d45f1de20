/*
 * Tests a file object that reads an entry's data from Windows when it is built from a URI and
 * answers from that snapshot afterwards. Typically a test fills a TempFolder, turns a path into a
 * URI, builds the object and compares it with known contents or with what Win32 reports. Setters
 * are checked on both sides, since a successful one changes the disk and the snapshot together and
 * a failed one must change neither. Drives, registered type names and shell icons have tests of
 * their own.
 */
#include "vora/win32/files/CFileSystemFileObject.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "support/tempFolder.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/system/IPathes.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/win32/shell/shellItems.h"

namespace vora::win32 {
namespace {

using test::fileURI;
using test::TempFolder;
using test::toUtf8;
using test::wideOf;

// The two Windows bits that the attribute tests compare. Masking with them keeps other bits, such
// as the archive bit, out of the comparison.
constexpr DWORD hiddenReadOnly = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY;

/// A moment and its FILETIME, both worked out from the calendar, not by the library.
struct Moment {
    // Counted from the start of 1900; negative for earlier times.
    std::int64_t microseconds;
    // Counted in units of 100 ns from the start of 1601, which is 9435484800000000 microseconds
    // before 1900. For feb2001, (3190161906789123 + 9435484800000000) * 10 = 126256467067891230.
    std::uint64_t fileTime;
};
constexpr Moment feb2001{3190161906789123, 126256467067891230};  // 2001-02-03 04:05:06.789123 UTC
constexpr Moment dec2011{3532774516171819, 129682593161718190};  // 2011-12-13 14:15:16.171819 UTC
constexpr Moment sep1999{3145856949090909, 125813417490909090};  // 1999-09-09 09:09:09.090909 UTC

// FILETIME holds the low half first. The first cast keeps the low 32 bits, the shift brings down
// the high ones.
FILETIME fileTimeOf(const Moment& moment) {
    return {static_cast<DWORD>(moment.fileTime), static_cast<DWORD>(moment.fileTime >> 32)};
}

// For a missing path this gives INVALID_FILE_ATTRIBUTES, which has all bits set, so a check that
// masked bits are 0 fails instead of passing by accident.
DWORD attributesOnDisk(const std::wstring& path) {
    return GetFileAttributesW(path.c_str());
}

std::wstring nameOf(IFileObject& object) {
    return wideOf(object.getName());
}

TEST(FileSystemFileObject, DescribesAFileFromItsFindData) {
    const TempFolder folder("fileobject");
    const std::wstring path = folder.write(L"a.txt", "hello");
    {
        // SetFileTime needs just the right to write attributes. The handle is closed again before
        // the object is built.
        HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        const FILETIME access = fileTimeOf(dec2011);
        const FILETIME write = fileTimeOf(feb2001);
        // The null leaves the creation time alone. Access and write get different moments, so
        // swapping the two in the object would show.
        ASSERT_TRUE(SetFileTime(file, nullptr, &access, &write));
        CloseHandle(file);
    }
    const P<IURI> uri = fileURI(path);
    CFileSystemFileObject object(uri.get());

    EXPECT_EQ(object.getType(), IFileObject::typeFile);
    EXPECT_TRUE(object.isFile());
    EXPECT_FALSE(object.isFolder());
    EXPECT_FALSE(object.hasSubFolders());
    EXPECT_FALSE(object.isFileSystemAncestor());
    EXPECT_EQ(nameOf(object), L"a.txt");
    EXPECT_EQ(object.getSize(), 5);
    EXPECT_EQ(object.getLastWriteTime(), feb2001.microseconds);
    EXPECT_EQ(object.getLastAccessTime(), dec2011.microseconds);
    // The object reports the hidden and read-only bits; an archive bit that Windows may set on a
    // new file does not appear here.
    EXPECT_EQ(object.getAttributes(), 0);
    EXPECT_TRUE(object.getURI()->equals(uri.get()));

    // A snapshot: what happens on disk later does not reach the object.
    folder.write(L"a.txt", "much longer now");
    // The file now has 15 bytes, but the object still holds the 5 it read when it was built.
    EXPECT_EQ(object.getSize(), 5);
}

TEST(FileSystemFileObject, ASizeBeyondFourGigabytesKeepsItsHighPart) {
    const TempFolder folder("fileobject");
    const std::wstring path = folder.write(L"big.bin", "");
    // 5 * 2^30 + 3 = 5368709123, which needs a high part of 1. If that part were dropped, the size
    // would read 1073741827.
    constexpr std::int64_t size = (std::int64_t{5} << 30) + 3;
    {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        LARGE_INTEGER end{};
        end.QuadPart = size;
        // Moving the pointer past the end and setting the end there extends the file without
        // writing its contents.
        ASSERT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN));
        ASSERT_TRUE(SetEndOfFile(file));
        CloseHandle(file);
    }
    EXPECT_EQ(CFileSystemFileObject(fileURI(path).get()).getSize(), size);
}

TEST(FileSystemFileObject, AFolderIsItselfWithOrWithoutItsSeparator) {
    const TempFolder folder("fileobject");
    const std::wstring full = folder.makeFolder(L"full");
    folder.write(L"full\\inside.txt", "x");
    const std::wstring empty = folder.makeFolder(L"empty");
    for (const std::wstring& path : {full, full + L"\\", empty, empty + L"\\"}) {
        CFileSystemFileObject object(fileURI(path).get());
        const std::string what = toUtf8(stringFromWChar(path.c_str(), -1));
        // The name must be the folder's own, with or without the separator: a search that stepped
        // inside would find inside.txt in one folder and no file in the other.
        EXPECT_EQ(nameOf(object), path.find(L"full") != std::wstring::npos ? L"full" : L"empty") << what;
        EXPECT_EQ(object.getType(), IFileObject::typeFolder) << what;
        EXPECT_TRUE(object.isFolder()) << what;
        EXPECT_FALSE(object.isFile()) << what;
        // True for the empty folder and for the one that holds just a file, so the answer means
        // "is a folder" and is no count of subfolders.
        EXPECT_TRUE(object.hasSubFolders()) << what;
        EXPECT_TRUE(object.isFileSystemAncestor()) << what;
    }
}

TEST(FileSystemFileObject, AWildcardNamesTheFirstMatch) {
    const TempFolder folder("fileobject");
    folder.write(L"other.txt", "");
    folder.write(L"only.log", "12");
    // One file matches the pattern, so the result does not depend on the order in which Windows
    // lists the folder. The size of 2 shows that the data belongs to the match too.
    CFileSystemFileObject object(fileURI(folder.pathOf(L"*.log")).get());
    EXPECT_EQ(nameOf(object), L"only.log");
    EXPECT_EQ(object.getSize(), 2);
}

TEST(FileSystemFileObject, ANameOfPercentHashBlanksAndNonASCIILettersPassesUnchanged) {
    const TempFolder folder("fileobject");
    const std::wstring name = test::awkwardName + L".txt";
    const std::wstring path = folder.write(name, "abc");
    const P<IURI> uri = fileURI(path);
    // If escaping changed any character on the way from path to URI and back, the file would not
    // be found and this line would throw.
    CFileSystemFileObject object(uri.get());
    EXPECT_EQ(nameOf(object), name);
    EXPECT_EQ(object.getSize(), 3);
    EXPECT_EQ(wideOf(uri->getName()), name);
    // Closes the circle: the URI kept by the object must lead back to exactly the path it was made
    // from.
    EXPECT_EQ(wideOf(IPathes::get()->uriToPath(object.getURI().get(), IPathes::fileSchemeOnly)), path);
}

TEST(FileSystemFileObject, NothingThereThrowsNotFoundNamingThePath) {
    const TempFolder folder("fileobject");
    // Windows reports a missing file and a missing parent folder with different error codes. Both
    // must end in the same exception and text.
    for (const std::wstring& path : {folder.pathOf(L"missing.txt"), folder.pathOf(L"missing\\inside.txt")}) {
        const std::string text = toUtf8(stringFromWChar(path.c_str(), -1));
        try {
            CFileSystemFileObject object(fileURI(path).get());
            ADD_FAILURE() << text << ": made";
        } catch (const CFileNotFoundError& error) {
            EXPECT_EQ(toUtf8(error.getDescription()), "The file '" + text + "' was not found.");
        }
    }
}

TEST(FileSystemFileObject, AHiddenReadOnlyFileLosesBothBitsAndKeepsTheOthers) {
    const TempFolder folder("fileobject");
    const std::wstring path = folder.write(L"secret.txt", "s");
    // The archive bit is a bystander: it must survive the setter and stay out of getAttributes.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), hiddenReadOnly | FILE_ATTRIBUTE_ARCHIVE));
    CFileSystemFileObject object(fileURI(path).get());
    EXPECT_EQ(object.getAttributes(), IFileObject::attributeHidden | IFileObject::attributeReadOnly);

    // Zero clears both bits on disk and in the object, without the object being built again.
    object.setAttributes(0);
    EXPECT_EQ(object.getAttributes(), 0);
    EXPECT_EQ(attributesOnDisk(path) & hiddenReadOnly, 0u);
    EXPECT_NE(attributesOnDisk(path) & FILE_ATTRIBUTE_ARCHIVE, 0u);

    const struct {
        int bits;
        DWORD onDisk;
    } cases[] = {
        {IFileObject::attributeHidden, FILE_ATTRIBUTE_HIDDEN},
        {IFileObject::attributeReadOnly, FILE_ATTRIBUTE_READONLY},
        {IFileObject::attributeHidden | IFileObject::attributeReadOnly, hiddenReadOnly},
        {0, 0},
    };
    // Each row starts from the state the previous one left, so going from hidden to read-only also
    // proves that the old bit is cleared. The last row removes the read-only bit, with which
    // Windows refuses to delete a file.
    for (const auto& [bits, onDisk] : cases) {
        object.setAttributes(bits);
        EXPECT_EQ(object.getAttributes(), bits) << bits;
        EXPECT_EQ(attributesOnDisk(path) & hiddenReadOnly, onDisk) << bits;
        // A new object reads the disk afresh, so this checks the stored result rather than the
        // setter's own bookkeeping.
        EXPECT_EQ(CFileSystemFileObject(fileURI(path).get()).getAttributes(), bits) << bits;
    }
}

TEST(FileSystemFileObject, TheStaticSetterReturnsTheNewAttributeWord) {
    const TempFolder folder("fileobject");
    const std::wstring path = folder.makeFolder(L"sub");
    // The result is the full Windows word, directory bit included, not the two-bit value that
    // getAttributes gives.
    const DWORD word =
        CFileSystemFileObject::setFileAttributes(fileURI(path).get(), IFileObject::attributeHidden);
    EXPECT_EQ(word, attributesOnDisk(path));
    EXPECT_EQ(word & (FILE_ATTRIBUTE_DIRECTORY | hiddenReadOnly),
              FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
}

TEST(FileSystemFileObject, SetsTheCreationTimeOfFilesAndFolders) {
    const TempFolder folder("fileobject");
    // Windows needs an extra flag to open a folder by handle, so a setter that works for files can
    // still fail for folders.
    for (const std::wstring& path : {folder.write(L"a.txt", "a"), folder.makeFolder(L"sub")}) {
        const std::string what = toUtf8(stringFromWChar(path.c_str(), -1));
        CFileSystemFileObject object(fileURI(path).get());
        object.setCreationTime(sep1999.microseconds);
        EXPECT_EQ(object.getCreationTime(), sep1999.microseconds) << what;
        // A negative count is a time before 1900; it converts back the same.
        object.setCreationTime(-15);
        // In 1601-based units this is (9435484800000000 - 15) * 10 = 94354847999999850, still
        // positive, so a FILETIME can hold it.
        EXPECT_EQ(object.getCreationTime(), -15) << what;
    }
}

TEST(FileSystemFileObject, AFailedSetterLeavesTheObjectAsItWas) {
    const TempFolder folder("fileobject");
    const std::wstring path = folder.write(L"gone.txt", "g");
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
    // Built while the file exists and is hidden, so the object has a bit and a creation time to
    // lose.
    CFileSystemFileObject object(fileURI(path).get());
    const std::int64_t created = object.getCreationTime();
    // The hidden bit goes from the disk but stays in the snapshot. The check at the end can
    // therefore tell an untouched object from one that was read again.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL));
    ASSERT_TRUE(DeleteFileW(path.c_str()));

    // The setters name no file: a vanished entry gives the general error.
    try {
        object.setAttributes(IFileObject::attributeReadOnly);
        ADD_FAILURE() << "setAttributes succeeded";
    } catch (const CFileNotFoundError& error) {
        EXPECT_EQ(toUtf8(error.getDescription()), "The file could not be found.");
    }
    EXPECT_THROW(object.setCreationTime(sep1999.microseconds), CFileNotFoundError);
    // The object may take over new values only after the disk call has succeeded; otherwise it
    // would now report read-only and the 1999 time.
    EXPECT_EQ(object.getAttributes(), IFileObject::attributeHidden);
    EXPECT_EQ(object.getCreationTime(), created);
}

TEST(FileSystemFileObject, TheDriveOfThePrefixIsAFolderNamedAfterItsLabel) {
    // Zeroed, so an empty first character means that the volume has no label.
    std::array<wchar_t, MAX_PATH + 1> label{};
    ASSERT_TRUE(
        GetVolumeInformationW(L"C:\\", label.data(), MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0));
    // The drive as the URI writes it: its last segment. Without its final "/" the URI still names
    // the drive, not the current folder on it.
    for (const std::wstring letter : {L"C:", L"c:"}) {
        for (const char* end : {"/", ""}) {
            const std::string text = "file:///" + toUtf8(stringFromWChar(letter.c_str(), -1)) + end;
            const P<IURI> uri = newObject<CURI>(String(text.c_str()));
            CFileSystemFileObject drive(uri.get());
            // With the label "Data" and the URI's "c:", the name is "Data (c:)"; without a label
            // it is just "c:". The letter keeps the case that the URI uses.
            EXPECT_EQ(nameOf(drive), label[0] ? std::wstring(label.data()) + L" (" + letter + L")" : letter)
                << text;
            EXPECT_TRUE(drive.isFolder()) << text;
            EXPECT_TRUE(drive.hasSubFolders()) << text;
            // What the volume device does not tell stays zero, never a failed call's value.
            EXPECT_GE(drive.getSize(), 0) << text;
            // 0xFFFFFFFF is INVALID_FILE_SIZE, which GetFileSize returns when it fails.
            EXPECT_NE(drive.getSize(), 0xFFFFFFFF) << text;
        }
    }
}

TEST(FileSystemFileObject, ADriveThatIsNotThereIsNotFound) {
    // A drive root goes its own way, through the drive's attributes and volume; the test prefix has no Q:.
    ASSERT_EQ(GetFileAttributesW(L"Q:\\"), INVALID_FILE_ATTRIBUTES);
    const P<IURI> uri = newObject<CURI>(String("file:///Q:/"));
    EXPECT_THROW(CFileSystemFileObject object(uri.get()), CFileNotFoundError);
}

/// A made-up extension registered with a description, removed again afterwards.
class Registration {
public:
    // Writes two default values: the extension's key names the class, and the class's key holds
    // the description. The type name is found by following the two.
    Registration(const wchar_t* extension, const wchar_t* className, const wchar_t* description)
        : extension_(extension), className_(className) {
        set(extension_, className);
        set(className_, description);
    }
    // Deletes both keys with everything below them, so the names passed in must be ones that no
    // real file type uses.
    ~Registration() {
        RegDeleteTreeW(HKEY_CLASSES_ROOT, extension_.c_str());
        RegDeleteKeyW(HKEY_CLASSES_ROOT, extension_.c_str());
        RegDeleteTreeW(HKEY_CLASSES_ROOT, className_.c_str());
        RegDeleteKeyW(HKEY_CLASSES_ROOT, className_.c_str());
    }

private:
    // A function of its own because ASSERT_EQ returns from the function it is in, which does not
    // compile in a constructor. A failure ends this call but not the constructor.
    static void set(const std::wstring& key, const std::wstring& value) {
        ASSERT_EQ(RegSetValueW(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(),
                               static_cast<DWORD>(value.size() * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }
    std::wstring extension_;
    std::wstring className_;
};

TEST(FileSystemFileObject, TheTypeNameIsTheDescriptionOfTheExtensionsType) {
    // Must be in place before the type name is asked for and stay until after, since the
    // destructor takes the description away.
    const Registration registration(L".zelfobj", L"zel.fileobjecttest", L"Zel Test Document");
    const TempFolder folder("fileobject");
    CFileSystemFileObject object(fileURI(folder.write(L"doc.zelfobj", "")).get());
    EXPECT_EQ(toUtf8(object.getTypeName()), "Zel Test Document");
}

TEST(FileSystemFileObject, AsksTheShellForEachIconAnew) {
    const TempFolder folder("fileobject");
    for (const std::wstring& path : {folder.write(L"a.txt", ""), folder.makeFolder(L"sub") + L"\\"}) {
        const std::string what = toUtf8(stringFromWChar(path.c_str(), -1));
        const P<IURI> uri = fileURI(path);
        CFileSystemFileObject object(uri.get());
        for (const bool open : {false, true}) {
            const P<IURI> icon = object.getIcon(open);
            ASSERT_TRUE(icon) << what << open;
            // Compares contents with what the shell helper gives for the same URI and the same
            // open or closed state.
            EXPECT_TRUE(icon->equals(getShellIconURI(uri.get(), open).get())) << what << open;
            // Each caller gets a URI of its own: a "winHandle" URI hands its icon over only once, so
            // one kept and handed out twice would let two icon objects destroy the same icon.
            const P<IURI> again = object.getIcon(open);
            EXPECT_NE(again.get(), icon.get()) << what << open;
            EXPECT_TRUE(again->equals(icon.get())) << what << open;
        }
    }
}

}  // namespace
}  // namespace vora::win32
