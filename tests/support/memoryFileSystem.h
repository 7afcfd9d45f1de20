#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/files/IFileSystem.h"
#include "vora/files/IFileSystemVolumeListener.h"
#include "vora/streams/IMemoryBlock.h"
#include "vora/streams/IStreamFactory.h"
#include "vora/values/TFrailArray.h"

// A file system held in memory, for the tests of the file-system manager and of whatever reaches
// files through it.
namespace vora::test {

/// Files and folders of one URI scheme in a map, keyed by decoded path without a final "/" ("/a",
/// "/a/b.txt"); the root "/" always exists. Names are case-sensitive. Every operation it is asked,
/// served or not, is written to calls as "<name> <operation> <argument>", so that a test can tell
/// which file system was asked, in which order and with what; file systems that share one list
/// show the order among them.
///
/// It copies only when copies is set, and then only within itself; otherwise its copyFile is the
/// interface's, which sends the manager to the copy by streams. streamFactory gives the streams of
/// its files: memory streams over the files' own bytes, so a write shows in the file at once and an
/// output stream that creates or truncates does so when it is opened, as a disk file does.
class CMemoryFileSystem final : public CObject, public virtual IFileSystem {
public:
    explicit CMemoryFileSystem(std::string name = "mem", const char* scheme = "mem");

    // Set-up and inspection. Paths are keys as above; the missing parents are made.
    void addFolder(const std::string& path);
    void addFile(const std::string& path, const std::string& contents);
    /// Opening it for reading or writing throws CFileAccessDeniedError.
    void lock(const std::string& path);
    /// Its input stream gives the contents and then, instead of the end, a negative count.
    void failReads(const std::string& path);
    void setTimes(const std::string& path, std::int64_t creation, std::int64_t lastAccess,
                  std::int64_t lastWrite);
    /// The contents of a file; "<none>" when there is no file of that path.
    std::string contents(const std::string& path) const;
    /// Every entry in path order, separated by blanks: a folder as "/a/", a file as "/a/b=contents".
    std::string tree() const;
    /// The URI of a path in this file system's scheme; folder paths end with "/".
    P<IURI> uri(const std::string& path) const;
    /// Tells the volume listeners, the last added first, with this file system as the source.
    void announce(bool arrived, IURI* volumeRoot);
    int listenerCount() const { return listeners_->count(); }
    /// A factory of the streams of this file system's files, holding it.
    P<IStreamFactory> streamFactory();

    std::shared_ptr<std::vector<std::string>> calls = std::make_shared<std::vector<std::string>>();
    bool copies = false;
    /// What a deletion to the recycle bin does: it recycles, answers false and leaves the entry,
    /// or throws CError and leaves it, as a system recycle bin that cannot take the entry does.
    enum class Recycling { recycles, refuses, fails };
    Recycling recycling = Recycling::recycles;

    bool handlesURI(IURI* uri) override;
    /// True for this file system's name.
    bool handlesVolumeID(const String& id) override;
    /// Null: the manager only passes volumes on.
    P<IFileSystemVolume> getVolume(IURI* uri) override;
    P<IFileSystemVolume> getVolumeByID(const String& id) override;
    /// One string, the name.
    P<IConstEnum> getVolumes(const String& kind) override;
    void addVolumeListener(IFileSystemVolumeListener* listener) override;
    void addVolumeListener(const P<IFileSystemVolumeListener>& listener) override;
    void removeVolumeListener(IFileSystemVolumeListener* listener) override;
    /// 1000 bytes.
    std::int64_t getAvailableSpace(IURI* uri) override;
    /// One string, the name followed by " special".
    P<IConstEnum> getSpecialFolders() override;
    /// Empty.
    P<IConstEnum> getFolderChain(IURI* uri) override;
    /// The pattern is ignored: every entry, in path order. CFileNotFoundError for no folder.
    P<IFileObjectCursor> createFolderCursor(IURI* folder, const String& pattern) override;
    P<IFileObjectCursor> createShellFolderCursor(IURI* folder) override;
    bool isShellURI(IURI* uri) override;
    /// A folder is found with or without a final "/", a file only without; CFileNotFoundError else.
    P<IFileObject> getFileObject(IURI* uri) override;
    P<IURI> getIcon() override { return nullptr; }
    P<IBase> queryExtra(IBase*) override { return nullptr; }
    /// Null.
    P<IFileInformation> getFileInformation(IURI* uri) override;
    /// With copies set, asks the listener once, with the size as done and total, and leaves the
    /// destination as it was when told to stop, returning normally as a system copy does.
    void copyFile(IURI* source, IURI* destination, bool overwrite, IProgressListener* progress) override;
    bool deleteFile(IURI* uri, bool toRecycleBin) override;
    bool deleteFolder(IURI* uri, bool toRecycleBin) override;
    bool deleteFolderTree(IURI* uri, bool toRecycleBin) override;
    bool createFolder(IURI* uri, bool failIfExists) override;

    struct Entry {
        bool folder = false;
        P<IMemoryBlock> data;
        std::int64_t creation = 0;
        std::int64_t lastAccess = 0;
        std::int64_t lastWrite = 0;
        bool locked = false;
        bool failingReads = false;
    };

    /// The key of a URI this file system serves.
    static std::string keyOf(IURI* uri);
    /// The entry of a key, or null.
    Entry* find(const std::string& key);
    /// The entries directly inside a folder, in path order.
    std::vector<std::string> childrenOf(const std::string& key) const;
    void record(const std::string& operation, const std::string& argument = "");
    std::string uriText(const std::string& key, bool folder) const;
    /// Whether a deletion to the recycle bin goes ahead; throws where recycling fails.
    bool keepsRecycled() const;
    Entry& makeFile(const std::string& key);

private:
    bool isFolder(const std::string& key) const;

    std::string name_;
    String scheme_;
    std::map<std::string, Entry> entries_;
    P<TFrailArray<IFileSystemVolumeListener>> listeners_;
};

/// Registers a stream factory with the process-wide stream manager for the life of the object.
class StreamFactoryRegistration {
public:
    explicit StreamFactoryRegistration(P<IStreamFactory> factory);
    ~StreamFactoryRegistration();
    StreamFactoryRegistration(const StreamFactoryRegistration&) = delete;
    StreamFactoryRegistration& operator=(const StreamFactoryRegistration&) = delete;

private:
    P<IStreamFactory> factory_;
};

}  // namespace vora::test
