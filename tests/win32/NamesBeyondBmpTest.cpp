// Every file, folder, shell and registry operation of the Windows layer, the disk streams and the
// stores, on names that hold a character beyond U+FFFF: two UTF-16 units for one character. A
// conversion that sizes the text by characters drops a unit from the end for each such character
// and names another file or none: "song <note>.wm" for "song <note>.wma". Each case keeps such a
// shortened name beside the real one and shows that it is never touched.

#include <windows.h>

#include <shlobj.h>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/tempFolder.h"
#include "support/textSupport.h"
#include "vora/core/CException.h"
#include "vora/files/IFileInformation.h"
#include "vora/files/IFileObject.h"
#include "vora/files/IFileObjectCursor.h"
#include "vora/files/IFileSystemManager.h"
#include "vora/stores/IValueStore.h"
#include "vora/stores/IValueStoreFactory.h"
#include "vora/streams/IInStream.h"
#include "vora/streams/IOutStream.h"
#include "vora/streams/IStreamManager.h"
#include "vora/system/IPathes.h"
#include "vora/system/ISystem.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/values/IFileTimes.h"
#include "vora/win32/base/win32Toolkit.h"
#include "vora/win32/machine/CRegistryValueStore.h"
#include "vora/win32/shell/CItemIDList.h"
#include "vora/win32/shell/CShellFolder.h"
#include "vora/win32/system/IWin32System.h"

namespace vora::win32 {
namespace {

using vora::test::beyondBMP;
using vora::test::exists;
using vora::test::folderURI;
using vora::test::readFile;
using vora::test::TempFolder;
using vora::test::wideOf;

constexpr int readWrite = IValueStore::accessRead | IValueStore::accessWrite;

// Eleven UTF-16 units but ten characters: 5 for "song ", 2 for the note, 4 for ".wma". Keeping
// only ten units loses the final "a".
const std::wstring song = L"song " + beyondBMP + L".wma";
/// The name that sizing by characters makes of song: its last UTF-16 unit is gone.
const std::wstring songCut = L"song " + beyondBMP + L".wm";
// The target name for copies and moves, so that a shortened source and a shortened target can be
// told apart.
const std::wstring copied = L"copy " + beyondBMP + L".wma";
const std::wstring copiedCut = L"copy " + beyondBMP + L".wm";
// The folder pair works the same way: 12 units, 11 characters, and the cut form ends in " on".
const std::wstring album = L"album " + beyondBMP + L" one";
const std::wstring albumCut = L"album " + beyondBMP + L" on";

String stringOf(const std::wstring& text) {
    // Passes the length in UTF-16 units, so each half of a pair counts.
    return stringFromWChar(text.c_str(), static_cast<int>(text.size()));
}

/// The names in a folder, in the system's order.
std::vector<std::wstring> namesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    const UniqueFindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &entry));
    // A failed search gives an empty list, so a folder that does not exist looks the same as an
    // empty one here.
    if (!search) return names;
    // FindFirstFileW has already filled in the first entry, so it must be handled before
    // FindNextFileW overwrites it.
    do {
        const std::wstring name = entry.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(search.get(), &entry));
    return names;
}

// Gives each case a temporary folder of its own. has and bytesOf look through the test support
// functions and not through sys(), so a system that wrote and read back the same wrong name would
// not pass by agreeing with itself.
struct Scratch {
    TempFolder folder{"names"};

    P<IURI> uri(const std::wstring& name) const { return folder.uriOf(name); }
    P<IURI> folderUri(const std::wstring& name) const { return folderURI(folder.pathOf(name)); }
    bool has(const std::wstring& name) const { return exists(folder.pathOf(name)); }
    std::string bytesOf(const std::wstring& name) const { return readFile(folder.pathOf(name)); }
};

struct Case {
    const char* operation;
    std::function<void(Scratch&)> run;
};

ISystem& sys() {
    // The reference outlives the pointer returned by get(), so it relies on the system object
    // being kept alive elsewhere.
    return *ISystem::get();
}

IWin32System& win32System() {
    // Needs a system object that implements both interfaces, so it works only with the Windows
    // layer behind ISystem.
    return *dynamic_cast<IWin32System*>(ISystem::get().get());
}

/// The shell objects leave COM to their callers.
class ComApartment {
public:
    // A repeated initialization with the same model also counts as success and needs its own
    // CoUninitialize. If the thread already has another model the call fails, and then nothing may
    // be undone.
    ComApartment() : joined_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComApartment() {
        if (joined_) CoUninitialize();
    }
    // A copy would leave the apartment twice for one entry.
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool joined_;
};

// The usual pattern is to put different bytes under the full and the shortened name, act on the
// full one through the library, and then check both. Wrong bytes or a missing neighbour then show
// which name was really reached.
const Case cases[] = {
    {"ISystem::deleteFile deletes the named file only",
     [](Scratch& s) {
         s.folder.write(song, "named");
         s.folder.write(songCut, "other");
         // The URI is a temporary that lives until the end of the full expression, so its raw
         // pointer stays valid for the whole call.
         EXPECT_TRUE(sys().deleteFile(s.uri(song).get()));
         EXPECT_FALSE(s.has(song));
         EXPECT_EQ(s.bytesOf(songCut), "other");
     }},
    {"ISystem::deleteFile of a missing file answers false and deletes nothing",
     [](Scratch& s) {
         // Only the shortened name exists, so a shortening conversion would find it, delete it and
         // answer true.
         s.folder.write(songCut, "other");
         EXPECT_FALSE(sys().deleteFile(s.uri(song).get()));
         EXPECT_EQ(s.bytesOf(songCut), "other");
     }},
    {"the manager's deleteFile deletes the named file only",
     [](Scratch& s) {
         s.folder.write(song, "named");
         s.folder.write(songCut, "other");
         EXPECT_TRUE(IFileSystemManager::get()->deleteFile(s.uri(song).get(), false));
         EXPECT_FALSE(s.has(song));
         EXPECT_TRUE(s.has(songCut));
     }},
    {"recycleFile takes the named file only",
     [](Scratch& s) {
         s.folder.write(song, "named");
         s.folder.write(songCut, "other");
         EXPECT_TRUE(sys().recycleFile(s.uri(song).get()));
         EXPECT_FALSE(s.has(song));
         EXPECT_TRUE(s.has(songCut));
     }},
    {"fileExists, getFileSize, getFileTimes and getFileInformation read the named file",
     [](Scratch& s) {
         // The shortened file comes first and alone, so both fileExists calls must say no although
         // a file one unit shorter is there.
         s.folder.write(songCut, "other, longer");
         EXPECT_FALSE(sys().fileExists(s.uri(song).get()));
         EXPECT_FALSE(IPathes::get()->fileExists(s.uri(song).get()));
         s.folder.write(song, "named");
         EXPECT_TRUE(sys().fileExists(s.uri(song).get()));
         EXPECT_TRUE(IPathes::get()->fileExists(s.uri(song).get()));
         // The sizes differ on purpose: 5 bytes for "named", 13 for "other, longer".
         EXPECT_EQ(sys().getFileSize(s.uri(song).get()), 5);
         // The time itself is not predictable, so the test asks only that one was read.
         EXPECT_GT(sys().getFileTimes(s.uri(song).get())->getLastWriteTimeValue(), 0);
         EXPECT_EQ(sys().getFileInformation(s.uri(song).get())->getSize(), 5);
     }},
    {"copyFile writes the named file",
     [](Scratch& s) {
         s.folder.write(song, "named");
         EXPECT_TRUE(sys().copyFile(s.uri(song).get(), s.uri(copied).get(), false));
         EXPECT_EQ(s.bytesOf(copied), "named");
         // No neighbour is written beforehand, so a shortened target would appear here as a new
         // file.
         EXPECT_FALSE(s.has(copiedCut));
     }},
    {"copyFile over a file replaces the named file and leaves nothing beside it",
     [](Scratch& s) {
         s.folder.write(song, "named");
         s.folder.write(copied, "old");
         s.folder.write(copiedCut, "other");
         IFileSystemManager::get()->copyFile(s.uri(song).get(), s.uri(copied).get(), true, nullptr);
         EXPECT_EQ(s.bytesOf(copied), "named");
         EXPECT_EQ(s.bytesOf(copiedCut), "other");
         // Three names are the source, the target and its neighbour; a fourth would be something
         // left over from replacing the target.
         EXPECT_EQ(namesIn(s.folder.path()).size(), 3u);
     }},
    {"moveFile moves the named file to the named place",
     [](Scratch& s) {
         s.folder.write(song, "named");
         s.folder.write(songCut, "other");
         sys().moveFile(s.uri(song).get(), s.uri(copied).get(), false);
         EXPECT_EQ(s.bytesOf(copied), "named");
         EXPECT_FALSE(s.has(song));
         // A shortened target would have created this name, and a shortened source would have
         // taken songCut away, so the two checks cover one end each.
         EXPECT_FALSE(s.has(copiedCut));
         EXPECT_TRUE(s.has(songCut));
     }},
    {"createFolder, folderExists and deleteFolder act on the named folder",
     [](Scratch& s) {
         s.folder.makeFolder(albumCut);
         // Asked while only the shortened folder exists, so a yes would come from the wrong one.
         EXPECT_FALSE(sys().folderExists(s.folderUri(album).get()));
         EXPECT_TRUE(sys().createFolder(s.folderUri(album).get(), true));
         EXPECT_TRUE(sys().folderExists(s.folderUri(album).get()));
         EXPECT_TRUE(sys().deleteFolder(s.folderUri(album).get()));
         EXPECT_FALSE(s.has(album));
         EXPECT_TRUE(s.has(albumCut));
     }},
    {"createFolderWithParents makes every named level",
     [](Scratch& s) {
         // Both levels carry the character, so a conversion done level by level is tested at the
         // inner one too.
         sys().createFolderWithParents(s.folderUri(album + L"\\" + album).get(), true);
         EXPECT_TRUE(s.has(album + L"\\" + album));
         // Exactly one entry at the top shows that no shortened folder was made on the way down.
         EXPECT_EQ(namesIn(s.folder.path()), std::vector<std::wstring>{album});
     }},
    {"deleteFolderTree deletes the named tree only",
     [](Scratch& s) {
         s.folder.makeFolder(album);
         s.folder.write(album + L"\\" + song, "named");
         s.folder.makeFolder(albumCut);
         // Both trees hold a file of the same name, so only its bytes and its folder tell which
         // tree was deleted.
         s.folder.write(albumCut + L"\\" + song, "other");
         EXPECT_TRUE(sys().deleteFolderTree(s.folderUri(album).get()));
         EXPECT_FALSE(s.has(album));
         EXPECT_EQ(s.bytesOf(albumCut + L"\\" + song), "other");
     }},
    {"recycleFolder takes the named folder only",
     [](Scratch& s) {
         s.folder.makeFolder(album);
         s.folder.makeFolder(albumCut);
         EXPECT_TRUE(sys().recycleFolder(s.folderUri(album).get()));
         EXPECT_FALSE(s.has(album));
         EXPECT_TRUE(s.has(albumCut));
     }},
    {"moveFolder moves the named folder with what it holds",
     [](Scratch& s) {
         s.folder.makeFolder(album);
         s.folder.write(album + L"\\" + song, "named");
         // The target reuses the name copied; for a folder its ".wma" ending has no meaning. The
         // file inside proves that the contents moved along.
         sys().moveFolder(s.folderUri(album).get(), s.folderUri(copied).get(), false);
         EXPECT_EQ(s.bytesOf(copied + L"\\" + song), "named");
         EXPECT_FALSE(s.has(album));
         EXPECT_FALSE(s.has(copiedCut));
     }},
    {"createUniqueFile and createUniqueFolder keep the whole prefix and suffix",
     [](Scratch& s) {
         // Both prefix and suffix end in the two-unit character, so losing a single unit would
         // split the pair.
         const P<IURI> file = sys().createUniqueFile(s.folder.uri().get(), stringOf(L"take " + beyondBMP),
                                                     stringOf(L"." + beyondBMP));
         const std::wstring path = wideOf(sys().uriToPath(file.get(), IPathes::fileSchemeOnly));
         EXPECT_TRUE(exists(path));
         EXPECT_TRUE(path.ends_with(L"." + beyondBMP));
         const P<IURI> folder = sys().createUniqueFolder(s.folder.uri().get(), stringOf(L"take " + beyondBMP),
                                                         stringOf(beyondBMP));
         EXPECT_TRUE(sys().folderExists(folder.get()));
         // One file and one folder; anything more would be a leftover from the search for a free
         // name.
         EXPECT_EQ(namesIn(s.folder.path()).size(), 2u);
     }},
    {"waitForExclusiveAccess opens the named file",
     [](Scratch& s) {
         s.folder.write(song, "named");
         EXPECT_TRUE(sys().waitForExclusiveAccess(s.uri(song).get(), 0, 0, true));
         EXPECT_FALSE(s.has(songCut));
     }},
    {"file objects and folder cursors read and set the named entry",
     [](Scratch& s) {
         s.folder.write(song, "named");
         s.folder.write(songCut, "other, longer");
         const P<IFileObject> file = IFileSystemManager::get()->getFileObject(s.uri(song).get());
         // The name comes back through the opposite conversion, from the system's text to a
         // String, so both directions are checked.
         EXPECT_EQ(wideOf(file->getName()), song);
         EXPECT_EQ(file->getSize(), 5);
         file->setAttributes(IFileObject::attributeReadOnly);
         // Read straight from Windows with the full path, so that the answer does not depend on
         // the conversion under test.
         EXPECT_TRUE(GetFileAttributesW(s.folder.pathOf(song).c_str()) & FILE_ATTRIBUTE_READONLY);
         EXPECT_FALSE(GetFileAttributesW(s.folder.pathOf(songCut).c_str()) & FILE_ATTRIBUTE_READONLY);
         // Windows refuses to delete a read-only file, so the attribute has to go before the
         // temporary folder can be cleared.
         file->setAttributes(0);
         const P<IFileObjectCursor> cursor =
             IFileSystemManager::get()->createFolderCursor(s.folder.uri().get(), stringOf(song));
         ASSERT_TRUE(cursor->next());
         EXPECT_EQ(wideOf(cursor->getName()), song);
         EXPECT_FALSE(cursor->next());
     }},
    {"the disk streams write and read the named file",
     [](Scratch& s) {
         s.folder.write(songCut, "other");
         const P<IOutStream> out = IStreamManager::get()->openOutStream(
             s.uri(song).get(), IStreamFactory::shareNone, IStreamFactory::createAlways, false);
         out->write("named", 5);
         // The stream was opened with shareNone, so the file has to be closed before anyone else
         // can read it.
         out->close();
         EXPECT_EQ(s.bytesOf(song), "named");
         EXPECT_EQ(s.bytesOf(songCut), "other");
         const P<IInStream> in =
             IStreamManager::get()->openInStream(s.uri(song).get(), IStreamFactory::shareRead);
         char bytes[8] = {};
         // Asks for 8 bytes and gets 5: the read stops at the end of the file, not at the end of
         // the buffer.
         EXPECT_EQ(in->read(bytes, sizeof bytes), 5);
         EXPECT_EQ(std::string(bytes, 5), "named");
     }},
    {"the XML and JSON stores keep their settings in the named file",
     [](Scratch& s) {
         for (const std::wstring extension : {L".xml", L".json"}) {
             // ".xml" has 4 units and ".json" has 5, which is enough to tell the two rounds apart.
             SCOPED_TRACE(extension.size() == 4 ? "XML" : "JSON");
             const std::wstring name = L"settings " + beyondBMP + extension;
             // Takes one unit off the end, giving ".xm" or ".jso", just as sizing by characters
             // would.
             const std::wstring cut = name.substr(0, name.size() - 1);
             s.folder.write(cut, "other");
             {
                 // The inner block ends this store before the next one opens the same file, so the
                 // value read below must come from disk.
                 const P<IValueStore> store =
                     IValueStoreManager::get()->createValueStore(s.uri(name).get(), readWrite);
                 ASSERT_TRUE(store);
                 store->setString("k", stringOf(beyondBMP));
                 store->flush();
             }
             EXPECT_EQ(s.bytesOf(cut), "other");
             const P<IValueStore> again =
                 IValueStoreManager::get()->createValueStore(s.uri(name).get(), IValueStore::accessRead);
             // The default is an empty String, so a store that failed to find its file would not
             // yield the expected text.
             EXPECT_EQ(wideOf(again->getString("k", String(), nullptr)), beyondBMP);
         }
     }},
    {"the shell parses the named file and gives its path back",
     [](Scratch& s) {
         // Declared first and so destroyed last: the shell objects below must be released while
         // COM is still initialized.
         const ComApartment apartment;
         s.folder.write(song, "named");
         // In the shell an empty ID list stands for the desktop, the root from which a full path
         // can be parsed.
         const P<CShellFolder> desktop = newObject<CShellFolder>(CItemIDList());
         const P<CItemIDList> list = desktop->parseDisplayName(nullptr, stringOf(s.folder.pathOf(song)));
         ASSERT_TRUE(list);
         EXPECT_EQ(wideOf(win32System().getPathFromItemIDList(list->getIDList(), false)),
                   s.folder.pathOf(song));
         const P<IURI> uri = win32System().getURIFromItemIDList(list->getIDList(), false);
         EXPECT_EQ(wideOf(uri->toString()), wideOf(s.uri(song)->toString()));
         EXPECT_FALSE(win32System().isRecycleBinItem(s.uri(song).get()));
     }},
    {"the registry store writes and reads named keys and values",
     [](Scratch&) {
         // The registry is shared by the whole user account, so the process ID keeps parallel runs
         // off each other's key.
         const std::wstring key =
             L"Software\\vora-names-" + beyondBMP + L"-" + std::to_wstring(GetCurrentProcessId());
         const std::wstring value = L"value " + beyondBMP;
         {
             const P<CRegistryValueStore> store = newObject<CRegistryValueStore>(
                 HKEY_CURRENT_USER, stringOf(key), readWrite, CRegistryValueStore::viewOwn);
             store->setString(stringOf(value), stringOf(beyondBMP));
             // Uses the same value name in the subkey with another type, so text and number cannot
             // be mistaken for one another.
             store->openSubStore(stringOf(L"sub " + beyondBMP), readWrite)->setInt32(stringOf(value), 7);
         }
         wchar_t text[8] = {};
         // Counted in bytes, not units: the text needs 6 of them, two units and the terminating
         // zero.
         DWORD size = sizeof text;
         EXPECT_EQ(
             RegGetValueW(HKEY_CURRENT_USER, key.c_str(), value.c_str(), RRF_RT_REG_SZ, nullptr, text, &size),
             ERROR_SUCCESS);
         EXPECT_EQ(std::wstring(text), beyondBMP);
         DWORD number = 0;
         // The previous call overwrote size with the length of the text, so it must be set again.
         size = sizeof number;
         // The type flag makes the call fail if the value was stored as anything but a DWORD.
         EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, (key + L"\\sub " + beyondBMP).c_str(), value.c_str(),
                                RRF_RT_REG_DWORD, nullptr, &number, &size),
                   ERROR_SUCCESS);
         EXPECT_EQ(number, 7u);
         // A store opened anew finds the names in the registry itself, not in anything the first
         // store may have remembered.
         const P<CRegistryValueStore> store = newObject<CRegistryValueStore>(
             HKEY_CURRENT_USER, stringOf(key), readWrite, CRegistryValueStore::viewOwn);
         EXPECT_TRUE(store->hasValue(stringOf(value)));
         EXPECT_TRUE(store->hasSubStore(stringOf(L"sub " + beyondBMP)));
         store->removeValue(stringOf(value));
         EXPECT_FALSE(store->hasValue(stringOf(value)));
         // Removes the subkey as well, which deleting just the key would not do. No temporary
         // folder clears the registry, so the test does it here.
         RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
     }},
};

TEST(NamesBeyondBmp, EveryOperationActsOnTheNamedEntry) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // Built anew in each round, so files left by one case cannot affect the next.
        Scratch scratch;
        try {
            c.run(scratch);
        } catch (const CException& error) {
            // Turns an exception into a failure of this case and lets the loop go on. A failed
            // ASSERT also leaves only its own lambda.
            ADD_FAILURE() << test::toUtf8(error.getDescription());
        }
    }
}

TEST(NamesBeyondBmp, RandomNamesReachTheirOwnFile) {
    // Letters of one, two and four bytes in UTF-8, and characters beyond U+FFFF from three planes;
    // a name never ends in a blank or a dot, which Windows would drop.
    const std::wstring pool[] = {L"a",          L"Z",          L"7",         L" ",
                                 L".",          L"\u00e9",     L"\u65e5",    L"\U0001F3B5",
                                 L"\U00010437", L"\U0002070E", L"\U0001F600"};
    // Fixed, so that the seeds are 1701 to 1724 in every run and the trace names the one to
    // repeat.
    constexpr std::uint32_t firstSeed = 1701;
    const TempFolder folder("random-names");
    for (std::uint32_t seed = firstSeed; seed < firstSeed + 24; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        std::wstring name;
        // Adds 0 to 10 pieces from the whole pool, with blanks and dots allowed since another
        // piece always follows.
        for (int length = std::uniform_int_distribution<int>(0, 10)(random); length > 0; --length)
            name += pool[std::uniform_int_distribution<std::size_t>(0, std::size(pool) - 1)(random)];
        // Index 5 is the first piece after the blank and the dot. This last piece also keeps the
        // name from being empty when the length drawn was 0.
        name += pool[std::uniform_int_distribution<std::size_t>(5, std::size(pool) - 1)(random)];
        // Holds at least one two-unit character whatever was drawn, and always differs from name.
        const std::wstring moved = name + beyondBMP;

        const P<IOutStream> out = IStreamManager::get()->openOutStream(
            folder.uriOf(name).get(), IStreamFactory::shareNone, IStreamFactory::createAlways, false);
        out->write("bytes", 5);
        out->close();
        // Comparing the whole listing checks both that the file is there and that no other name
        // was made.
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::wstring>{name});
        EXPECT_EQ(sys().getFileSize(folder.uriOf(name).get()), 5);
        sys().moveFile(folder.uriOf(name).get(), folder.uriOf(moved).get(), false);
        EXPECT_EQ(namesIn(folder.path()), std::vector<std::wstring>{moved});
        // Copies back to the first name, so each name serves once as source and once as target.
        EXPECT_TRUE(sys().copyFile(folder.uriOf(moved).get(), folder.uriOf(name).get(), false));
        EXPECT_EQ(readFile(folder.pathOf(name)), "bytes");
        EXPECT_TRUE(sys().deleteFile(folder.uriOf(moved).get()));
        EXPECT_TRUE(IFileSystemManager::get()->deleteFile(folder.uriOf(name).get(), false));
        // All seeds share one folder, so it has to be empty again before the next round expects
        // exactly one name.
        EXPECT_TRUE(namesIn(folder.path()).empty());
    }
}

TEST(NamesBeyondBmp, TheLongPathFormIsChosenByUtf16Units) {
    // 130 notes are 130 characters but 260 units: past the length from which the long form is taken.
    std::wstring notes;
    // With "C:\" in front the path has 263 units but only 133 characters, so counting characters
    // would keep it in the short form.
    for (int i = 0; i < 130; ++i) notes += beyondBMP;
    const P<IURI> uri = newObject<CURI>(String("file:///C:/") + stringOf(notes));
    // Only text is converted here and no file is made, so it does not matter whether a disk would
    // accept such a long name.
    EXPECT_EQ(wideOf(IPathes::get()->uriToPath(uri.get(), IPathes::fileSchemeOnly)), L"\\\\?\\C:\\" + notes);
}

}  // namespace
}  // namespace vora::win32
