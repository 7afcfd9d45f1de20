/*
 * Tests CFileTypesManager against the registry and the shell of the machine it runs on. The
 * fixture registers made-up extensions under HKEY_CLASSES_ROOT, so those answers can be written
 * down; for the system's own types the expected values are asked from the shell at run time.
 * Lookups by extension or URI give records that are kept and compared by identity, and the
 * catalogue walk hands its records to a visitor. The helpers turn the answers of both sides into
 * UTF-8 text, with "(none)" and "(null)" for missing ones.
 */
#include <windows.h>

#include <shlwapi.h>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "iconFixtures.h"
#include "support/textSupport.h"
#include "vora/core/queryInterface.h"
#include "vora/files/IIconFactory.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/values/IEnum.h"
#include "vora/win32/files/CFileType.h"
#include "vora/win32/files/CIcon.h"
#include "vora/win32/system/CFileTypesManager.h"

namespace vora::win32 {
namespace {

using vora::test::toUtf8;
using vora::test::utf8;

// Walks a fresh enumeration to its end, so it can be called repeatedly on the same record.
std::vector<std::string> extensionsOf(IFileType& type) {
    std::vector<std::string> texts;
    const P<IEnum> extensions = type.getExtensions();
    while (extensions->hasMoreElements())
        texts.push_back(toUtf8(queryInterface<IString>(extensions->nextMutableElement().get())));
    return texts;
}

std::string textOf(const P<IURI>& uri) {
    return uri ? toUtf8(uri->toString()) : "(null)";
}

std::wstring systemFile(const wchar_t* name) {
    std::array<wchar_t, MAX_PATH> folder{};
    GetSystemDirectoryW(folder.data(), MAX_PATH);
    return std::wstring(folder.data()) + L"\\" + name;
}

/// The shell's own answer, or "(none)".
std::string association(ASSOCF flags, ASSOCSTR what, const wchar_t* extension) {
    std::array<wchar_t, 1024> buffer{};
    // Counted in characters, not bytes. The call overwrites it with the length of the answer.
    DWORD length = 1024;
    // Any result other than S_OK counts as no answer, so callers need to compare with one text
    // only.
    if (AssocQueryStringW(flags, what, extension, nullptr, buffer.data(), &length) != S_OK) return "(none)";
    return toUtf8(stringFromWChar(buffer.data(), -1));
}

// Tells whether the key can be opened for reading; the handle is closed again before returning.
bool inClassesRoot(const wchar_t* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, name, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

/// The leading run of extension keys of HKEY_CLASSES_ROOT, as the catalogue reads it.
std::vector<std::string> registeredExtensions() {
    std::vector<std::string> names;
    for (DWORD index = 0;; ++index) {
        std::array<wchar_t, 512> name{};
        // Set anew in each round, because the call replaces the buffer size with the length of the
        // name it found, and a short name would leave too little room for the next.
        DWORD length = 512;
        if (RegEnumKeyExW(HKEY_CLASSES_ROOT, index, name.data(), &length, nullptr, nullptr, nullptr,
                          nullptr) != ERROR_SUCCESS)
            break;
        // A name of one character, such as "*" or a lone dot, is passed over and does not end the
        // run.
        if (length <= 1) continue;
        // The first longer name without a dot ends the run, so an extension key enumerated after
        // it is not part of the list. The walk test compares positions, so this rule and that of
        // the catalogue must agree.
        if (name[0] != L'.') break;
        names.push_back(toUtf8(stringFromWChar(name.data(), -1)));
    }
    return names;
}

// Works on its own copy, so the caller's path stays as the shell gave it.
std::string forwardSlashes(std::string text) {
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

/// The tests' own registrations: a document type with a program and a quoted default icon, a type
/// with a name only, each under a made-up extension.
class FileTypesManager : public ::testing::Test {
protected:
    // The spaces and the "#" have to be escaped in a URI, so a path passed on without escaping or
    // unescaping makes the comparisons fail.
    static constexpr const wchar_t* program = L"zel ft app #1.exe";

    // The members are initialised in the order of their declaration, so app_ has its path before
    // the registrations below quote it.
    FileTypesManager()
        : app_(program, ""),
          documentKey_(L".zelftdoc"),
          documentClass_(L"zelft.Document"),
          plainKey_(L".zelftplain"),
          plainClass_(L"zelft.Plain") {
        // A real program with an icon of its own: a copy of one of the system's.
        CopyFileW(systemFile(L"notepad.exe").c_str(), app_.path().c_str(), FALSE);
        // A null value name sets the default value of the key. The extension key names the class
        // "zelft.Document", and description, icon and command are found under that class.
        documentKey_.set(L"", nullptr, L"zelft.Document");
        documentKey_.set(L"", L"PerceivedType", L"image");
        documentClass_.set(L"", nullptr, L"Zel Test Document");
        documentClass_.set(L"DefaultIcon", nullptr, L"\"" + app_.path() + L"\",0");
        // The path is quoted because it contains spaces; without the quotes the command could be
        // split at the first one.
        documentClass_.set(L"shell\\open\\command", nullptr, L"\"" + app_.path() + L"\" \"%1\"");
        plainKey_.set(L"", nullptr, L"zelft.Plain");
        plainClass_.set(L"", nullptr, L"Zel Plain Type");
    }

    // Runs after the constructor has made the registrations, so a missing key here means they did
    // not arrive.
    void SetUp() override {
        // The registrations are made where HKEY_CLASSES_ROOT shows them; a registry that takes them
        // nowhere leaves these tests nothing to ask about.
        if (!inClassesRoot(L".zelftdoc"))
            GTEST_SKIP() << "HKEY_CLASSES_ROOT takes no registration of the tests here";
    }

    /// The "file" URI text of the test program.
    std::string appURIText() const { return textOf(app_.uri()); }

    // GoogleTest builds a new fixture for each test, so each starts with a manager that has no
    // records from another test.
    const P<CFileTypesManager> manager_ = newObject<CFileTypesManager>();
    test::TestFile app_;

private:
    // Held as members so that the registrations last as long as the fixture.
    test::ClassesKey documentKey_;
    test::ClassesKey documentClass_;
    test::ClassesKey plainKey_;
    test::ClassesKey plainClass_;
};

TEST_F(FileTypesManager, DescribesARegisteredExtension) {
    // The mixed case is deliberate: the lookup must ignore it, and the record must still show the
    // extension as it was first asked for.
    const P<IFileType> type = manager_->getFileTypeForExtension(".ZelFtDoc");
    ASSERT_TRUE(type);
    EXPECT_EQ(toUtf8(type->getDescription()), "Zel Test Document");
    EXPECT_EQ(extensionsOf(*type), std::vector<std::string>{".ZelFtDoc"});
    EXPECT_EQ(textOf(type->getProgramURI()), appURIText());
    EXPECT_FALSE(type->getProgramName()->isEmpty());
    // The quotes of the default icon go; comma and index stay in the path.
    const std::string icon = textOf(type->getIconURI());
    // The expected path is the raw, still escaped one, since the icon URI carries the escapes too.
    // The ",0" behind it is the icon index from the registration.
    EXPECT_EQ(icon, "winresicon:" + toUtf8(app_.uri()->getRawPath()) + ",0");
    // And the factory loads icon 0 of the program from it.
    const P<IIcon> loaded = IIconFactory::get()->createIcon(type->getIconURI().get(), 32, 32);
    EXPECT_TRUE(loaded) << icon;

    // The same record for any letter case, with the text of the first request.
    EXPECT_EQ(manager_->getFileTypeForExtension(".zelftdoc"), type);
    EXPECT_EQ(manager_->getFileType(newObject<CURI>(utf8("file:///C:/x/a%20b.ZELFTDOC")).get()), type);
}

// The class "zelft.Plain" has no DefaultIcon, so the manager has to fall back. Which fallback
// applies depends on the machine, so the test asks the shell the same question and then expects
// the matching branch.
TEST_F(FileTypesManager, GivesATypeWithoutIconAnIconOfItsOwnOrTheDocumentIcon) {
    const P<IFileType> type = manager_->getFileTypeForExtension(".zelftplain");
    ASSERT_TRUE(type);
    EXPECT_EQ(extensionsOf(*type), std::vector<std::string>{".zelftplain"});
    const std::string icon = textOf(type->getIconURI());
    const std::string document =
        "winresicon:" + toUtf8(IIconFactory::get()->getStandardIconURI(1)->getPath());
    // The shell's own icon when it has one above 0, with its own name; else the standard icon 1.
    SHFILEINFOW info{};
    // With SHGFI_USEFILEATTRIBUTES the shell goes by the name and the attributes given and does
    // not look for the file, so the pattern need not exist. An index of 0 counts as no icon.
    const bool shellIcon =
        SHGetFileInfoW(L"*.zelftplain", FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                       SHGFI_USEFILEATTRIBUTES | SHGFI_TYPENAME | SHGFI_SYSICONINDEX | SHGFI_SMALLICON) &&
        info.iIcon > 0;
    if (shellIcon) {
        EXPECT_EQ(icon, "winsysicon:" + std::to_string(info.iIcon));
        EXPECT_EQ(toUtf8(type->getDescription()), toUtf8(stringFromWChar(info.szTypeName, -1)));
    } else {
        EXPECT_EQ(icon, document);
        EXPECT_EQ(toUtf8(type->getDescription()), "Zel Plain Type");
    }
}

TEST_F(FileTypesManager, AnUnknownExtensionIsAskedForAgain) {
    // This first request has to come before the keys are made. If the manager remembered the
    // failure, the second request would still give null.
    EXPECT_FALSE(manager_->getFileTypeForExtension(".zelftlater"));
    const test::ClassesKey later(L".zelftlater");
    const test::ClassesKey laterClass(L"zelft.Later");
    later.set(L"", nullptr, L"zelft.Later");
    laterClass.set(L"", nullptr, L"Zel Later Type");
    const P<IFileType> type = manager_->getFileTypeForExtension(".zelftlater");
    ASSERT_TRUE(type);
    EXPECT_EQ(toUtf8(type->getDescription()), "Zel Later Type");
}

TEST(FileTypesManagerOfTheSystem, GivesFoldersProgramsAndShortcutsRecordsOfTheirOwn) {
    const P<CFileTypesManager> manager_ = newObject<CFileTypesManager>();
    const test::TestFile app_(L"zel ft program.exe", "");
    // The slash at the end marks the URI as a folder. The attribute passed to the shell below says
    // the same for the expected name.
    const P<IFileType> folder =
        manager_->getFileType(newObject<CURI>(utf8("file:///C:/tests/filetypes/")).get());
    ASSERT_TRUE(folder);
    SHFILEINFOW info{};
    SHGetFileInfoW(L"C:\\tests\\filetypes\\", FILE_ATTRIBUTE_DIRECTORY, &info, sizeof(info),
                   SHGFI_USEFILEATTRIBUTES | SHGFI_TYPENAME | SHGFI_SYSICONINDEX | SHGFI_SMALLICON);
    EXPECT_EQ(toUtf8(folder->getDescription()), toUtf8(stringFromWChar(info.szTypeName, -1)));
    EXPECT_FALSE(folder->getDescription()->isEmpty());
    EXPECT_TRUE(extensionsOf(*folder).empty());

    // Shortcuts are told apart by path and not by extension, so two of them give two records.
    // "%20%23" is a space and a "#" in the path.
    const P<IURI> first = newObject<CURI>(utf8("file:///C:/tests/filetypes/a%20%23.lnk"));
    const P<IURI> second = newObject<CURI>(utf8("file:///C:/tests/filetypes/b.LNK"));
    const P<IFileType> a = manager_->getFileType(first.get());
    const P<IFileType> b = manager_->getFileType(second.get());
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_NE(a, b);
    // The extension is given in small letters although the URI has ".LNK", unlike in a lookup by
    // extension, which keeps the text of the request.
    EXPECT_EQ(extensionsOf(*b), std::vector<std::string>{".lnk"});
    // The same path in another letter case finds the first record again.
    EXPECT_EQ(manager_->getFileType(newObject<CURI>(utf8("file:///C:/TESTS/filetypes/A%20%23.lnk")).get()),
              a);

    const P<IFileType> app = manager_->getFileType(app_.uri().get());
    ASSERT_TRUE(app);
    // A program file has a record of its own, separate from the general one for ".exe".
    EXPECT_NE(app, manager_->getFileTypeForExtension(".exe"));
    // Other schemes have no path to ask about.
    EXPECT_FALSE(manager_->getFileType(newObject<CURI>(utf8("registry:/HKCU/Software/x.exe")).get()));
}

/// Records every type it sees and stops at the one it is told.
class Recorder final : public CObject, public virtual IFileTypeVisitor {
public:
    // With the default 0 it does not stop, because the count compared is at least 1 after the
    // first record.
    explicit Recorder(std::size_t stopAt = 0) : stopAt_(stopAt) {}
    bool visitFileType(IFileType* type, void* userData) override {
        // The walk must hand the caller's pointer through unchanged; the tests pass the address of
        // this very list.
        EXPECT_EQ(userData, &seen);
        // Takes a reference, so the records stay alive and their addresses can be compared between
        // walks.
        seen.emplace_back(type);
        // The record at which it stops is already in the list, so stopAt_ is also the final count.
        return seen.size() != stopAt_;
    }
    std::vector<P<IFileType>> seen;

private:
    std::size_t stopAt_;
};

bool isGroup(IFileType& type) {
    return queryInterface<IWin32FileType>(&type)->isPerceivedTypeGroup();
}

TEST(FileTypesManagerOfTheSystem, WalksTheExtensionsThenThePerceivedTypeGroups) {
    const P<CFileTypesManager> manager_ = newObject<CFileTypesManager>();
    const std::vector<std::string> registered = registeredExtensions();
    // More than three are needed so that the stop at 3 falls among the extensions and leaves some
    // unread.
    ASSERT_GT(registered.size(), 3u);
    const P<Recorder> stopped = newObject<Recorder>(3);
    EXPECT_FALSE(manager_->getPerceivedTypes(stopped.get(), &stopped->seen));
    ASSERT_EQ(stopped->seen.size(), 3u);

    // A stopped build starts again from the beginning.
    const P<Recorder> all = newObject<Recorder>();
    EXPECT_TRUE(manager_->getPerceivedTypes(all.get(), &all->seen));
    // Guards the indexing below, which expects record i to belong to registered[i].
    ASSERT_GE(all->seen.size(), registered.size());
    // The first recorder still holds its records, so a new record cannot have got an old address;
    // different pointers prove a new build.
    EXPECT_NE(all->seen[0], stopped->seen[0]);
    std::map<std::int32_t, std::vector<std::string>> members;
    for (std::size_t i = 0; i < registered.size(); ++i) {
        IFileType& type = *all->seen[i];
        EXPECT_FALSE(isGroup(type));
        EXPECT_EQ(extensionsOf(type), std::vector<std::string>{registered[i]});
        if (i < 3) {
            EXPECT_EQ(extensionsOf(*stopped->seen[i]), extensionsOf(type));
        }
        // The members of each group, as the shell tells the perceived types.
        PERCEIVED perceived = PERCEIVED_TYPE_UNKNOWN;
        PERCEIVEDFLAG flags = 0;
        const std::wstring wide(registered[i].begin(), registered[i].end());
        if (AssocGetPerceivedType(wide.c_str(), &perceived, &flags, nullptr) == S_OK) {
            EXPECT_EQ(queryInterface<IWin32FileType>(&type)->getPerceivedType(), perceived);
            // Filled in the order of the registry, which is the order in which a group must list
            // its extensions.
            members[perceived].push_back(registered[i]);
        }
    }

    // Then a group for each of the six perceived types that has members, in their order.
    std::vector<std::int32_t> expectedGroups;
    // The order is that of the groups in the catalogue, not of the numbers; a type without members
    // is left out. If just 2 and 1 had members after 200 extensions, record 200 would be the group
    // of 2 and record 201 that of 1.
    for (const std::int32_t perceived : {2, 3, 4, 1, 5, 7})
        if (!members[perceived].empty()) expectedGroups.push_back(perceived);
    ASSERT_EQ(all->seen.size(), registered.size() + expectedGroups.size());
    for (std::size_t i = 0; i < expectedGroups.size(); ++i) {
        IFileType& group = *all->seen[registered.size() + i];
        EXPECT_TRUE(isGroup(group));
        EXPECT_EQ(queryInterface<IWin32FileType>(&group)->getPerceivedType(), expectedGroups[i]);
        EXPECT_EQ(toUtf8(group.getDescription()),
                  toUtf8(CFileTypesManager::getPerceivedTypeName(expectedGroups[i])));
        EXPECT_EQ(extensionsOf(group), members[expectedGroups[i]]);
    }

    // Built once, the catalogue is offered again as it stands: the very same records.
    const P<Recorder> again = newObject<Recorder>();
    EXPECT_TRUE(manager_->getPerceivedTypes(again.get(), &again->seen));
    EXPECT_EQ(again->seen, all->seen);
    // Without a visitor nothing can stop the walk, so the result is true.
    EXPECT_TRUE(manager_->getPerceivedTypes(nullptr, nullptr));
    // A stop also gives false when the catalogue is already built and only being offered again.
    const P<Recorder> third = newObject<Recorder>(2);
    EXPECT_FALSE(manager_->getPerceivedTypes(third.get(), &third->seen));
    EXPECT_EQ(third->seen.size(), 2u);
}

// The registrations differ between machines, so nothing about them is written down here. For each
// extension the shell is asked first, and its answers decide which branch the record has to match.
TEST(FileTypesManagerOfTheSystem, DescribesTheSystemsOwnRegistrations) {
    const P<CFileTypesManager> manager = newObject<CFileTypesManager>();
    const std::string documentIcon =
        "winresicon:" + toUtf8(IIconFactory::get()->getStandardIconURI(1)->getPath());
    int described = 0;
    for (const wchar_t* extension : {L".chm", L".ini", L".msi", L".inf", L".url"}) {
        const std::string name = toUtf8(stringFromWChar(extension, -1));
        const std::string description =
            association(ASSOCF_INIT_DEFAULTTOSTAR, ASSOCSTR_FRIENDLYDOCNAME, extension);
        const P<IFileType> type = manager->getFileTypeForExtension(stringFromWChar(extension, -1));
        if (description == "(none)") {
            // No document name from the shell means no record at all, whatever else is registered.
            EXPECT_FALSE(type) << name;
            continue;
        }
        ASSERT_TRUE(type) << name;
        ++described;
        EXPECT_EQ(extensionsOf(*type), std::vector<std::string>{name});
        const std::string program = association(ASSOCF_NONE, ASSOCSTR_EXECUTABLE, extension);
        EXPECT_EQ(textOf(type->getProgramURI()),
                  program == "(none)" ? "(null)" : "file:///" + forwardSlashes(program))
            << name;
        const std::string programName = association(ASSOCF_NONE, ASSOCSTR_FRIENDLYAPPNAME, extension);
        if (programName == "(none)") {
            EXPECT_TRUE(type->getProgramName()->isNull()) << name;
        } else {
            EXPECT_EQ(toUtf8(type->getProgramName()), programName) << name;
        }

        const std::string icon = textOf(type->getIconURI());
        const std::string defaultIcon = association(ASSOCF_INIT_DEFAULTTOSTAR | ASSOCF_INIT_IGNOREUNKNOWN,
                                                    ASSOCSTR_DEFAULTICON, extension);
        SHFILEINFOW info{};
        const std::wstring star = L"*" + std::wstring(extension);
        const bool shellIcon =
            SHGetFileInfoW(star.c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                           SHGFI_USEFILEATTRIBUTES | SHGFI_TYPENAME | SHGFI_SYSICONINDEX | SHGFI_SMALLICON) &&
            info.iIcon > 0;
        // The order of the branches is the order of precedence: a registered default icon, then
        // the shell's icon if its index is above 0, then the standard document icon.
        if (defaultIcon != "(none)") {
            const std::string path = forwardSlashes(defaultIcon);
            // A path with a drive letter gets a slash in front, so C:\a.dll,1 becomes
            // winresicon:/C:/a.dll,1, while a bare a.dll,1 stays as it is. The size is tested
            // first so that path[1] exists.
            EXPECT_EQ(icon, "winresicon:" + (path.size() > 1 && path[1] == ':' ? "/" + path : path)) << name;
            EXPECT_EQ(toUtf8(type->getDescription()), description) << name;
        } else if (shellIcon) {
            EXPECT_EQ(icon, "winsysicon:" + std::to_string(info.iIcon)) << name;
        } else {
            EXPECT_EQ(icon, documentIcon) << name;
            EXPECT_EQ(toUtf8(type->getDescription()), description) << name;
        }
        // Any letter case gives the record made first.
        std::wstring upper = extension;
        for (wchar_t& c : upper) c = static_cast<wchar_t>(towupper(c));
        EXPECT_EQ(manager->getFileTypeForExtension(stringFromWChar(upper.c_str(), -1)), type) << name;
    }
    // Without this the test would pass on a machine where the shell names none of the five and
    // nothing was compared.
    EXPECT_GT(described, 0);

    // Programs get the program icon whatever their registration, when the shell names them at all.
    const P<IFileType> programs = manager->getFileTypeForExtension(".exe");
    if (association(ASSOCF_INIT_DEFAULTTOSTAR, ASSOCSTR_FRIENDLYDOCNAME, L".exe") == "(none)") {
        EXPECT_FALSE(programs);
    } else {
        ASSERT_TRUE(programs);
        EXPECT_EQ(textOf(programs->getIconURI()),
                  "winresicon:" + toUtf8(IIconFactory::get()->getStandardIconURI(2)->getPath()));
    }
    EXPECT_FALSE(manager->getFileTypeForExtension(".zelftnothing"));
}

// The numbers have a gap at 6. That value, like 0 and -1, gives a null text and not an empty one.
TEST(FileTypesManagerNames, NamesThePerceivedTypes) {
    const struct {
        std::int32_t value;
        const char* name;
    } cases[] = {
        {1, "Text Files"},       {2, "Image Files"},  {3, "Audio Files"}, {4, "Video Files"},
        {5, "Compressed Files"}, {7, "System Files"}, {6, nullptr},       {0, nullptr},
        {-1, nullptr},
    };
    for (const auto& [value, name] : cases) {
        const String text = CFileTypesManager::getPerceivedTypeName(value);
        if (name) {
            EXPECT_EQ(toUtf8(text), name) << value;
        } else {
            EXPECT_TRUE(text->isNull()) << value;
        }
    }
}

TEST(FileTypesManagerNames, BothServicesAreSingletonsOfTheirClasses) {
    EXPECT_EQ(IFileTypesManager::get(), IFileTypesManager::get());
    // The service is reached through its interface; the query shows that the instance behind it is
    // the class tested here.
    EXPECT_TRUE(queryInterface<CFileTypesManager>(IFileTypesManager::get().get()));
    EXPECT_EQ(IIconFactory::get(), IIconFactory::get());
}

}  // namespace
}  // namespace vora::win32
