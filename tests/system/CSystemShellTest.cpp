/*
 * Runs the system service's shell calls on item lists that are either laid out by hand, byte by
 * byte, or parsed by the shell from files in a temporary folder, and compares the results as
 * bytes, as paths or through the shell's own interfaces. The fixture starts COM and fetches the
 * service before each test, and ends COM after it. Ownership runs through all of it: lists made by
 * the service go back through freeShellMemory, lists parsed here belong to OwnedList, and
 * interface pointers returned as void* are taken over by adopt. One test also watches the COM
 * allocator to show that lists made along the way are freed.
 */
#include <windows.h>

#include <objbase.h>
#include <objidl.h>
#include <shlguid.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <wrl/client.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/tempFolder.h"
#include "support/textSupport.h"
#include "vora/core/queryInterface.h"
#include "vora/system/ISystem.h"
#include "vora/text/IString.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/uri/IURI.h"
#include "vora/win32/system/IWin32System.h"

namespace vora::win32 {
namespace {

using Microsoft::WRL::ComPtr;
using test::TempFolder;
using test::toUtf8;
using test::wideOf;
using Bytes = std::vector<std::uint8_t>;

/// The bytes of a list with these items' data and its terminator.
Bytes listBytes(const std::vector<Bytes>& items) {
    Bytes bytes;
    for (const Bytes& data : items) {
        // An item's size counts its own two bytes and is stored low byte first. The data 1F 50 01
        // therefore becomes 05 00 1F 50 01, and with the terminator 00 00 the list is 7 bytes
        // long.
        const auto size = static_cast<std::uint16_t>(data.size() + 2);
        bytes.push_back(static_cast<std::uint8_t>(size & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(size >> 8));
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

// Only a view: the list is the vector's own memory, so the vector must outlive it and the pointer
// must not go to freeShellMemory.
const ITEMIDLIST* asList(const Bytes& bytes) {
    return reinterpret_cast<const ITEMIDLIST*>(bytes.data());
}

/// A list's bytes up to and with its terminator, read without the code under test.
Bytes bytesOf(const ITEMIDLIST* list) {
    // Walks from size to size until a size of zero. For one item of 5 bytes the length goes from 0
    // to 5, and 7 bytes are returned with the terminator. The list must be well formed, as nothing
    // else stops the walk.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(list);
    std::size_t length = 0;
    while ((bytes[length] | bytes[length + 1]) != 0) length += bytes[length] | bytes[length + 1] << 8;
    return Bytes(bytes, bytes + length + 2);
}

struct TaskFree {
    // Lists from the shell's parser come from the COM task allocator and have to go back to it;
    // delete would use another heap.
    void operator()(ITEMIDLIST* list) const { CoTaskMemFree(list); }
};
using OwnedList = std::unique_ptr<ITEMIDLIST, TaskFree>;

/// The shell's list for a path; null when it cannot parse it.
OwnedList parse(const std::wstring& path) {
    PIDLIST_ABSOLUTE list = nullptr;
    if (FAILED(SHParseDisplayName(path.c_str(), nullptr, &list, 0, nullptr))) return nullptr;
    return OwnedList(list);
}

std::wstring pathOfList(const ITEMIDLIST* list) {
    wchar_t path[MAX_PATH] = {};
    // Items without a path in the file system, or with one too long for MAX_PATH, give an empty
    // text, which then fails a comparison with a real path.
    return SHGetPathFromIDListW(list, path) ? path : L"";
}

/// The bytes that the shell's allocator gave the block.
std::size_t blockSize(void* block) {
    ComPtr<IMalloc> allocator;
    EXPECT_EQ(SHGetMalloc(allocator.GetAddressOf()), S_OK);
    // Asks the allocator itself, so a block's size can be checked without trusting the code that
    // requested it.
    return allocator->GetSize(block);
}

// Takes over the reference the caller was given. Constructing a ComPtr from the pointer would add
// a second one that nobody releases. The object must really be a pointer to Interface, since the
// cast from void* checks nothing; null gives an empty owner.
template <class Interface>
ComPtr<Interface> adopt(void* object) {
    ComPtr<Interface> owner;
    *owner.GetAddressOf() = static_cast<Interface*>(object);
    return owner;
}

/// Watches the COM task allocator, which the shell's allocator is, and keeps the requested size of
/// every block still alive that was allocated while it watched.
class AllocationSpy final : public IMallocSpy {
public:
    // Keyed by the block's address. Freeing a block from before the watch finds no entry and
    // changes nothing.
    std::map<void*, SIZE_T> alive;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IMallocSpy)) {
            *object = static_cast<IMallocSpy*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // The spy lives on the test's stack, so the counts are fixed and Release never destroys it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // The size is known only before the allocation and the address only after it, so requested_
    // carries it from one call to the other. COM lets no other allocation come between the two,
    // which makes one field enough.
    SIZE_T STDMETHODCALLTYPE PreAlloc(SIZE_T request) override { return requested_ = request; }
    void* STDMETHODCALLTYPE PostAlloc(void* actual) override {
        // A failed allocation has no block and is not entered.
        if (actual) alive[actual] = requested_;
        return actual;
    }
    void* STDMETHODCALLTYPE PreFree(void* request, BOOL) override {
        alive.erase(request);
        return request;
    }
    void STDMETHODCALLTYPE PostFree(BOOL) override {}
    // A resized block may move, so the old address is struck out here, and PostRealloc enters the
    // new one with the new size through PostAlloc.
    SIZE_T STDMETHODCALLTYPE PreRealloc(void* request, SIZE_T size, void** actual, BOOL) override {
        alive.erase(request);
        *actual = request;
        return requested_ = size;
    }
    void* STDMETHODCALLTYPE PostRealloc(void* actual, BOOL) override { return PostAlloc(actual); }
    void* STDMETHODCALLTYPE PreGetSize(void* request, BOOL) override { return request; }
    SIZE_T STDMETHODCALLTYPE PostGetSize(SIZE_T actual, BOOL) override { return actual; }
    void* STDMETHODCALLTYPE PreDidAlloc(void* request, BOOL) override { return request; }
    int STDMETHODCALLTYPE PostDidAlloc(void*, BOOL, int actual) override { return actual; }
    void STDMETHODCALLTYPE PreHeapMinimize() override {}
    void STDMETHODCALLTYPE PostHeapMinimize() override {}

    /// The blocks of this size still alive.
    int aliveOfSize(SIZE_T size) const {
        int count = 0;
        // Blocks are told apart by the requested size alone, so a caller has to look for sizes
        // that other code is unlikely to ask for.
        for (const auto& [block, requested] : alive) count += requested == size ? 1 : 0;
        return count;
    }

private:
    SIZE_T requested_ = 0;
};

class SystemShell : public ::testing::Test {
protected:
    void SetUp() override {
        // S_FALSE, for a thread whose COM is already running, passes too; it counts as an
        // initialisation and needs its CoUninitialize just like S_OK.
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        // Kept as a plain pointer: the fixture does not own the service and never releases it.
        system = queryInterface<IWin32System>(ISystem::get().get());
        ASSERT_NE(system, nullptr);
    }
    // Runs after the test body has ended, so the ComPtr locals of a test have released their
    // objects while COM was still up.
    void TearDown() override { CoUninitialize(); }

    /// A shell link file at path to target, made through the shell's own link object.
    static void makeLink(const std::wstring& path, const std::wstring& target) {
        ComPtr<IShellLinkW> link;
        ASSERT_EQ(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&link)),
                  S_OK);
        ASSERT_EQ(link->SetPath(target.c_str()), S_OK);
        // The link object is filled through one interface and written through another; As asks the
        // same object for it, so the target set above is what gets saved.
        ComPtr<IPersistFile> file;
        ASSERT_EQ(link.As(&file), S_OK);
        ASSERT_EQ(file->Save(path.c_str(), TRUE), S_OK);
    }

    IWin32System* system = nullptr;
};

TEST_F(SystemShell, CopiesAndSplitsRawListsIntoNewOnes) {
    const struct {
        const char* what;
        std::vector<Bytes> items;
    } cases[] = {
        {"empty", {}},
        {"one item", {{0x1F, 0x50, 0x01}}},
        {"three items", {{0x1F, 0x50}, {0x0A}, {1, 2, 3, 4, 5}}},
    };
    for (const auto& [what, items] : cases) {
        const Bytes bytes = listBytes(items);
        // The guards matter because end() - 1 is not allowed on an empty vector. Three items give
        // a head of the first two and a tail of {1, 2, 3, 4, 5}; no items give two empty lists.
        const std::vector<Bytes> head(items.begin(), items.empty() ? items.end() : items.end() - 1);
        const std::vector<Bytes> tail(items.empty() ? items.end() : items.end() - 1, items.end());

        ITEMIDLIST* copy = system->copyItemIDList(asList(bytes));
        ASSERT_NE(copy, nullptr) << what;
        EXPECT_NE(static_cast<const void*>(copy), bytes.data()) << what;
        EXPECT_EQ(bytesOf(copy), bytes) << what;
        // For the single item of 3 data bytes the list has 7 bytes and the block 8. The leak test
        // further down relies on this extra byte to recognise the service's copies by size.
        EXPECT_EQ(blockSize(copy), bytes.size() + 1) << what << ": the items, the terminator and a byte";
        system->freeShellMemory(copy);

        ITEMIDLIST* last = nullptr;
        ITEMIDLIST* parent = system->splitItemIDList(asList(bytes), &last);
        ASSERT_NE(parent, nullptr) << what;
        ASSERT_NE(last, nullptr) << what;
        // Both parts are complete lists with a terminator of their own, even when there was
        // nothing to split, so both are non-null and both have to be freed.
        EXPECT_EQ(bytesOf(parent), listBytes(head)) << what;
        EXPECT_EQ(bytesOf(last), listBytes(tail)) << what;
        system->freeShellMemory(parent);
        system->freeShellMemory(last);

        // The last item is optional: with a null in its place only the parent list is made.
        parent = system->splitItemIDList(asList(bytes), nullptr);
        EXPECT_EQ(bytesOf(parent), listBytes(head)) << what;
        system->freeShellMemory(parent);
    }

    // A null list gives nothing, and says so in last too.
    Bytes stale = listBytes({});
    // Starts as a valid, non-null pointer, so the null found afterwards must have been written by
    // the call.
    ITEMIDLIST* last = reinterpret_cast<ITEMIDLIST*>(stale.data());
    EXPECT_EQ(system->splitItemIDList(nullptr, &last), nullptr);
    EXPECT_EQ(last, nullptr);
    EXPECT_EQ(system->copyItemIDList(nullptr), nullptr);

    void* block = system->allocShellMemory(24);
    ASSERT_NE(block, nullptr);
    EXPECT_GE(blockSize(block), 24u);
    system->freeShellMemory(block);
    // Freeing null must be accepted, so that callers can pass on whatever they were given.
    system->freeShellMemory(nullptr);
}

TEST_F(SystemShell, BindsListsToTheirFoldersAndTheEmptyListToTheDesktop) {
    const ComPtr<IShellFolder> desktop = adopt<IShellFolder>(system->getDesktopShellFolder());
    ASSERT_TRUE(desktop);
    const Bytes empty = listBytes({});
    const ComPtr<IShellFolder> bound =
        adopt<IShellFolder>(system->bindToObject(asList(empty), IID_IShellFolder));
    ASSERT_TRUE(bound);
    // COM promises a stable pointer only for IUnknown; two IShellFolder pointers to the same
    // object may differ, so identity is compared through this interface.
    ComPtr<IUnknown> desktopIdentity;
    ComPtr<IUnknown> boundIdentity;
    ASSERT_EQ(desktop.As(&desktopIdentity), S_OK);
    ASSERT_EQ(bound.As(&boundIdentity), S_OK);
    EXPECT_EQ(desktopIdentity.Get(), boundIdentity.Get());

    const TempFolder folder("systemshell");
    const std::wstring name = test::awkwardName + L".txt";
    folder.write(name, "x");
    const OwnedList folderList = parse(folder.path());
    const OwnedList fileList = parse(folder.pathOf(name));
    ASSERT_TRUE(folderList && fileList);

    // The folder bound is the one that holds the file.
    const ComPtr<IShellFolder> held =
        adopt<IShellFolder>(system->bindToObject(folderList.get(), IID_IShellFolder));
    ASSERT_TRUE(held);
    PIDLIST_RELATIVE child = nullptr;
    // Parsing a bare file name succeeds only in the folder that holds the file, which proves that
    // the right folder was bound. The const_cast is needed because the parameter is declared
    // without const.
    EXPECT_EQ(held->ParseDisplayName(nullptr, nullptr, const_cast<wchar_t*>(name.c_str()), nullptr, &child,
                                     nullptr),
              S_OK);
    CoTaskMemFree(child);

    ITEMIDLIST* last = nullptr;
    const ComPtr<IShellFolder> parent =
        adopt<IShellFolder>(system->bindToParent(fileList.get(), IID_IShellFolder, &last));
    ASSERT_TRUE(parent);
    ASSERT_NE(last, nullptr);
    STRRET display{};
    // These two flags together ask for the name relative to the folder but complete with its
    // extension, whatever the user has set for showing extensions.
    ASSERT_EQ(parent->GetDisplayNameOf(last, SHGDN_INFOLDER | SHGDN_FORPARSING, &display), S_OK);
    wchar_t* shown = nullptr;
    // The name may come back in several forms, one of them an offset into the item itself, which
    // is why the item is passed along. The text is a new block that has to be freed.
    ASSERT_EQ(StrRetToStrW(&display, last, &shown), S_OK);
    EXPECT_EQ(std::wstring(shown), name);
    CoTaskMemFree(shown);
    system->freeShellMemory(last);

    // A folder that does not offer the interface gives nothing, the last item included.
    last = nullptr;
    EXPECT_EQ(system->bindToParent(fileList.get(), IID_IShellLinkW, &last), nullptr);
    EXPECT_EQ(last, nullptr);
    EXPECT_EQ(system->bindToObject(nullptr, IID_IShellFolder), nullptr);
}

TEST_F(SystemShell, ResolvesALinkAndCopiesWhatIsNone) {
    const TempFolder folder("systemshell");
    const std::wstring target = folder.write(L"target #1.txt", "t");
    const std::wstring linkPath = folder.pathOf(L"to target.lnk");
    makeLink(linkPath, target);
    const OwnedList link = parse(linkPath);
    const OwnedList plain = parse(target);
    ASSERT_TRUE(link && plain);

    // For a real link the copy flag must make no difference: both rounds give a new list for the
    // target.
    for (const bool copy : {false, true}) {
        ITEMIDLIST* resolved = system->resolveShellLink(link.get(), copy);
        ASSERT_NE(resolved, nullptr) << copy;
        EXPECT_EQ(pathOfList(resolved), target) << copy;
        system->freeShellMemory(resolved);
    }
    // For an item that is no link the flag decides: false gives null, true gives a copy in a block
    // of its own, which the caller frees.
    EXPECT_EQ(system->resolveShellLink(plain.get(), false), nullptr);
    ITEMIDLIST* copy = system->resolveShellLink(plain.get(), true);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, plain.get());
    EXPECT_EQ(bytesOf(copy), bytesOf(plain.get()));
    system->freeShellMemory(copy);

    EXPECT_EQ(wideOf(system->getPathFromItemIDList(link.get(), true)), target);
    // Without resolving, the link is an ordinary file and gives the path of the .lnk itself.
    EXPECT_EQ(wideOf(system->getPathFromItemIDList(link.get(), false)), linkPath);
    EXPECT_EQ(wideOf(system->getPathFromItemIDList(plain.get(), true)), target);
}

TEST_F(SystemShell, GivesFoldersPathsWithASeparatorAndVirtualFoldersNone) {
    const TempFolder folder("systemshell");
    // The folder and the file in it share the same awkward name, so a path or URI that confused
    // the two levels, or escaped one of them badly, would not match.
    const std::wstring sub = folder.makeFolder(test::awkwardName);
    const std::wstring file = folder.write(test::awkwardName + L"\\" + test::awkwardName + L".txt", "f");
    const OwnedList subList = parse(sub);
    const OwnedList fileList = parse(file);
    ASSERT_TRUE(subList && fileList);

    for (const bool resolve : {false, true}) {
        // The trailing separator is what marks a folder, and it must not depend on whether links
        // are resolved. The URI made from the path below needs it to be a directory.
        EXPECT_EQ(wideOf(system->getPathFromItemIDList(subList.get(), resolve)), sub + L"\\") << resolve;
        EXPECT_EQ(wideOf(system->getPathFromItemIDList(fileList.get(), resolve)), file) << resolve;
    }
    const P<IURI> subURI = system->getURIFromItemIDList(subList.get(), false);
    ASSERT_TRUE(subURI);
    EXPECT_TRUE(subURI->equals(test::fileURI(sub + L"\\").get())) << toUtf8(subURI->toString());
    EXPECT_TRUE(subURI->isDirectory());
    const P<IURI> fileURI = system->getURIFromItemIDList(fileList.get(), false);
    ASSERT_TRUE(fileURI);
    EXPECT_EQ(wideOf(fileURI->getName()), test::awkwardName + L".txt");

    PIDLIST_ABSOLUTE computer = nullptr;
    ASSERT_EQ(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer), S_OK);
    // Takes ownership of the list; the plain pointer stays valid for the calls below because the
    // owner lives until the end of the test.
    const OwnedList computerList(computer);
    // The folder of the drives exists only in the shell. Its path is a null string and not an
    // empty one, and its URI is a null pointer.
    EXPECT_TRUE(system->getPathFromItemIDList(computer, false)->isNull());
    EXPECT_FALSE(system->getURIFromItemIDList(computer, true));
}

TEST_F(SystemShell, FreesTheListsItMakesOnTheWay) {
    const TempFolder folder("systemshell");
    const std::wstring file = folder.write(L"watched.txt", "w");
    const OwnedList fileList = parse(file);
    ASSERT_TRUE(fileList);
    // The last item copied for the shell, and the copy that resolving a plain item gives, have
    // sizes of their own: their items' bytes and three more.
    const Bytes all = bytesOf(fileList.get());
    std::size_t lastItem = 0;
    // Goes through the items until a size of zero; lastItem then holds the size of the final one,
    // its two size bytes included.
    for (std::size_t at = 0; all[at] | all[at + 1];) {
        lastItem = all[at] | all[at + 1] << 8;
        at += lastItem;
    }
    // A last item of 20 bytes makes a block of 23: the item, 2 for the terminator and the extra
    // byte. For the whole list the old terminator is taken off first, so 100 bytes give 98 + 3 =
    // 101.
    const SIZE_T lastItemBlock = lastItem + 3;
    const SIZE_T wholeCopyBlock = all.size() - 2 + 3;

    // Once without watching: the shell's own caches fill up first.
    adopt<IUnknown>(system->getUIObjectOf(fileList.get(), IID_IContextMenu, nullptr));
    system->getPathFromItemIDList(fileList.get(), true);

    AllocationSpy spy;
    ASSERT_EQ(CoRegisterMallocSpy(&spy), S_OK);
    // Several rounds, so that a list lost at each call would leave several blocks of its size
    // behind.
    for (int round = 0; round < 3; ++round) {
        adopt<IUnknown>(system->getUIObjectOf(fileList.get(), IID_IContextMenu, nullptr));
        EXPECT_EQ(wideOf(system->getPathFromItemIDList(fileList.get(), true)), file);
    }
    // Both counts are taken while the spy is still registered; afterwards it would no longer learn
    // of blocks being freed.
    const int lastItemsLeft = spy.aliveOfSize(lastItemBlock);
    const int copiesLeft = spy.aliveOfSize(wholeCopyBlock);
    CoRevokeMallocSpy();
    EXPECT_EQ(lastItemsLeft, 0);
    EXPECT_EQ(copiesLeft, 0);
}

TEST_F(SystemShell, TheRecycleBinTestIsFalseForOrdinaryItemsAndWhatTheShellCannotParse) {
    const TempFolder folder("systemshell");
    const std::wstring file = folder.write(L"plain.txt", "p");
    const String none(nullStringTag);
    // The last two rows have no item the shell could parse, one because its folders are missing,
    // the other because its scheme names no file. The answer must then be a plain false and not an
    // error.
    const struct {
        const char* what;
        P<IURI> uri;
    } cases[] = {
        {"a file", test::fileURI(file)},
        {"a folder", folder.uri()},
        {"the drive", newObject<CURI>(String("file:///C:/"))},
        {"a missing folder", folder.uriOf(L"missing\\more\\x.txt")},
        {"another scheme", newObject<CURI>(String("registry:/HKCU/Software"))},
    };
    for (const auto& [what, uri] : cases) EXPECT_FALSE(system->isRecycleBinItem(uri.get())) << what;
}

TEST_F(SystemShell, KnowsTheRecycleBinByItsClass) {
    // The bin's parsing name, which the paths service gives as the path of this URI.
    const P<IURI> bin = newObject<CURI>(String("file:///::{645FF040-5081-101B-9F08-00AA002F954E}"));
    const OwnedList list = parse(L"::{645FF040-5081-101B-9F08-00AA002F954E}");
    ASSERT_TRUE(list);
    ComPtr<IShellFolder> parent;
    PCUITEMID_CHILD item = nullptr;
    // The item points into list and is not a copy, so it is not freed here and list has to stay
    // alive while it is used.
    ASSERT_EQ(SHBindToParent(list.get(), IID_PPV_ARGS(&parent), &item), S_OK);
    SHDESCRIPTIONID description{};
    // Asks the shell directly for the bin's class first. Where the shell does not give it, the
    // service could not recognise the bin by it either, so the test is skipped and not failed.
    if (FAILED(SHGetDataFromIDListW(parent.Get(), item, SHGDFIL_DESCRIPTIONID, &description,
                                    sizeof description)))
        GTEST_SKIP() << "this shell gives no class for its items";
    EXPECT_TRUE(system->isRecycleBinItem(bin.get()));
}

}  // namespace
}  // namespace vora::win32
