/*
 * Keeps files and folders as entries of one sorted map and answers the file-system interface from
 * it. An operation on a path turns its URI into a key, logs the call and then looks up, adds or
 * erases entries. File objects and cursors work on records copied when they are made, while memory
 * streams work on an entry's own block, so what they write shows in later lookups. The stream
 * factory and the cursors hold the file system they came from. A registration object puts a stream
 * factory into the stream manager and takes it out again when destroyed.
 */
#include "support/memoryFileSystem.h"

#include <algorithm>
#include <utility>

#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/files/IFileInformation.h"
#include "vora/files/IFileObjectCursor.h"
#include "vora/files/IFileSystemVolume.h"
#include "vora/files/IProgressListener.h"
#include "vora/streams/CMemoryBlock.h"
#include "vora/streams/CMemoryIOStream.h"
#include "vora/streams/IStreamManager.h"
#include "vora/uri/CURI.h"
#include "vora/values/CConstArray.h"

namespace vora::test {

namespace {

// Cuts at the last slash: "/a/b.txt" gives "/a", while "/a" and a key without a slash give "/".
// The root is its own parent, so a loop that climbs with this has to stop at "/" itself.
std::string parentOf(const std::string& key) {
    const std::size_t slash = key.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : key.substr(0, slash);
}

// Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole key is the name. The
// root gives an empty name.
std::string nameOf(const std::string& key) {
    return key.substr(key.rfind('/') + 1);
}

P<IConstEnum> enumerationOf(const char* text) {
    const P<CConstArray> items = newObject<CConstArray>();
    items->add(String(text).get());
    return items->enumerateConst();
}

/// What a file object tells of one entry, read when the object is made.
struct Record {
    std::string uri;
    std::string name;
    bool folder = false;
    std::int64_t size = 0;
    std::int64_t creation = 0;
    std::int64_t lastAccess = 0;
    std::int64_t lastWrite = 0;
};

// A key without an entry comes out as a folder with zero size and times. That suits the root only,
// so callers make sure that any other key exists first.
Record recordOf(CMemoryFileSystem& fileSystem, const std::string& key) {
    Record record;
    const CMemoryFileSystem::Entry* entry = fileSystem.find(key);
    record.folder = !entry || entry->folder;  // the root has no entry
    record.uri = fileSystem.uriText(key, record.folder);
    record.name = nameOf(key);
    if (entry) {
        // An entry made by addFolder has no memory block, so the size may be asked of a file only.
        record.size = record.folder ? 0 : entry->data->getSize();
        record.creation = entry->creation;
        record.lastAccess = entry->lastAccess;
        record.lastWrite = entry->lastWrite;
    }
    return record;
}

/// The IFileObject operations over a record, shared by the file object and the cursor.
template <class Interface>
class TEntryObject : public CObject, public virtual Interface {
public:
    int getType() override { return current().folder ? IFileObject::typeFolder : IFileObject::typeFile; }
    bool isFile() override { return !current().folder; }
    bool isFolder() override { return current().folder; }
    // True for an empty folder too; the children are not looked at.
    bool hasSubFolders() override { return current().folder; }
    bool isFileSystemAncestor() override { return current().folder; }
    String getName() override { return String(current().name.c_str()); }
    std::int64_t getSize() override { return current().size; }
    std::int64_t getLastAccessTime() override { return current().lastAccess; }
    std::int64_t getLastWriteTime() override { return current().lastWrite; }
    std::int64_t getCreationTime() override { return current().creation; }
    // A record is a copy that nothing writes back, so this setter and setAttributes refuse with
    // the entry's name instead of seeming to succeed.
    void setCreationTime(std::int64_t) override { throw CReadOnlyError(getName()); }
    int getAttributes() override { return 0; }
    void setAttributes(int) override { throw CReadOnlyError(getName()); }
    P<IURI> getURI() override { return newObject<CURI>(String(current().uri.c_str())); }
    P<IURI> getIcon(bool) override { return nullptr; }
    String getTypeName() override { return String(nullStringTag); }

protected:
    // The record that all the getters above read. The file object has a single one; the cursor
    // gives the one at its position, so its getters change their answers with each step.
    virtual const Record& current() = 0;
};

class CMemoryFileObject final : public TEntryObject<IFileObject> {
public:
    explicit CMemoryFileObject(Record record) : record_(std::move(record)) {}

private:
    const Record& current() override { return record_; }

    Record record_;
};

class CMemoryFolderCursor final : public TEntryObject<IFileObjectCursor> {
public:
    // Reads all children at once, so entries added or erased during the walk do not change what
    // the cursor gives. Both vectors are filled in step, because one index serves them both.
    CMemoryFolderCursor(CMemoryFileSystem* fileSystem, const std::string& folder) : fileSystem_(fileSystem) {
        for (const std::string& key : fileSystem->childrenOf(folder)) {
            entries_.push_back(recordOf(*fileSystem, key));
            keys_.push_back(key);
        }
    }

    bool next() override {
        // The index stops one past the last entry. With two entries, successive calls move it to
        // 1, 2 and 3 and answer true, true and false; a further call leaves it at 3 and answers
        // false again.
        if (index_ <= entries_.size()) ++index_;
        return index_ <= entries_.size();
    }
    P<IFileObjectCursor> openFolderCursor() override {
        // The new cursor reads the map as it is now, not as it was when this cursor was made. A
        // key without children gives an empty cursor.
        return newObject<CMemoryFolderCursor>(fileSystem_.get(), keys_[index_ - 1]);
    }

private:
    // Requires that the last call of next answered true: position 0 and the one past the end have
    // no entry.
    const Record& current() override { return entries_[index_ - 1]; }

    P<CMemoryFileSystem> fileSystem_;
    std::vector<Record> entries_;
    std::vector<std::string> keys_;
    /// The current entry counted from 1; 0 before the first call of next, one past the last at the end.
    std::size_t index_ = 0;
};

/// An input stream that gives its bytes and then, where the end would be, a failure.
class CFailingInStream final : public CObject, public virtual IInStream {
public:
    explicit CFailingInStream(std::string bytes) : bytes_(std::move(bytes)) {}

    std::int64_t getPosition() override { return static_cast<std::int64_t>(position_); }
    std::int64_t getSize() override { return static_cast<std::int64_t>(bytes_.size()); }
    bool isClosed() override { return false; }
    void close() override {}
    P<IURI> getURI() override { return nullptr; }
    using IInStream::read;
    using IInStream::skip;
    int read(void* buffer, int length) override {
        // Five bytes read with a length of 4 give 4, then 1, then -1. An empty file fails on its
        // first read.
        if (position_ == bytes_.size()) return -1;
        const std::size_t count = std::min(bytes_.size() - position_, static_cast<std::size_t>(length));
        bytes_.copy(static_cast<char*>(buffer), count, position_);
        position_ += count;
        return static_cast<int>(count);
    }
    // Makes a single read, so near the end it gives a short count, and the failure comes with the
    // following call.
    int readFully(void* buffer, int length) override { return read(buffer, length); }
    int skip(int) override { return 0; }
    int skipFully(int) override { return 0; }
    // False even after the last byte, so that a caller who tests for the end still goes on to the
    // read that fails.
    bool isEof() override { return false; }

private:
    std::string bytes_;
    std::size_t position_ = 0;
};

class CMemoryStreamFactory final : public CObject, public virtual IStreamFactory {
public:
    explicit CMemoryStreamFactory(CMemoryFileSystem* fileSystem) : fileSystem_(fileSystem) {}

    // A URI of another scheme gives null and leaves only a handlesURI line in the log. Once the
    // scheme matches, a file that cannot be opened is an exception, not null.
    P<IInStream> tryOpenInStream(IURI* uri, int) override {
        if (!fileSystem_->handlesURI(uri)) return nullptr;
        fileSystem_->record("openIn", CMemoryFileSystem::keyOf(uri));
        const CMemoryFileSystem::Entry& entry = readable(uri);
        // Only this method looks at failingReads; the resetable and seekable input streams read
        // the block as usual. The failing stream gets a copy of the bytes, so later writes do not
        // reach it.
        if (entry.failingReads) {
            return newObject<CFailingInStream>(fileSystem_->contents(CMemoryFileSystem::keyOf(uri)));
        }
        return newObject<CMemoryIOStream>(entry.data.get(), uri);
    }
    P<IResetableInStream> tryOpenResetableInStream(IURI* uri, int) override { return seekableIn(uri); }
    P<ISeekableInStream> tryOpenSeekableInStream(IURI* uri, int) override { return seekableIn(uri); }
    // The six output and two-way openers all go through writable and differ only in the interface
    // they return. The unnamed int and bool are ignored.
    P<IOutStream> tryOpenOutStream(IURI* uri, int, int creation, bool) override {
        return writable(uri, creation);
    }
    P<IResetableOutStream> tryOpenResetableOutStream(IURI* uri, int, int creation, bool) override {
        return writable(uri, creation);
    }
    P<ISeekableOutStream> tryOpenSeekableOutStream(IURI* uri, int, int creation, bool) override {
        return writable(uri, creation);
    }
    P<IIOStream> tryOpenIOStream(IURI* uri, int, int creation, bool) override {
        return writable(uri, creation);
    }
    P<IResetableIOStream> tryOpenResetableIOStream(IURI* uri, int, int creation, bool) override {
        return writable(uri, creation);
    }
    P<ISeekableIOStream> tryOpenSeekableIOStream(IURI* uri, int, int creation, bool) override {
        return writable(uri, creation);
    }

private:
    // keyOf drops a final slash, so a directory URI can have the key of a file; isDirectory is
    // asked of the URI to refuse it. A missing file is reported before a locked one is. The
    // reference points into the map and holds until the entry is erased.
    const CMemoryFileSystem::Entry& readable(IURI* uri) {
        const CMemoryFileSystem::Entry* entry = fileSystem_->find(CMemoryFileSystem::keyOf(uri));
        if (!entry || entry->folder || uri->isDirectory()) throw CFileNotFoundError(uri);
        if (entry->locked) throw CFileAccessDeniedError(uri);
        return *entry;
    }

    P<CMemoryIOStream> seekableIn(IURI* uri) {
        if (!fileSystem_->handlesURI(uri)) return nullptr;
        fileSystem_->record("openIn", CMemoryFileSystem::keyOf(uri));
        return newObject<CMemoryIOStream>(readable(uri).data.get(), uri);
    }

    // The checks come before any change, so a refused open neither makes a file nor truncates one.
    P<CMemoryIOStream> writable(IURI* uri, int creation) {
        if (!fileSystem_->handlesURI(uri)) return nullptr;
        const std::string key = CMemoryFileSystem::keyOf(uri);
        fileSystem_->record("openOut", key + " " + std::to_string(creation));
        const CMemoryFileSystem::Entry* parent = fileSystem_->find(parentOf(key));
        // The root has no entry, so a null parent is accepted only when the parent key is "/".
        // Opening "/x/a.txt" without a folder "/x" fails: unlike addFile, this makes no parents.
        if (uri->isDirectory() || (parentOf(key) != "/" && (!parent || !parent->folder))) {
            throw CFileNotFoundError(uri);
        }
        CMemoryFileSystem::Entry* entry = fileSystem_->find(key);
        if (entry && (entry->folder || entry->locked)) throw CFileAccessDeniedError(uri);
        if (!entry && creation == IStreamFactory::openExisting) throw CFileNotFoundError(uri);
        // Any creation value other than openExisting makes a missing file, empty at first.
        if (!entry) entry = &fileSystem_->makeFile(key);
        // Empties the existing block instead of replacing it, so streams already open on the file
        // see the truncation.
        if (creation == IStreamFactory::createAlways) entry->data->setSize(0);
        return newObject<CMemoryIOStream>(entry->data.get(), uri);
    }

    P<CMemoryFileSystem> fileSystem_;
};

}  // namespace

// The name marks the log lines and serves as the volume ID, while the scheme decides which URIs
// are served. Two file systems can therefore share a scheme and still be told apart in one log.
CMemoryFileSystem::CMemoryFileSystem(std::string name, const char* scheme)
    : name_(std::move(name)),
      scheme_(scheme),
      listeners_(newObject<TFrailArray<IFileSystemVolumeListener>>()) {}

// Recurses towards the root, so "/a/b" makes "/a" first. The root and the empty path end the
// recursion and get no entry. Adding an existing folder again changes nothing.
void CMemoryFileSystem::addFolder(const std::string& path) {
    if (path == "/" || path.empty()) return;
    addFolder(parentOf(path));
    entries_[path].folder = true;
}

void CMemoryFileSystem::addFile(const std::string& path, const std::string& contents) {
    addFolder(parentOf(path));
    makeFile(path).data->assign(contents.data(), static_cast<int>(contents.size()));
}

// Gives the file a fresh, empty block. An entry that was there before keeps its times and its
// locked and failingReads marks.
CMemoryFileSystem::Entry& CMemoryFileSystem::makeFile(const std::string& key) {
    Entry& entry = entries_[key];
    entry.folder = false;
    entry.data = newObject<CMemoryBlock>(0, nullptr);
    return entry;
}

void CMemoryFileSystem::lock(const std::string& path) {
    // Unlike operator[], at throws std::out_of_range for a path without an entry, so a misspelt
    // path stops the test here instead of making an entry. The same holds for failReads and
    // setTimes.
    entries_.at(path).locked = true;
}

void CMemoryFileSystem::failReads(const std::string& path) {
    entries_.at(path).failingReads = true;
}

// Nothing else writes the times: they start at zero, and writing through a stream leaves them
// alone. File objects and cursors made earlier keep the times they copied.
void CMemoryFileSystem::setTimes(const std::string& path, std::int64_t creation, std::int64_t lastAccess,
                                 std::int64_t lastWrite) {
    Entry& entry = entries_.at(path);
    entry.creation = creation;
    entry.lastAccess = lastAccess;
    entry.lastWrite = lastWrite;
}

std::string CMemoryFileSystem::contents(const std::string& path) const {
    const auto found = entries_.find(path);
    if (found == entries_.end() || found->second.folder) return "<none>";
    const IMemoryBlock& data = *found->second.data;
    // Built from pointer and size, so zero bytes inside the file are kept.
    return std::string(static_cast<const char*>(data.getData()), static_cast<std::size_t>(data.getSize()));
}

// A folder "/a" with a file "b.txt" holding "hi" gives "/a/ /a/b.txt=hi". The order is that of the
// keys' characters, so "/a.txt" comes between "/a" and "/a/b.txt", because "." sorts before "/".
std::string CMemoryFileSystem::tree() const {
    std::string text;
    for (const auto& [key, entry] : entries_) {
        if (!text.empty()) text += ' ';
        text += entry.folder ? key + "/" : key + "=" + contents(key);
    }
    return text;
}

// With the scheme "mem" the folder "/a" gives "mem:/a/". The root already ends with its slash and
// gets no second one.
std::string CMemoryFileSystem::uriText(const std::string& key, bool folder) const {
    std::string text = toUtf8(scheme_) + ":" + key;
    if (folder && key != "/") text += "/";
    return text;
}

// Takes the path as written and adds no slash, so a caller who wants a folder URI passes "/a/",
// not the key "/a".
P<IURI> CMemoryFileSystem::uri(const std::string& path) const {
    return newObject<CURI>(String((toUtf8(scheme_) + ":" + path).c_str()));
}

void CMemoryFileSystem::announce(bool arrived, IURI* volumeRoot) {
    listeners_->forEachReverse([&](IFileSystemVolumeListener* listener) {
        if (arrived) {
            listener->volumeArrived(this, volumeRoot);
        } else {
            listener->volumeRemoved(this, volumeRoot);
        }
    });
}

P<IStreamFactory> CMemoryFileSystem::streamFactory() {
    return newObject<CMemoryStreamFactory>(this);
}

// Both "/a" and "/a/" give "/a"; an empty path gives "/". The loop keeps the first character, so
// the root does not shrink to nothing.
std::string CMemoryFileSystem::keyOf(IURI* uri) {
    std::string key = toUtf8(uri->getPath());
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    return key.empty() ? "/" : key;
}

CMemoryFileSystem::Entry* CMemoryFileSystem::find(const std::string& key) {
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : &found->second;
}

// The root counts as a folder although find gives null for it, so code that must accept the root
// asks here.
bool CMemoryFileSystem::isFolder(const std::string& key) const {
    const auto found = entries_.find(key);
    return key == "/" || (found != entries_.end() && found->second.folder);
}

std::vector<std::string> CMemoryFileSystem::childrenOf(const std::string& key) const {
    std::vector<std::string> children;
    for (const auto& entry : entries_) {
        // The root is left out because parentOf gives it as its own parent. Only direct children
        // match: for "/a" the key "/a/b" is taken and "/a/b/c" is not.
        if (entry.first != "/" && parentOf(entry.first) == key) children.push_back(entry.first);
    }
    return children;
}

void CMemoryFileSystem::record(const std::string& operation, const std::string& argument) {
    // Gives, for example, "mem createFolder /a"; without an argument no blank is left at the end.
    calls->push_back(name_ + " " + operation + (argument.empty() ? "" : " " + argument));
}

bool CMemoryFileSystem::handlesURI(IURI* uri) {
    // Logged whatever the answer, so a test also sees the questions this file system declined.
    record("handlesURI", toUtf8(uri->toString()));
    return uri->isScheme(scheme_);
}

bool CMemoryFileSystem::handlesVolumeID(const String& id) {
    record("handlesVolumeID", toUtf8(id));
    return toUtf8(id) == name_;
}

P<IFileSystemVolume> CMemoryFileSystem::getVolume(IURI* uri) {
    record("getVolume", keyOf(uri));
    return nullptr;
}

P<IFileSystemVolume> CMemoryFileSystem::getVolumeByID(const String& id) {
    record("getVolumeByID", toUtf8(id));
    return nullptr;
}

P<IConstEnum> CMemoryFileSystem::getVolumes(const String& kind) {
    record("getVolumes", toUtf8(kind));
    return enumerationOf(name_.c_str());
}

void CMemoryFileSystem::addVolumeListener(IFileSystemVolumeListener* listener) {
    // The overloads differ in the word they log and in the flag they give the list: false here,
    // true for the one that takes a P.
    record("addVolumeListener", "frail");
    listeners_->add(listener, false);
}

void CMemoryFileSystem::addVolumeListener(const P<IFileSystemVolumeListener>& listener) {
    record("addVolumeListener", "owned");
    listeners_->add(listener.get(), true);
}

void CMemoryFileSystem::removeVolumeListener(IFileSystemVolumeListener* listener) {
    record("removeVolumeListener");
    listeners_->remove(listener);
}

std::int64_t CMemoryFileSystem::getAvailableSpace(IURI* uri) {
    record("getAvailableSpace", keyOf(uri));
    return 1000;
}

P<IConstEnum> CMemoryFileSystem::getSpecialFolders() {
    record("getSpecialFolders");
    return enumerationOf((name_ + " special").c_str());
}

P<IConstEnum> CMemoryFileSystem::getFolderChain(IURI* uri) {
    record("getFolderChain", keyOf(uri));
    return newObject<CConstArray>()->enumerateConst();
}

P<IFileObjectCursor> CMemoryFileSystem::createFolderCursor(IURI* folder, const String&) {
    record("createFolderCursor", keyOf(folder));
    if (!isFolder(keyOf(folder))) throw CFileNotFoundError(folder);
    return newObject<CMemoryFolderCursor>(this, keyOf(folder));
}

P<IFileObjectCursor> CMemoryFileSystem::createShellFolderCursor(IURI* folder) {
    record("createShellFolderCursor", keyOf(folder));
    if (!isFolder(keyOf(folder))) throw CFileNotFoundError(folder);
    return newObject<CMemoryFolderCursor>(this, keyOf(folder));
}

bool CMemoryFileSystem::isShellURI(IURI* uri) {
    record("isShellURI", keyOf(uri));
    return false;
}

P<IFileObject> CMemoryFileSystem::getFileObject(IURI* uri) {
    const std::string key = keyOf(uri);
    record("getFileObject", key);
    const Entry* entry = find(key);
    const bool folder = isFolder(key);
    // A folder passes with or without a final slash. A file's key is also reached by
    // "mem:/a.txt/", which is refused because the URI claims to be a directory.
    if (!folder && (!entry || uri->isDirectory())) throw CFileNotFoundError(uri);
    return newObject<CMemoryFileObject>(recordOf(*this, key));
}

P<IFileInformation> CMemoryFileSystem::getFileInformation(IURI* uri) {
    record("getFileInformation", keyOf(uri));
    return nullptr;
}

void CMemoryFileSystem::copyFile(IURI* source, IURI* destination, bool overwrite,
                                 IProgressListener* progress) {
    record("copyFile", keyOf(source) + " " + keyOf(destination));
    if (!copies) IFileSystem::copyFile(source, destination, overwrite, progress);
    const Entry* from = find(keyOf(source));
    // The scheme check goes through handlesURI, so a copy leaves that line in the log after its
    // own.
    if (!handlesURI(source) || !from || from->folder) throw CFileNotFoundError(source);
    const Entry* to = find(keyOf(destination));
    if (to && !overwrite) throw CFileError("The file exists.");
    // Copied before addFile gives the destination a new block, so copying a file onto itself keeps
    // its contents.
    const std::string bytes = contents(keyOf(source));
    const auto size = static_cast<std::int64_t>(bytes.size());
    // Asked before anything is written, because a stop must leave the destination alone.
    if (progress && !progress->onProgress(size, size)) return;
    addFile(keyOf(destination), bytes);
}

// Recycled entries are kept nowhere: true just lets the caller erase the entry as in a plain
// deletion. The deleting methods ask only when the bin is wanted, so plain deletions ignore the
// recycling setting.
bool CMemoryFileSystem::keepsRecycled() const {
    if (recycling == Recycling::fails)
        throw CError(String("the recycle bin takes nothing"), String(nullStringTag));
    return recycling == Recycling::recycles;
}

bool CMemoryFileSystem::deleteFile(IURI* uri, bool toRecycleBin) {
    const std::string key = keyOf(uri);
    record("deleteFile", key + (toRecycleBin ? " recycle" : ""));
    // Comes before the lookup, so with Recycling::fails even a path that does not exist throws
    // instead of giving false.
    if (toRecycleBin && !keepsRecycled()) return false;
    const Entry* entry = find(key);
    if (!entry || entry->folder) return false;
    entries_.erase(key);
    return true;
}

bool CMemoryFileSystem::deleteFolder(IURI* uri, bool toRecycleBin) {
    const std::string key = keyOf(uri);
    record("deleteFolder", key + (toRecycleBin ? " recycle" : ""));
    if (toRecycleBin && !keepsRecycled()) return false;
    const Entry* entry = find(key);
    // The root has no entry and so cannot be deleted. A folder that still has children stays;
    // deleteFolderTree is the one that takes them along.
    if (!entry || !entry->folder || !childrenOf(key).empty()) return false;
    entries_.erase(key);
    return true;
}

bool CMemoryFileSystem::deleteFolderTree(IURI* uri, bool toRecycleBin) {
    const std::string key = keyOf(uri);
    record("deleteFolderTree", key + (toRecycleBin ? " recycle" : ""));
    if (toRecycleBin && !keepsRecycled()) return false;
    const Entry* entry = find(key);
    if (!entry || !entry->folder) return false;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // The added slash keeps siblings out: deleting "/a" takes "/a/b" but not "/ab". The walk
        // covers the whole map because a key such as "/a.txt" can sort between the folder and its
        // contents.
        const bool inside = it->first == key || it->first.starts_with(key + "/");
        // Erasing invalidates the iterator, so the walk goes on from the one that erase returns.
        it = inside ? entries_.erase(it) : std::next(it);
    }
    return true;
}

bool CMemoryFileSystem::createFolder(IURI* uri, bool failIfExists) {
    const std::string key = keyOf(uri);
    record("createFolder", key);
    if (isFolder(key)) return !failIfExists;
    // Looks for a file on the way up before changing anything, because addFolder would turn such a
    // file into a folder. With a file "/a/b", creating "/a/b/c" answers false and adds nothing.
    for (std::string at = key; at != "/"; at = parentOf(at)) {
        const Entry* entry = find(at);
        if (entry && !entry->folder) return false;
    }
    addFolder(key);
    return true;
}

StreamFactoryRegistration::StreamFactoryRegistration(P<IStreamFactory> factory)
    : factory_(std::move(factory)) {
    // The parameter has been moved from, so the member is used; it also keeps the pointer that the
    // destructor must take out again.
    IStreamManager::get()->addFactory(factory_.get());
}

StreamFactoryRegistration::~StreamFactoryRegistration() {
    IStreamManager::get()->removeFactory(factory_.get());
}

}  // namespace vora::test
