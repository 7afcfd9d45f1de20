/*
 * Pins down how the file system manager shares work among its registered file systems and what it
 * does itself when they cannot. The tests run against in-memory file systems that record the calls
 * they receive: TwoFileSystems, whose members write to one list, shows the order of asking, and
 * OneFileSystem, which also registers streams, serves most tests of copying and moving. Many
 * failure tests take a text picture of the whole tree before the operation and compare it
 * afterwards, so that leftovers and losses show alike. Volume events are checked through
 * CRecordingListener, which notes each one and can call back into the manager.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "files/scriptedListener.h"
#include "support/memoryFileSystem.h"
#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/files/CFileSystemManager.h"
#include "vora/files/IFileInformation.h"
#include "vora/files/IFileObjectCursor.h"
#include "vora/files/IFileSystemVolume.h"
#include "vora/text/IString.h"
#include "vora/uri/CURI.h"
#include "vora/values/IFileTimes.h"

namespace vora {
namespace {

using test::CMemoryFileSystem;
using test::CScriptedListener;
using test::StreamFactoryRegistration;
using test::toUtf8;
using Calls = std::vector<std::string>;

P<IURI> uriOf(const char* text) {
    return newObject<CURI>(String(text));
}

std::string messageOf(const CException& error) {
    return toUtf8(error.getDescription());
}

/// The texts of an enumeration of strings.
std::vector<std::string> textsOf(IConstEnum* items) {
    std::vector<std::string> texts;
    while (items->hasMoreElements())
        texts.push_back(toUtf8(dynamic_cast<const IString*>(items->nextElement().get())));
    return texts;
}

/// A manager with two memory file systems of the scheme "mem", A registered before B, which write
/// to one list of calls.
struct TwoFileSystems {
    TwoFileSystems() {
        // B's list is replaced by A's, so the calls of both stand in one list in the order they
        // came. With two lists a test could tell who was asked, but not who was asked first.
        b->calls = a->calls;
        manager->addFileSystem(a.get());
        manager->addFileSystem(b.get());
        a->addFolder("/d");
        b->addFolder("/d");
        // Drops whatever the setup recorded, so each test starts from an empty list. Clearing
        // through a is enough, as b shares the list.
        a->calls->clear();
    }
    const Calls& calls() const { return *a->calls; }

    P<CFileSystemManager> manager = newObject<CFileSystemManager>();
    P<CMemoryFileSystem> a = newObject<CMemoryFileSystem>("A");
    P<CMemoryFileSystem> b = newObject<CMemoryFileSystem>("B");
};

// Each row runs twice on a fresh pair: with a URI of their scheme and with one that neither
// serves. For getVolume the first round must record "B handlesURI mem:/d/" and then "B getVolume
// /d"; A is not asked, as the search ends at the first file system that accepts.
TEST(FileSystemManager, AsksItsFileSystemsInTheOrderOfEachOperationAndFailsAsEachSaysWhenNoneServes) {
    enum class None { throws, answersFalse };
    const struct {
        const char* operation;
        // True when the file system registered last is asked first, so that a later one can take a
        // URI away from an earlier one; false for registration order.
        bool lastFirst;
        // Says what happens when no file system accepts the URI. isShellURI and createFolder
        // answer a bool and yet throw, while the three deletions and handlesURI give false.
        None none;
        /// What the operations that answer a bool answer; false for the others.
        std::function<bool(IFileSystemManager&, IURI*)> call;
    } cases[] = {
        {"getVolume", true, None::throws,
         [](IFileSystemManager& m, IURI* u) {
             m.getVolume(u);
             return false;
         }},
        {"getAvailableSpace", true, None::throws,
         [](IFileSystemManager& m, IURI* u) {
             m.getAvailableSpace(u);
             return false;
         }},
        {"getFolderChain", true, None::throws,
         [](IFileSystemManager& m, IURI* u) {
             m.getFolderChain(u);
             return false;
         }},
        {"createFolderCursor", true, None::throws,
         [](IFileSystemManager& m, IURI* u) {
             m.createFolderCursor(u, String(nullStringTag));
             return false;
         }},
        {"createShellFolderCursor", true, None::throws,
         [](IFileSystemManager& m, IURI* u) {
             m.createShellFolderCursor(u);
             return false;
         }},
        {"getFileObject", true, None::throws,
         [](IFileSystemManager& m, IURI* u) {
             m.getFileObject(u);
             return false;
         }},
        {"isShellURI", false, None::throws, [](IFileSystemManager& m, IURI* u) { return m.isShellURI(u); }},
        {"getFileInformation", false, None::throws,
         [](IFileSystemManager& m, IURI* u) {
             m.getFileInformation(u);
             return false;
         }},
        {"createFolder", false, None::throws,
         [](IFileSystemManager& m, IURI* u) { return m.createFolder(u, false); }},
        {"deleteFile", false, None::answersFalse,
         [](IFileSystemManager& m, IURI* u) { return m.deleteFile(u, false); }},
        {"deleteFolder", false, None::answersFalse,
         [](IFileSystemManager& m, IURI* u) { return m.deleteFolder(u, false); }},
        {"deleteFolderTree", false, None::answersFalse,
         [](IFileSystemManager& m, IURI* u) { return m.deleteFolderTree(u, false); }},
        {"handlesURI", true, None::answersFalse,
         [](IFileSystemManager& m, IURI* u) { return m.handlesURI(u); }},
    };
    for (const auto& c : cases) {
        TwoFileSystems setup;
        const std::string first = c.lastFirst ? "B" : "A";
        const std::string second = c.lastFirst ? "A" : "B";

        c.call(*setup.manager, uriOf("mem:/d/").get());
        Calls expected = {first + " handlesURI mem:/d/"};
        // handlesURI is the question itself, so no second call follows it; the other operations
        // are recorded with the path alone, without scheme or closing slash.
        if (std::string(c.operation) != "handlesURI") expected.push_back(first + " " + c.operation + " /d");
        EXPECT_EQ(setup.calls(), expected) << c.operation;

        setup.a->calls->clear();
        const P<IURI> unserved = uriOf("other:/d/");
        if (c.none == None::throws) {
            try {
                c.call(*setup.manager, unserved.get());
                ADD_FAILURE() << c.operation << " must throw when no file system serves the URI";
            } catch (const CURITypeNotSupportedError& error) {
                // The message has to name the URI. An exception of another type is not caught here
                // and so fails the test.
                EXPECT_NE(messageOf(error).find("other:/d/"), std::string::npos) << c.operation;
            }
        } else {
            EXPECT_FALSE(c.call(*setup.manager, unserved.get())) << c.operation;
        }
        // Both are asked once, in the row's order, and the operation itself reaches neither.
        EXPECT_EQ(setup.calls(), (Calls{first + " handlesURI other:/d/", second + " handlesURI other:/d/"}))
            << c.operation;
    }
}

TEST(FileSystemManager, FindsAVolumeIdentifierFromTheLastFileSystemToTheFirst) {
    TwoFileSystems setup;
    setup.manager->getVolumeByID("A");
    // B is asked first and declines, then A accepts and gets the request.
    EXPECT_EQ(setup.calls(), (Calls{"B handlesVolumeID A", "A handlesVolumeID A", "A getVolumeByID A"}));
    EXPECT_TRUE(setup.manager->handlesVolumeID("B"));

    setup.a->calls->clear();
    EXPECT_FALSE(setup.manager->handlesVolumeID("C"));
    EXPECT_THROW(setup.manager->getVolumeByID("C"), CInvalidVolumeIDError);
    // The first two entries belong to handlesVolumeID and the last two to getVolumeByID, which
    // threw after its search without passing the request to either file system.
    EXPECT_EQ(setup.calls(), (Calls{"B handlesVolumeID C", "A handlesVolumeID C", "B handlesVolumeID C",
                                    "A handlesVolumeID C"}));
}

TEST(FileSystemManager, CollectsVolumesAndSpecialFoldersOfEveryFileSystemInRegistrationOrder) {
    TwoFileSystems setup;
    // Collecting goes from A to B, unlike the search for an identifier, which goes from B to A.
    EXPECT_EQ(textsOf(setup.manager->getVolumes("removable").get()), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(textsOf(setup.manager->getSpecialFolders().get()),
              (std::vector<std::string>{"A special", "B special"}));
    EXPECT_EQ(setup.calls(), (Calls{"A getVolumes removable", "B getVolumes removable", "A getSpecialFolders",
                                    "B getSpecialFolders"}));

    const P<CFileSystemManager> empty = newObject<CFileSystemManager>();
    // With no file system registered the result is an empty enumeration and not null, so a caller
    // can loop over it at once.
    EXPECT_FALSE(empty->getVolumes(String(nullStringTag))->hasMoreElements());
    EXPECT_FALSE(empty->getSpecialFolders()->hasMoreElements());
}

/// Records the volume events it is told, and can call back into the manager while it is told.
class CRecordingListener final : public CObject, public virtual IFileSystemVolumeListener {
public:
    // events is borrowed: the list has to outlive the listener, which the tests ensure by
    // declaring it first.
    CRecordingListener(std::string name, Calls* events) : name_(std::move(name)), events_(events) {}

    void volumeArrived(IFileSystem* source, IURI* root) override { record("arrived", source, root); }
    void volumeRemoved(IFileSystem* source, IURI* root) override { record("removed", source, root); }
    // Exposes the object's reference count, by which a test can tell whether the manager owns a
    // listener or merely points to it.
    int references() const { return count_.load(); }

    IFileSystem* expectedSource = nullptr;
    std::function<void()> inside;

private:
    void record(const char* event, IFileSystem* source, IURI* root) {
        // The event is noted before inside runs, so whatever the callback records comes after it.
        // A wrong source adds a suffix to the text, which makes the comparison of the lists fail.
        events_->push_back(name_ + " " + event + " " + toUtf8(root->toString()) +
                           (source == expectedSource ? "" : " from another source"));
        if (inside) inside();
    }

    std::string name_;
    Calls* events_;
};

TEST(FileSystemManager, ListensToItsFileSystemsOnlyWhileItHasListenersOfItsOwn) {
    TwoFileSystems setup;
    Calls events;
    const P<CRecordingListener> frail = newObject<CRecordingListener>("frail", &events);
    const P<CRecordingListener> owned = newObject<CRecordingListener>("owned", &events);

    // Given as a plain pointer, the listener is not owned, so it has to be removed before it goes
    // away. As the first listener it also makes the manager register with its file systems, B
    // before A.
    setup.manager->addVolumeListener(frail.get());
    EXPECT_EQ(setup.calls(), (Calls{"B addVolumeListener frail", "A addVolumeListener frail"}));
    // Given as a P, the listener is owned: its count becomes 2, one for the test's pointer and one
    // for the manager's.
    setup.manager->addVolumeListener(owned);
    EXPECT_EQ(setup.calls().size(), 2u) << "a second listener registers nothing more";
    EXPECT_EQ(frail->references(), 1);
    EXPECT_EQ(owned->references(), 2);

    // A file system registered while there are listeners is listened to at once; one removed is
    // no longer listened to.
    const P<CMemoryFileSystem> c = newObject<CMemoryFileSystem>("C");
    c->calls = setup.a->calls;
    setup.manager->addFileSystem(c.get());
    EXPECT_EQ(c->listenerCount(), 1);
    setup.manager->removeFileSystem(c.get());
    EXPECT_EQ(c->listenerCount(), 0);
    setup.a->calls->clear();
    setup.manager->removeFileSystem(c.get());  // no longer registered: ignored
    EXPECT_TRUE(setup.calls().empty());

    setup.manager->removeVolumeListener(owned.get());
    // Removing by plain pointer still releases the reference the manager held, so just the test's
    // own remains.
    EXPECT_EQ(owned->references(), 1);
    EXPECT_TRUE(setup.calls().empty()) << "one listener is left";
    setup.manager->removeVolumeListener(frail.get());
    // Withdrawal waits for the last removal and goes B before A, as registration did.
    EXPECT_EQ(setup.calls(), (Calls{"B removeVolumeListener", "A removeVolumeListener"}));
    EXPECT_EQ(setup.a->listenerCount() + setup.b->listenerCount(), 0);
}

TEST(FileSystemManager, RelaysVolumeEventsAsTheirSourceToTheLastListenerAddedFirst) {
    TwoFileSystems setup;
    Calls events;
    const P<CRecordingListener> first = newObject<CRecordingListener>("first", &events);
    const P<CRecordingListener> second = newObject<CRecordingListener>("second", &events);
    for (CRecordingListener* listener : {first.get(), second.get()}) {
        // The events must name the manager as their source, although B and A raise them: a
        // listener deals with the manager it was added to, not with the file systems behind it.
        listener->expectedSource = setup.manager.get();
        setup.manager->addVolumeListener(listener);
    }
    // A listener may use the manager while it is told, on the same thread.
    second->inside = [&] { EXPECT_TRUE(setup.manager->handlesURI(uriOf("mem:/d/").get())); };

    const P<IURI> root = uriOf("mem:/volume/");
    // true announces an arrival and false a removal. The one announcement by B gives two events,
    // second before first, and the one by A gives two more.
    setup.b->announce(true, root.get());
    setup.a->announce(false, root.get());
    EXPECT_EQ(events, (Calls{"second arrived mem:/volume/", "first arrived mem:/volume/",
                             "second removed mem:/volume/", "first removed mem:/volume/"}));

    // A file system that outlives the manager no longer calls it.
    setup.manager = nullptr;
    // Both listeners were still registered when the manager went, so its end must have withdrawn
    // it from the file systems; otherwise they would be left with a dangling pointer.
    EXPECT_EQ(setup.a->listenerCount(), 0);
    EXPECT_EQ(setup.b->listenerCount(), 0);
}

TEST(FileSystemManager, TellsFilesFromFoldersAndNeverThrowsForAnUnservedURI) {
    const P<CFileSystemManager> manager = newObject<CFileSystemManager>();
    const P<CMemoryFileSystem> fs = newObject<CMemoryFileSystem>();
    manager->addFileSystem(fs.get());
    // Creating the file creates its folder /d as well, which the folder rows below rely on.
    fs->addFile("/d/f", "12345");
    // The trailing slash decides which question can be true: "/d/f" is a file and "/d/f/" is
    // nothing, while "/d/" is a folder and "/d" is nothing. An unserved or empty URI gives false
    // for both.
    const struct {
        const char* uri;
        bool file;
        bool folder;
    } cases[] = {
        {"mem:/d/f", true, false},    {"mem:/d/f/", false, false}, {"mem:/d", false, false},
        {"mem:/d/", false, true},     {"mem:/", false, true},      {"mem:/missing", false, false},
        {"other:/d/f", false, false}, {"", false, false},
    };
    for (const auto& c : cases) {
        const P<IURI> uri = uriOf(c.uri);
        EXPECT_EQ(manager->fileExists(uri.get()), c.file) << c.uri;
        EXPECT_EQ(manager->folderExists(uri.get()), c.folder) << c.uri;
    }
    // Null counts as a file that does not exist.
    EXPECT_FALSE(manager->fileExists(nullptr));
}

TEST(FileSystemManager, GivesTheSizeOfFilesOnlyAndTheTimesOfFilesAndFoldersInMilliseconds) {
    const P<CFileSystemManager> manager = newObject<CFileSystemManager>();
    const P<CMemoryFileSystem> fs = newObject<CMemoryFileSystem>();
    manager->addFileSystem(fs.get());
    fs->addFile("/d/f", "12345");
    // The file system keeps microseconds and the manager gives milliseconds: 1234567 becomes 1234,
    // 5000 becomes 5, and -1999 becomes -1, where rounding down would give -2. The arguments are
    // creation, last access and last write.
    fs->setTimes("/d", 1234567, -1999, 5000);

    EXPECT_EQ(manager->getFileSize(uriOf("mem:/d/f").get()), 5);
    for (const char* uri : {"mem:/d", "mem:/d/", "mem:/d/f/", "mem:/missing", "other:/d/f", ""}) {
        EXPECT_THROW(manager->getFileSize(uriOf(uri).get()), CFileNotFoundError) << uri;
    }

    const P<IFileTimes> times = manager->getFileTimes(uriOf("mem:/d").get());
    EXPECT_EQ(times->getCreationTimeValue(), 1234);
    EXPECT_EQ(times->getLastAccessTimeValue(), -1) << "truncated toward zero";
    EXPECT_EQ(times->getLastWriteTimeValue(), 5);
    // Here a folder is named without its slash: "mem:/d" has times and "mem:/d/" is reported as
    // not found, the reverse of what folderExists accepts.
    for (const char* uri : {"mem:/d/", "mem:/missing", "other:/d"}) {
        EXPECT_THROW(manager->getFileTimes(uriOf(uri).get()), CFileNotFoundError) << uri;
    }
}

/// A manager with one memory file system whose streams the stream manager serves.
struct OneFileSystem {
    OneFileSystem() { manager->addFileSystem(fs.get()); }
    P<IURI> uri(const char* path) const { return fs->uri(path); }
    // Compares beginnings, so "openOut" finds the opening of any file for output, whatever path
    // follows. "mem" is the name the file system records when it was given none.
    bool opened(const std::string& what) const {
        for (const std::string& call : *fs->calls) {
            if (call.starts_with("mem " + what)) return true;
        }
        return false;
    }

    P<CFileSystemManager> manager = newObject<CFileSystemManager>();
    P<CMemoryFileSystem> fs = newObject<CMemoryFileSystem>();
    // Declared after fs because it is built from it. Members are destroyed in reverse order, so
    // the registration goes first, while fs is still held.
    StreamFactoryRegistration streams{fs->streamFactory()};
};

TEST(FileSystemManager, RefusesAFolderOrEmptyURIToCopyOrMoveBeforeItAsksAnyFileSystem) {
    OneFileSystem setup;
    setup.fs->addFile("/a", "x");
    const P<IURI> file = setup.uri("/a");
    // A URI ending in a slash names a folder; the empty one names nothing. Each is tried as source
    // and as destination, with overwriting allowed, so that the refusal cannot come from that
    // flag.
    for (const char* other : {"mem:/d/", ""}) {
        const P<IURI> bad = uriOf(other);
        EXPECT_THROW(setup.manager->copyFile(bad.get(), file.get(), true, nullptr), CInvalidArgError)
            << other;
        EXPECT_THROW(setup.manager->copyFile(file.get(), bad.get(), true, nullptr), CInvalidArgError)
            << other;
        EXPECT_THROW(setup.manager->moveFile(bad.get(), file.get(), true), CInvalidArgError) << other;
        EXPECT_THROW(setup.manager->moveFile(file.get(), bad.get(), true), CInvalidArgError) << other;
    }
    EXPECT_THROW(setup.manager->moveFolder(setup.uri("/d/").get(), file.get(), true), CInvalidArgError);
    // Not even handlesURI was called: the arguments are judged by themselves, before any search.
    EXPECT_TRUE(setup.fs->calls->empty());
}

TEST(FileSystemManager, LetsTheFileSystemOfTheDestinationCopyAndCopiesThroughStreamsWhenItCannot) {
    {
        TwoFileSystems setup;
        setup.a->copies = true;
        setup.b->copies = true;
        setup.b->addFile("/d/a", "bytes");
        setup.manager->copyFile(uriOf("mem:/d/a").get(), uriOf("mem:/d/b").get(), false, nullptr);
        EXPECT_EQ(setup.b->contents("/d/b"), "bytes");
        // The destination decides who copies, and the source's URI is looked at after copyFile has
        // begun. A is not asked at all.
        EXPECT_EQ(setup.calls(),
                  (Calls{"B handlesURI mem:/d/b", "B copyFile /d/a /d/b", "B handlesURI mem:/d/a"}));
    }

    // The interface's own copyFile cannot copy: the manager copies through streams, and asks no
    // other file system; one that serves no destination goes the same way.
    OneFileSystem setup;
    try {
        // The qualified name calls the interface's own version and passes over the override, which
        // shows what a file system that does not implement copying answers.
        setup.fs->IFileSystem::copyFile(setup.uri("/a").get(), setup.uri("/b").get(), false, nullptr);
        ADD_FAILURE() << "the interface's copyFile must throw";
    } catch (const CMethodNotImplementedError& error) {
        EXPECT_EQ(toUtf8(error.getMethod()), "IFileSystem::copyFile");
    }
    // Its streams are registered below, but it is not added to the manager. For a "vol" URI no
    // file system can therefore be found, and the streams alone reach it.
    const P<CMemoryFileSystem> other = newObject<CMemoryFileSystem>("vol", "vol");
    const StreamFactoryRegistration otherStreams(other->streamFactory());
    // 70,003 characters with a tail unlike the rest, so a copy whose last piece is cut off or
    // misplaced cannot compare equal.
    setup.fs->addFile("/a", std::string(70000, 'x') + "end");
    setup.fs->addFile("/empty", "");
    setup.manager->copyFile(setup.uri("/a").get(), setup.uri("/b").get(), false, nullptr);
    setup.manager->copyFile(setup.uri("/a").get(), other->uri("/c").get(), false, nullptr);
    // With no bytes to write, the destination still has to be opened, or no file would appear.
    setup.manager->copyFile(setup.uri("/empty").get(), setup.uri("/e").get(), false, nullptr);
    EXPECT_EQ(setup.fs->contents("/b"), setup.fs->contents("/a"));
    EXPECT_EQ(other->contents("/c"), setup.fs->contents("/a"));
    EXPECT_EQ(setup.fs->contents("/e"), "") << "an empty source makes an empty file";
}

TEST(FileSystemManager, CopiesThroughStreamsOverAnExistingFileOnlyWhenAskedTo) {
    OneFileSystem setup;
    setup.fs->addFile("/a", "new");
    setup.fs->addFile("/b", "old");
    try {
        setup.manager->copyFile(setup.uri("/a").get(), setup.uri("/b").get(), false, nullptr);
        ADD_FAILURE() << "an existing destination must be refused";
    } catch (const CFileError& error) {
        EXPECT_EQ(messageOf(error), "Error copying file 'mem:/a' to 'mem:/b'. The file already exists.");
        EXPECT_FALSE(error.getURI());
    }
    EXPECT_EQ(setup.fs->contents("/b"), "old");
    setup.manager->copyFile(setup.uri("/a").get(), setup.uri("/b").get(), true, nullptr);
    EXPECT_EQ(setup.fs->contents("/b"), "new");
}

TEST(FileSystemManager, ASourceThatCannotBeReadLeavesTheDestinationAsItWas) {
    const struct {
        const char* source;
        bool move;
    } cases[] = {{"/missing", false}, {"/locked", false}, {"/missing", true}, {"/locked", true}};
    for (const auto& c : cases) {
        OneFileSystem setup;
        setup.fs->addFile("/locked", "secret");
        setup.fs->lock("/locked");
        setup.fs->addFile("/b", "old");
        // The picture covers source and destination together, so a move that lost the locked
        // source would show as well.
        const std::string before = setup.fs->tree();
        if (c.move) {
            EXPECT_THROW(setup.manager->moveFile(setup.uri(c.source).get(), setup.uri("/b").get(), true),
                         CFileError)
                << c.source;
        } else {
            EXPECT_THROW(
                setup.manager->copyFile(setup.uri(c.source).get(), setup.uri("/b").get(), true, nullptr),
                CFileError)
                << c.source;
        }
        EXPECT_EQ(setup.fs->tree(), before) << c.source;
        // The tree alone could look unchanged if the destination had been opened and then put
        // back. That no openOut was recorded shows that the source has to open first.
        EXPECT_FALSE(setup.opened("openOut")) << c.source;
    }
}

TEST(FileSystemManager, AFailingReadEndsTheCopyAndPutsBackAFileItWasToReplace) {
    for (const bool destinationExists : {false, true}) {
        OneFileSystem setup;
        setup.fs->addFile("/a", "abc");
        // The read hands over the bytes and then fails: without an old /b, the new one ends up
        // with the whole of "abc".
        setup.fs->failReads("/a");
        if (destinationExists) setup.fs->addFile("/b", "old");
        try {
            setup.manager->copyFile(setup.uri("/a").get(), setup.uri("/b").get(), true, nullptr);
            ADD_FAILURE() << "the read error must pass to the caller";
        } catch (const CException& error) {
            // The stream's own error comes through, not wrapped in the message about copying a
            // file.
            EXPECT_EQ(messageOf(error), "Input stream read error");
        }
        // A new file keeps what was written; one that was there has its own contents again, and
        // nothing is left beside it.
        EXPECT_EQ(setup.fs->tree(), destinationExists ? "/a=abc /b=old" : "/a=abc /b=abc");
    }
}

TEST(FileSystemManager, ACopyStoppedByTheListenerLosesNothingThatWasThere) {
    // A stop at the second call needs a file long enough that the copy is not done by then.
    const std::string big = std::string(70000, 'x');
    const struct {
        const char* name;
        bool destinationExists;
        std::vector<bool> answers;
        const char* destinationAfter;
    } cases[] = {
        // Stopped before a byte was written: the destination was never opened.
        {"first call, new", false, {false}, "<none>"},
        {"first call, existing", true, {false}, "old"},
        // Stopped after the destination was begun: the part written is deleted, or the file that
        // was there is put back.
        {"second call, new", false, {true, false}, "<none>"},
        {"second call, existing", true, {true, false}, "old"},
    };
    for (const auto& c : cases) {
        OneFileSystem setup;
        setup.fs->addFile("/a", big);
        if (c.destinationExists) setup.fs->addFile("/b", "old");
        // Gives the listed answers one after the other, and false stops the copy: {true, false}
        // lets it begin and stops it at the second call.
        const P<CScriptedListener> listener = newObject<CScriptedListener>(c.answers);
        // copyFile returns nothing and does not throw when it is stopped, so the outcome is judged
        // by the files and the listener's calls.
        setup.manager->copyFile(setup.uri("/a").get(), setup.uri("/b").get(), true, listener.get());
        EXPECT_EQ(setup.fs->contents("/b"), c.destinationAfter) << c.name;
        EXPECT_EQ(setup.fs->contents("/a"), big) << c.name;
        EXPECT_EQ(listener->calls.size(), c.answers.size()) << c.name;
        EXPECT_EQ(setup.fs->tree().find(".~"), std::string::npos) << c.name << ": nothing left beside";
    }
}

TEST(FileSystemManager, MovesAFileByCopyingItAndSendingTheSourceToTheRecycleBin) {
    OneFileSystem setup;
    setup.fs->addFile("/a", "bytes");
    setup.fs->addFolder("/d");
    EXPECT_TRUE(setup.manager->moveFile(setup.uri("/a").get(), setup.uri("/d/b").get(), false));
    EXPECT_EQ(setup.fs->tree(), "/d/ /d/b=bytes");
    // The deletion has to be the last call, as the source is the only copy until the destination
    // is complete.
    EXPECT_EQ(setup.fs->calls->back(), "mem deleteFile /a recycle");
}

TEST(FileSystemManager, AStoppedMoveKeepsTheSourceAlsoOverAnExistingDestination) {
    for (const bool fileSystemCopies : {false, true}) {
        OneFileSystem setup;
        // A file system's copy that is stopped returns normally and leaves the destination as it
        // was, which then exists all the same.
        setup.fs->copies = fileSystemCopies;
        setup.fs->addFile("/a", "new");
        setup.fs->addFile("/b", "old");
        const P<CScriptedListener> stop = newObject<CScriptedListener>(std::vector<bool>{false});
        // The manager cannot go by the presence of /b, which was there before. It has to know that
        // the listener stopped the copy, or it would recycle /a and lose the new contents.
        EXPECT_FALSE(setup.manager->moveFile(setup.uri("/a").get(), setup.uri("/b").get(), true, stop.get()))
            << fileSystemCopies;
        EXPECT_EQ(setup.fs->tree(), "/a=new /b=old") << fileSystemCopies;
        EXPECT_EQ(stop->calls.size(), 1u) << fileSystemCopies;
    }
}

TEST(FileSystemManager, AMoveWhoseSourceCannotBeRecycledChangesNothing) {
    using Recycling = CMemoryFileSystem::Recycling;
    // Three switches give eight runs, each with a file move and a folder move. By the time
    // recycling is tried, the copy is made and an old destination replaced, so both steps have to
    // be undone.
    for (const Recycling recycling : {Recycling::refuses, Recycling::fails}) {
        for (const bool destinationExists : {false, true}) {
            for (const bool fileSystemCopies : {false, true}) {
                const std::string what = std::string(recycling == Recycling::fails ? "failing" : "refusing") +
                                         (destinationExists ? ", over a file" : "") +
                                         (fileSystemCopies ? ", copied by the file system" : "");
                OneFileSystem setup;
                setup.fs->copies = fileSystemCopies;
                setup.fs->addFile("/a", "new");
                setup.fs->addFile("/src/f", "new");
                if (destinationExists) {
                    setup.fs->addFile("/b", "old");
                    setup.fs->addFile("/dst/g", "old");
                }
                const std::string before = setup.fs->tree();
                setup.fs->recycling = recycling;
                // The manager may report the trouble as false or as an exception; both count as
                // not moved here, and the tree decides the rest.
                const auto answers = [&](const std::function<bool()>& move) {
                    try {
                        return move();
                    } catch (const CError&) {
                        return false;
                    }
                };
                EXPECT_FALSE(answers([&] {
                    return setup.manager->moveFile(setup.uri("/a").get(), setup.uri("/b").get(), true);
                })) << what;
                EXPECT_FALSE(answers([&] {
                    return setup.manager->moveFolder(setup.uri("/src/").get(), setup.uri("/dst/").get(),
                                                     true);
                })) << what;
                // One comparison covers both moves: the sources are still there, no new /b or /dst
                // has appeared, and old contents are back.
                EXPECT_EQ(setup.fs->tree(), before) << what;
            }
        }
    }
}

TEST(FileSystemManager, NeverCopiesOrMovesAFileOntoItself) {
    // Spellings of one file: the same text, letter case, dot segments, an escape, a fragment.
    const char* const spellings[] = {"mem:/d/f", "MEM:/D/F", "mem:/d/./x/../f", "mem:/d/%66",
                                     "mem:/d/f#part"};
    for (const bool fileSystemCopies : {false, true}) {
        for (const char* spelling : spellings) {
            OneFileSystem setup;
            setup.fs->copies = fileSystemCopies;
            setup.fs->addFile("/d/f", "only copy");
            const P<IURI> source = setup.uri("/d/f");
            // Each spelling comes down to /d/f: "x/.." cancels itself, "%66" is an escaped f, and
            // the fragment names no other file. Letter case is ignored in the path as well as in
            // the scheme.
            const P<IURI> destination = uriOf(spelling);
            // Overwriting is allowed, so it is the identity of the two files that is refused, not
            // an existing destination. Going ahead would write the sole copy while it is read, and
            // a move would then recycle it.
            EXPECT_THROW(setup.manager->copyFile(source.get(), destination.get(), true, nullptr), CFileError)
                << spelling;
            try {
                setup.manager->moveFile(source.get(), destination.get(), true);
                ADD_FAILURE() << spelling << ": a move onto itself must fail";
            } catch (const CFileError& error) {
                EXPECT_NE(messageOf(error).find("Error copying file 'mem:/d/f'"), std::string::npos)
                    << spelling;
            }
            EXPECT_EQ(setup.fs->tree(), "/d/ /d/f=only copy") << spelling;
            // The two URIs are compared without a call to a file system, so the refusal also holds
            // where the file system would copy by itself.
            EXPECT_TRUE(setup.fs->calls->empty()) << spelling << ": no file system is asked";
        }
    }
}

TEST(FileSystemManager, MovesAFolderTreeEntryByEntryAndThenRecyclesTheSource) {
    OneFileSystem setup;
    setup.fs->addFile("/src/a", "1");
    setup.fs->addFile("/src/sub/b", "2");
    // An empty folder has no file whose copying could create it, so the move has to create folders
    // for their own sake.
    setup.fs->addFolder("/src/sub/empty");
    setup.fs->addFile("/srcfile", "next to it");
    // A name that begins like the source's is no folder inside it.
    EXPECT_TRUE(setup.manager->moveFolder(setup.uri("/src/").get(), setup.uri("/src2/").get(), false));
    EXPECT_EQ(setup.fs->tree(),
              "/src2/ /src2/a=1 /src2/sub/ /src2/sub/b=2 /src2/sub/empty/ /srcfile=next to it");
    // The source goes in one call on the whole tree, after everything has been copied.
    EXPECT_EQ(setup.fs->calls->back(), "mem deleteFolderTree /src recycle");
}

TEST(FileSystemManager, MovesAFolderOverAnExistingOneOnlyWhenAskedTo) {
    OneFileSystem setup;
    setup.fs->addFile("/src/a", "new");
    setup.fs->addFile("/dst/a", "old");
    // Has no counterpart in /src: it has to vanish, because the folder is replaced and not merged.
    setup.fs->addFile("/dst/only", "old only");
    const std::string before = setup.fs->tree();
    try {
        setup.manager->moveFolder(setup.uri("/src/").get(), setup.uri("/dst/").get(), false);
        ADD_FAILURE() << "an existing folder must be refused";
    } catch (const CFileError& error) {
        EXPECT_EQ(messageOf(error),
                  "Error moving folder 'mem:/src/' to 'mem:/dst/'. The folder already exists.");
    }
    EXPECT_EQ(setup.fs->tree(), before);

    // Forgets the refused move, so the search below sees the calls of the second move alone.
    setup.fs->calls->clear();
    EXPECT_TRUE(setup.manager->moveFolder(setup.uri("/src/").get(), setup.uri("/dst/").get(), true));
    EXPECT_EQ(setup.fs->tree(), "/dst/ /dst/a=new");
    const Calls& calls = *setup.fs->calls;
    // The match is exact: a recycled folder would be recorded with " recycle" at the end and would
    // not be found.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "mem deleteFolderTree /dst"), calls.end())
        << "the old destination is deleted, not recycled";
}

TEST(FileSystemManager, RefusesAFolderMoveOntoItselfIntoItselfOrOverItsAncestorsAndChangesNothing) {
    // The rows name the source itself, also in other letter case and through dot segments, then
    // folders inside it, one missing and one present, and its ancestors up to the root. Replacing
    // an ancestor would delete the source with it, and copying into the source would place the
    // result in the tree that is then recycled.
    const struct {
        const char* source;
        const char* destination;
    } cases[] = {
        {"mem:/p/s/", "mem:/p/s/"},      {"mem:/p/s/", "MEM:/P/S/"}, {"mem:/p/s/", "mem:/p/s/inner/"},
        {"mem:/p/s/", "mem:/p/s/x/y/"},  {"mem:/p/s/", "mem:/p/"},   {"mem:/p/s/", "mem:/"},
        {"mem:/p/s/", "mem:/p/x/../s/"},
    };
    for (const auto& c : cases) {
        OneFileSystem setup;
        setup.fs->addFile("/p/s/f", "1");
        setup.fs->addFile("/p/s/x/y/g", "2");
        setup.fs->addFile("/p/other", "3");
        const std::string before = setup.fs->tree();
        try {
            setup.manager->moveFolder(uriOf(c.source).get(), uriOf(c.destination).get(), true);
            ADD_FAILURE() << c.destination << ": must be refused";
        } catch (const CFileError& error) {
            // rfind with position 0 can match just at the start, so this tests for a prefix; the
            // rest of the message differs with the destination.
            EXPECT_EQ(messageOf(error).rfind("Error moving folder 'mem:/p/s/' to '", 0), 0u) << c.destination;
        }
        EXPECT_EQ(setup.fs->tree(), before) << c.destination;
    }
}

TEST(FileSystemManager, AFolderMoveThatCannotGoAheadLeavesTheDestinationAsItWas) {
    OneFileSystem setup;
    setup.fs->addFile("/dst/keep", "old");
    const std::string before = setup.fs->tree();
    // Overwriting is allowed, so the source has to be checked before the old destination is
    // deleted.
    EXPECT_THROW(setup.manager->moveFolder(setup.uri("/missing/").get(), setup.uri("/dst/").get(), true),
                 CFileNotFoundError);
    EXPECT_THROW(setup.manager->moveFolder(setup.uri("/dst/keep/").get(), setup.uri("/new/").get(), true),
                 CFileNotFoundError)
        << "a file is no folder to move";
    EXPECT_EQ(setup.fs->tree(), before);
}

TEST(FileSystemManager, AFolderMoveThatFailsPutsBackTheTreeItWasToReplace) {
    // The locked file of the source fails the move after the old tree was deleted; the locked
    // file of the destination cannot be copied aside, so that tree is never deleted.
    for (const char* locked : {"/src/b", "/dst/only"}) {
        OneFileSystem setup;
        setup.fs->addFile("/src/a", "new");
        setup.fs->addFile("/src/b", "new b");
        setup.fs->addFile("/dst/a", "old");
        setup.fs->addFile("/dst/only", "old only");
        // A file one level down shows whether the whole old tree comes back and not just its top.
        setup.fs->addFile("/dst/sub/c", "old c");
        setup.fs->lock(locked);
        const std::string before = setup.fs->tree();
        try {
            setup.manager->moveFolder(setup.uri("/src/").get(), setup.uri("/dst/").get(), true);
            ADD_FAILURE() << locked << ": the move must fail";
        } catch (const CFileError& error) {
            // A locked file is reported as an error of the move that names both folders, whichever
            // side the file is on.
            EXPECT_EQ(messageOf(error), "Error moving folder 'mem:/src/' to 'mem:/dst/'.") << locked;
        }
        EXPECT_EQ(setup.fs->tree(), before) << locked;
    }
    // A file that fails as it is read, on either side, ends the move with the read's own error.
    for (const char* failing : {"/src/b", "/dst/only"}) {
        OneFileSystem setup;
        setup.fs->addFile("/src/a", "new");
        setup.fs->addFile("/src/b", "new b");
        setup.fs->addFile("/dst/a", "old");
        setup.fs->addFile("/dst/only", "old only");
        // Here the file opens and fails while it is read. When it belongs to the old destination,
        // the failure strikes while that tree is being copied aside, before it is deleted.
        setup.fs->failReads(failing);
        const std::string before = setup.fs->tree();
        EXPECT_THROW(setup.manager->moveFolder(setup.uri("/src/").get(), setup.uri("/dst/").get(), true),
                     CException)
            << failing;
        EXPECT_EQ(setup.fs->tree(), before) << failing;
    }
}

TEST(FileSystemManager, AFileThatFailsToCopyEndsTheFolderMoveWithTheSourceWhole) {
    OneFileSystem setup;
    setup.fs->addFile("/src/a", "1");
    setup.fs->addFile("/src/b", "2");
    setup.fs->lock("/src/b");
    try {
        setup.manager->moveFolder(setup.uri("/src/").get(), setup.uri("/dst/").get(), false);
        ADD_FAILURE() << "the locked file must fail the move";
    } catch (const CFileError& error) {
        EXPECT_EQ(messageOf(error), "Error moving folder 'mem:/src/' to 'mem:/dst/'.");
    }
    // a was copied before b failed. A destination that did not exist before is not cleaned up,
    // unlike one that was replaced, and the source keeps both files because recycling comes after
    // the copying.
    EXPECT_EQ(setup.fs->tree(), "/dst/ /dst/a=1 /src/ /src/a=1 /src/b=2") << "what was copied stays";
}

TEST(FileSystemManager, IsTheProcessWideManager) {
    const P<IFileSystemManager>& manager = IFileSystemManager::get();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager.get(), IFileSystemManager::get().get());
    // The object behind the interface has to be of this very class or of one derived from it.
    EXPECT_TRUE(dynamic_cast<CFileSystemManager*>(manager.get()));
}

}  // namespace
}  // namespace vora
