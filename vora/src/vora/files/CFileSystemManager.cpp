#include "vora/files/CFileSystemManager.h"

#include <functional>

#include "vora/core/errors.h"
#include "vora/files/IFileInformation.h"
#include "vora/files/IFileObject.h"
#include "vora/files/IFileObjectCursor.h"
#include "vora/files/IFileSystemVolume.h"
#include "vora/files/IProgressListener.h"
#include "vora/streams/IStreamManager.h"
#include "vora/text/IString.h"
#include "vora/text/IStringLocalizer.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/uri/IURI.h"
#include "vora/values/CConstArray.h"
#include "vora/values/CFileTimes.h"

namespace vora {

namespace {

constexpr bool lastFirst = true;
constexpr bool firstToLast = false;
constexpr int growBy = 10;
constexpr int copyBufferSize = 65536;
constexpr std::int64_t microsPerMilli = 1000;

bool isEmptyURI(const IURI* uri) {
    return !uri || uri->isEmpty();
}

/// A non-empty URI without a final "/".
bool namesFile(const IURI* uri) {
    return !isEmptyURI(uri) && !uri->isDirectory();
}

bool namesFolder(const IURI* uri) {
    return !isEmptyURI(uri) && uri->isDirectory();
}

[[noreturn]] void throwInvalidArgument() {
    throw CInvalidArgError(String(), String(), nullptr, nullptr);
}

/// A CFileError without URI whose localised message names the two URIs of the operation.
[[noreturn]] void throwPairError(const char* key, const char* defaultText, const IURI* source,
                                 const IURI* destination) {
    throw CFileError(localize(key, defaultText)
                         .replace("%SRC%", source->toString())
                         .replace("%DEST%", destination->toString()));
}

[[noreturn]] void throwMoveFolderFailed(const IURI* source, const IURI* destination) {
    throwPairError("vora.CFileSystemManager.MoveFolderFailed", "Error moving folder '%SRC%' to '%DEST%'.",
                   source, destination);
}

/// The text by which the manager tells whether two URIs name one entry: scheme, authority and the
/// decoded path with its dot segments removed, lower-cased. Query and fragment name no other file.
/// Letter case is ignored because the platform's file names ignore it: a copy or move between two
/// spellings of one file would otherwise delete or truncate the only copy.
String identityOf(const IURI* uri) {
    String text = uri->getScheme() + "://";
    if (uri->hasAuthority()) text += uri->getAuthority();
    if (uri->hasPath()) text += uri->getPath();
    return text.toLowerCase();
}

bool isSameEntry(const IURI* a, const IURI* b) {
    return identityOf(a)->equals(identityOf(b).get(), 0, -1);
}

/// Whether the folder inner is outer or lies anywhere below it; both are directory URIs, so the
/// texts end with "/" and a prefix is a whole folder.
bool isWithinFolder(const IURI* inner, const IURI* outer) {
    return identityOf(inner)->startsWith(identityOf(outer).get(), 0);
}

/// Passes every call on to the caller's listener and remembers whether it ever asked to stop, which
/// a file system's copy may not report.
class CStopRecorder final : public CObject, public virtual IProgressListener {
public:
    explicit CStopRecorder(IProgressListener* listener) : listener_(listener) {}

    bool onProgress(std::int64_t done, std::int64_t total) override {
        return record(listener_->onProgress(done, total));
    }
    bool onFileProgress(const String& name, std::int64_t done, std::int64_t total) override {
        return record(listener_->onFileProgress(name, done, total));
    }
    bool stopped() const noexcept { return stopped_; }

private:
    bool record(bool goOn) {
        if (!goOn) stopped_ = true;
        return goOn;
    }

    P<IProgressListener> listener_;
    bool stopped_ = false;
};

/// The destination of a copy by streams, opened (and so created or emptied) at the first write: a
/// copy that the listener stops, or whose source fails, before a byte is written leaves the file as
/// it was.
class CDeferredOutStream final : public CObject, public virtual IOutStream {
public:
    explicit CDeferredOutStream(IURI* uri) : uri_(uri) {}

    /// Opens the destination unless that has happened; an empty source still makes its file.
    IOutStream& open() {
        if (!target_) {
            target_ = IStreamManager::get()->openOutStream(uri_.get(), IStreamFactory::shareNone,
                                                           IStreamFactory::createAlways, false);
        }
        return *target_;
    }
    bool isOpen() const noexcept { return static_cast<bool>(target_); }

    std::int64_t getPosition() override { return target_ ? target_->getPosition() : 0; }
    std::int64_t getSize() override { return target_ ? target_->getSize() : 0; }
    bool isClosed() override { return target_ && target_->isClosed(); }
    void close() override {
        if (target_) target_->close();
    }
    P<IURI> getURI() override { return target_ ? target_->getURI() : uri_->clone(); }
    using IOutStream::write;
    void write(const void* data, int length) override { open().write(data, length); }
    void flush() override {
        if (target_) target_->flush();
    }

private:
    P<IURI> uri_;
    P<IOutStream> target_;
};

}  // namespace

CFileSystemManager::CFileSystemManager()
    : mutex_(createMutex()),
      fileSystems_(newObject<CArray>(growBy)),
      listeners_(newObject<TFrailArray<IFileSystemVolumeListener>>()) {}

CFileSystemManager::~CFileSystemManager() {
    // A file system that outlives the manager must not keep calling it.
    if (listeners_->count() > 0) {
        for (const P<IFileSystem>& fileSystem : fileSystems()) {
            try {
                fileSystem->removeVolumeListener(this);
            } catch (...) {
                // Nothing may leave a destructor; the file system goes with the manager's reference.
            }
        }
    }
    listeners_ = nullptr;
    fileSystems_ = nullptr;
}

std::vector<P<IFileSystem>> CFileSystemManager::fileSystems() const {
    std::vector<P<IFileSystem>> list;
    list.reserve(static_cast<std::size_t>(fileSystems_->getCount()));
    for (int k = 0; k < fileSystems_->getCount(); ++k) {
        if (auto* fileSystem = dynamic_cast<IFileSystem*>(fileSystems_->get(k)))
            list.emplace_back(fileSystem);
    }
    return list;
}

P<IFileSystem> CFileSystemManager::serving(IURI* uri, bool lastFirstOrder) const {
    if (!uri) return nullptr;
    const std::vector<P<IFileSystem>> list = fileSystems();
    for (std::size_t k = 0; k < list.size(); ++k) {
        const P<IFileSystem>& fileSystem = list[lastFirstOrder ? list.size() - 1 - k : k];
        if (fileSystem->handlesURI(uri)) return fileSystem;
    }
    return nullptr;
}

namespace {

/// The file system that serves the URI, or CURITypeNotSupportedError naming it.
P<IFileSystem> required(P<IFileSystem> fileSystem, IURI* uri) {
    if (!fileSystem) throw CURITypeNotSupportedError(uri);
    return fileSystem;
}

}  // namespace

bool CFileSystemManager::handlesURI(IURI* uri) {
    const CMutexLock lock(mutex_);
    return static_cast<bool>(serving(uri, lastFirst));
}

bool CFileSystemManager::handlesVolumeID(const String& id) {
    const CMutexLock lock(mutex_);
    const std::vector<P<IFileSystem>> list = fileSystems();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if ((*it)->handlesVolumeID(id)) return true;
    }
    return false;
}

P<IFileSystemVolume> CFileSystemManager::getVolume(IURI* uri) {
    const CMutexLock lock(mutex_);
    return required(serving(uri, lastFirst), uri)->getVolume(uri);
}

P<IFileSystemVolume> CFileSystemManager::getVolumeByID(const String& id) {
    const CMutexLock lock(mutex_);
    const std::vector<P<IFileSystem>> list = fileSystems();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if ((*it)->handlesVolumeID(id)) return (*it)->getVolumeByID(id);
    }
    throw CInvalidVolumeIDError(id);
}

P<IConstEnum> CFileSystemManager::getVolumes(const String& kind) {
    const CMutexLock lock(mutex_);
    const P<CConstArray> all = newObject<CConstArray>();
    for (const P<IFileSystem>& fileSystem : fileSystems()) {
        if (const P<IConstEnum> volumes = fileSystem->getVolumes(kind)) all->addAll(volumes.get());
    }
    return all->enumerateConst();
}

void CFileSystemManager::addVolumeListener(IFileSystemVolumeListener* listener) {
    if (!listener) return;
    const CMutexLock lock(mutex_);
    listeners_->add(listener, false);
    if (listeners_->count() != 1) return;
    const std::vector<P<IFileSystem>> list = fileSystems();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        (*it)->addVolumeListener(static_cast<IFileSystemVolumeListener*>(this));
    }
}

void CFileSystemManager::addVolumeListener(const P<IFileSystemVolumeListener>& listener) {
    if (!listener) return;
    const CMutexLock lock(mutex_);
    listeners_->add(listener.get(), true);
    if (listeners_->count() != 1) return;
    const std::vector<P<IFileSystem>> list = fileSystems();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        (*it)->addVolumeListener(static_cast<IFileSystemVolumeListener*>(this));
    }
}

void CFileSystemManager::removeVolumeListener(IFileSystemVolumeListener* listener) {
    const CMutexLock lock(mutex_);
    listeners_->remove(listener);
    if (listeners_->count() != 0) return;
    const std::vector<P<IFileSystem>> list = fileSystems();
    for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)->removeVolumeListener(this);
}

std::int64_t CFileSystemManager::getAvailableSpace(IURI* uri) {
    const CMutexLock lock(mutex_);
    return required(serving(uri, lastFirst), uri)->getAvailableSpace(uri);
}

P<IConstEnum> CFileSystemManager::getSpecialFolders() {
    const CMutexLock lock(mutex_);
    const P<CConstArray> all = newObject<CConstArray>();
    for (const P<IFileSystem>& fileSystem : fileSystems()) {
        if (const P<IConstEnum> folders = fileSystem->getSpecialFolders()) all->addAll(folders.get());
    }
    return all->enumerateConst();
}

P<IConstEnum> CFileSystemManager::getFolderChain(IURI* uri) {
    const CMutexLock lock(mutex_);
    return required(serving(uri, lastFirst), uri)->getFolderChain(uri);
}

P<IFileObjectCursor> CFileSystemManager::createFolderCursor(IURI* folder, const String& pattern) {
    const CMutexLock lock(mutex_);
    return required(serving(folder, lastFirst), folder)->createFolderCursor(folder, pattern);
}

P<IFileObjectCursor> CFileSystemManager::createShellFolderCursor(IURI* folder) {
    const CMutexLock lock(mutex_);
    return required(serving(folder, lastFirst), folder)->createShellFolderCursor(folder);
}

bool CFileSystemManager::isShellURI(IURI* uri) {
    const CMutexLock lock(mutex_);
    return required(serving(uri, firstToLast), uri)->isShellURI(uri);
}

P<IFileObject> CFileSystemManager::getFileObject(IURI* uri) {
    const CMutexLock lock(mutex_);
    return required(serving(uri, lastFirst), uri)->getFileObject(uri);
}

P<IFileInformation> CFileSystemManager::getFileInformation(IURI* uri) {
    const CMutexLock lock(mutex_);
    return required(serving(uri, firstToLast), uri)->getFileInformation(uri);
}

void CFileSystemManager::copyFile(IURI* source, IURI* destination, bool overwrite,
                                  IProgressListener* progress) {
    if (!namesFile(source) || !namesFile(destination)) throwInvalidArgument();
    if (isSameEntry(source, destination)) {
        throwPairError(
            "vora.CFileSystemManager.CopyFile.Error.SameFile",
            "Error copying file '%SRC%' to '%DEST%'. The source and the destination are the same file.",
            source, destination);
    }
    bool removeDestination = false;
    {
        const CMutexLock lock(mutex_);
        if (const P<IFileSystem> fileSystem = serving(destination, lastFirst)) {
            try {
                fileSystem->copyFile(source, destination, overwrite, progress);
                return;
            } catch (const CMethodNotImplementedError&) {
                // This file system cannot copy: the streams below do, and no other one is asked.
            }
        }
        removeDestination = !copyByStreams(source, destination, overwrite, progress);
    }
    if (removeDestination) deleteFile(destination, false);
}

bool CFileSystemManager::copyByStreams(IURI* source, IURI* destination, bool overwrite,
                                       IProgressListener* progress) {
    const bool replacing = fileExists(destination);
    if (!overwrite && replacing) {
        throwPairError("vora.CFileSystemManager.CopyFile.Error.FileExists",
                       "Error copying file '%SRC%' to '%DEST%'. The file already exists.", source,
                       destination);
    }
    // The source first: one that is missing or locked must not cost the destination its contents.
    const P<IInStream> input = IStreamManager::get()->openInStream(source, IStreamFactory::shareRead);
    const P<CDeferredOutStream> output = newObject<CDeferredOutStream>(destination);
    if (!replacing) {
        const bool completed = copyStream(input.get(), output.get(), progress, copyBufferSize);
        if (completed) output->open();
        input->close();
        output->close();
        return completed || !output->isOpen();
    }

    // The file that is replaced is kept beside it until the new copy is whole, and put back when the
    // copy fails or is stopped once it has begun to write: no file system offers a rename that
    // would let the copy be made aside instead.
    const P<IURI> kept = freeNameBeside(destination);
    try {
        copyWhole(destination, kept.get());
    } catch (...) {
        // A disk without room for the copy beside leaves part of it there; the old file is untouched.
        forget(kept.get());
        throw;
    }
    bool completed = false;
    try {
        completed = copyStream(input.get(), output.get(), progress, copyBufferSize);
        if (completed) output->open();
        input->close();
        output->close();
    } catch (...) {
        output->close();
        try {
            if (output->isOpen()) copyWhole(kept.get(), destination);
            deleteFile(kept.get(), false);
        } catch (const CException&) {
            // The old contents stay under the name beside; the copy's own failure is reported.
        }
        throw;
    }
    if (!completed && output->isOpen()) copyWhole(kept.get(), destination);
    deleteFile(kept.get(), false);
    return true;
}

void CFileSystemManager::copyWhole(IURI* source, IURI* destination) {
    const P<IStreamFactory> streams = IStreamManager::get();
    const P<IInStream> input = streams->openInStream(source, IStreamFactory::shareRead);
    const P<IOutStream> output =
        streams->openOutStream(destination, IStreamFactory::shareNone, IStreamFactory::createAlways, false);
    copyStream(input.get(), output.get(), nullptr, copyBufferSize);
    input->close();
    output->close();
}

void CFileSystemManager::forget(IURI* file) noexcept {
    try {
        if (fileExists(file)) deleteFile(file, false);
    } catch (...) {
        // What stays is a copy only; the failure that led here is the one to report.
    }
}

P<IURI> CFileSystemManager::freeNameBeside(IURI* uri) {
    constexpr int attempts = 1000;
    const bool folder = uri->isDirectory();
    String path = uri->hasPath() ? uri->getPath() : String();
    if (folder) path = path.slice(0, path->getLength() - 1);
    const String none(nullStringTag);
    for (int n = 1; n <= attempts; ++n) {
        const String name = path + ".~old" + intToString(n);
        const auto beside = [&](const String& text) -> P<IURI> {
            return newObject<CURI>(uri->getScheme(), text, uri->hasHost() ? uri->getHost() : none,
                                   uri->getPortString(), uri->getUserInfo(), none, none);
        };
        const P<IURI> asFile = beside(name);
        const P<IURI> asFolder = beside(name + "/");
        if (!fileExists(asFile.get()) && !folderExists(asFolder.get())) return folder ? asFolder : asFile;
    }
    throw CFileError(localize("vora.CFileSystemManager.NoFreeName", "No free name beside '%URI%'.")
                         .replace("%URI%", uri->toString()));
}

bool CFileSystemManager::deleteFile(IURI* uri, bool toRecycleBin) {
    const CMutexLock lock(mutex_);
    const P<IFileSystem> fileSystem = serving(uri, firstToLast);
    return fileSystem && fileSystem->deleteFile(uri, toRecycleBin);
}

bool CFileSystemManager::deleteFolder(IURI* uri, bool toRecycleBin) {
    const CMutexLock lock(mutex_);
    const P<IFileSystem> fileSystem = serving(uri, firstToLast);
    return fileSystem && fileSystem->deleteFolder(uri, toRecycleBin);
}

bool CFileSystemManager::deleteFolderTree(IURI* uri, bool toRecycleBin) {
    const CMutexLock lock(mutex_);
    const P<IFileSystem> fileSystem = serving(uri, firstToLast);
    return fileSystem && fileSystem->deleteFolderTree(uri, toRecycleBin);
}

bool CFileSystemManager::createFolder(IURI* uri, bool failIfExists) {
    const CMutexLock lock(mutex_);
    return required(serving(uri, firstToLast), uri)->createFolder(uri, failIfExists);
}

void CFileSystemManager::addFileSystem(IFileSystem* fileSystem) {
    if (!fileSystem) return;
    const CMutexLock lock(mutex_);
    fileSystems_->add(fileSystem);
    if (listeners_->count() > 0) fileSystem->addVolumeListener(static_cast<IFileSystemVolumeListener*>(this));
}

void CFileSystemManager::removeFileSystem(IFileSystem* fileSystem) {
    if (!fileSystem) return;
    const CMutexLock lock(mutex_);
    const int index = fileSystems_->indexOf(fileSystem);
    if (index < 0) return;
    const P<IFileSystem> kept(fileSystem);
    kept->removeVolumeListener(this);
    // The file system may have changed the registrations from inside that call.
    const int now = fileSystems_->indexOf(fileSystem);
    if (now >= 0) fileSystems_->removeAt(now);
}

P<IFileObject> CFileSystemManager::getFileObjectOrNull(IURI* uri) {
    try {
        return getFileObject(uri);
    } catch (const CError&) {
        return nullptr;
    }
}

std::int64_t CFileSystemManager::getFileSize(IURI* uri) {
    if (!namesFile(uri)) throw CFileNotFoundError(uri);
    const P<IFileObject> file = getFileObjectOrNull(uri);
    if (!file || file->isFolder()) throw CFileNotFoundError(uri);
    return file->getSize();
}

P<IFileTimes> CFileSystemManager::getFileTimes(IURI* uri) {
    if (!namesFile(uri)) throw CFileNotFoundError(uri);
    const P<IFileObject> file = getFileObjectOrNull(uri);
    if (!file) throw CFileNotFoundError(uri);
    return newObject<CFileTimes>(file->getCreationTime() / microsPerMilli,
                                 file->getLastAccessTime() / microsPerMilli,
                                 file->getLastWriteTime() / microsPerMilli, false);
}

bool CFileSystemManager::fileExists(IURI* uri) {
    if (!namesFile(uri)) return false;
    const P<IFileObject> file = getFileObjectOrNull(uri);
    return file && file->isFile();
}

bool CFileSystemManager::folderExists(IURI* uri) {
    if (!namesFolder(uri)) return false;
    const P<IFileObject> folder = getFileObjectOrNull(uri);
    return folder && folder->isFolder();
}

bool CFileSystemManager::moveFile(IURI* source, IURI* destination, bool overwrite,
                                  IProgressListener* progress) {
    if (!namesFile(source) || !namesFile(destination)) throwInvalidArgument();
    // A file system may return normally from a stopped copy and leave a destination that existed
    // before; that destination is no sign that the copy arrived.
    const P<CStopRecorder> recorder = progress ? newObject<CStopRecorder>(progress) : nullptr;
    const auto stopped = [&] { return recorder && recorder->stopped(); };
    // The source goes to the recycle bin only once its copy is whole, and a source that cannot go
    // there (one whose path the shell cannot read, say) undoes the copy.
    const auto recycleSource = [&](const std::function<void()>& undo) {
        bool recycled = false;
        try {
            recycled = deleteFile(source, true);
        } catch (...) {
            undo();
            throw;
        }
        // A source that is gone all the same has its only copy in the destination.
        if (!recycled && fileExists(source)) undo();
        return recycled;
    };

    if (isSameEntry(source, destination) || !overwrite || !fileExists(destination)) {
        // Nothing is replaced: copyFile refuses what it must, and a copy that cannot stay goes, also
        // the part of one that failed half-way where no file was before.
        const bool newFile = !isSameEntry(source, destination) && !fileExists(destination);
        try {
            copyFile(source, destination, overwrite, recorder.get());
        } catch (...) {
            if (newFile) forget(destination);
            throw;
        }
        if (stopped() || !fileExists(destination)) return false;
        return recycleSource([&] { deleteFile(destination, false); });
    }

    // The copy is made beside the destination and takes its place only once the source has gone,
    // so that a move that answers false or throws before that has changed nothing.
    const P<IURI> staged = freeNameBeside(destination);
    const auto forgetStaged = [&] { forget(staged.get()); };
    try {
        copyFile(source, staged.get(), false, recorder.get());
    } catch (...) {
        // A copy that fails half-way (on a full disk, say) leaves its part beside the destination.
        forgetStaged();
        throw;
    }
    if (stopped() || !fileExists(staged.get())) {
        forgetStaged();
        return false;
    }
    if (!recycleSource(forgetStaged)) return false;
    // From here the copy beside holds the only contents of the source until it has replaced the
    // destination: a failure leaves it there.
    copyFile(staged.get(), destination, true, nullptr);
    deleteFile(staged.get(), false);
    return true;
}

bool CFileSystemManager::moveFolder(IURI* source, IURI* destination, bool overwrite) {
    // As for a file: a destination tree that is replaced is kept beside it until the source tree
    // has gone to the recycle bin.
    P<IURI> kept;
    if (!moveFolderRecursive(source, destination, overwrite, &kept)) return false;
    const auto forgetKept = [&] {
        if (kept) deleteFolderTree(kept.get(), false);
    };
    const auto undo = [&] {
        try {
            deleteFolderTree(destination, false);
            if (kept)
                copyTree(kept.get(), destination,
                         createFolderCursor(kept.get(), String(nullStringTag)).get());
            forgetKept();
        } catch (const CException&) {
            // The old tree stays under the name beside; the move's own failure is reported.
        }
    };
    if (!folderExists(destination)) {
        undo();
        return false;
    }
    bool recycled = false;
    try {
        recycled = deleteFolderTree(source, true);
    } catch (...) {
        undo();
        throw;
    }
    if (!recycled && folderExists(source)) {
        undo();
        return false;
    }
    forgetKept();
    return recycled;
}

bool CFileSystemManager::moveFolderRecursive(IURI* source, IURI* destination, bool overwrite,
                                             P<IURI>* keptAside) {
    if (!namesFolder(source) || !namesFolder(destination)) throwInvalidArgument();
    // Everything that can be known before a change is checked before the first one: moving a
    // folder into itself would copy without end, and over one of its ancestors, with overwrite,
    // would delete the source with the destination.
    if (isWithinFolder(destination, source) || isWithinFolder(source, destination)) {
        throwMoveFolderFailed(source, destination);
    }
    if (!folderExists(source)) throw CFileNotFoundError(source);
    const P<IFileObjectCursor> entries = createFolderCursor(source, String(nullStringTag));
    if (!overwrite || !folderExists(destination)) {
        copyTree(source, destination, entries.get());
        return true;
    }

    // The tree that is replaced is copied beside it first and put back when the new one cannot be
    // made whole; it is deleted only once the new tree is complete.
    const P<IURI> kept = freeNameBeside(destination);
    const auto dropKept = [&] {
        try {
            deleteFolderTree(kept.get(), false);
        } catch (const CException&) {
            // Only a copy is left there; the destination is as it was.
        }
    };
    try {
        copyTree(destination, kept.get(), createFolderCursor(destination, String(nullStringTag)).get());
    } catch (const CError&) {
        dropKept();
        throwMoveFolderFailed(source, destination);
    } catch (...) {
        // A read that fails is no error of a file's copy: it passes on as it came.
        dropKept();
        throw;
    }
    try {
        deleteFolderTree(destination, false);
        copyTree(source, destination, entries.get());
    } catch (...) {
        try {
            deleteFolderTree(destination, false);
            copyTree(kept.get(), destination, createFolderCursor(kept.get(), String(nullStringTag)).get());
            deleteFolderTree(kept.get(), false);
        } catch (const CException&) {
            // The old tree stays under the name beside; the move's own failure is reported.
        }
        throw;
    }
    if (keptAside) {
        *keptAside = kept;
    } else {
        deleteFolderTree(kept.get(), false);
    }
    return true;
}

void CFileSystemManager::copyTree(IURI* source, IURI* destination, IFileObjectCursor* entries) {
    if (folderExists(destination)) {
        throwPairError("vora.CFileSystemManager.MoveFolderFailed.FolderExists",
                       "Error moving folder '%SRC%' to '%DEST%'. The folder already exists.", source,
                       destination);
    }
    createFolder(destination, false);
    if (!folderExists(destination)) {
        throwPairError("vora.CFileSystemManager.MoveFolderFailed.CreateFolder",
                       "Error moving folder '%SRC%' to '%DEST%'. Could not create the folder.", source,
                       destination);
    }

    while (entries->next()) {
        const P<IURI> entry = entries->getURI();
        const P<IURI> target = entry->clone();
        target->relativize(source);
        target->resolve(destination);
        // An entry that the file system names outside the source would land outside the
        // destination, and nothing outside it may be touched.
        if (isSameEntry(target.get(), destination) || !isWithinFolder(target.get(), destination)) {
            throwMoveFolderFailed(source, destination);
        }
        if (entries->isFolder()) {
            copyTree(entry.get(), target.get(), createFolderCursor(entry.get(), String(nullStringTag)).get());
            continue;
        }
        try {
            // The tree is new: a file that is there already was not put there by this copy.
            copyFile(entry.get(), target.get(), false, nullptr);
        } catch (const CError&) {
            throwMoveFolderFailed(source, destination);
        }
    }
}

void CFileSystemManager::volumeArrived(IFileSystem*, IURI* volumeRoot) {
    const CMutexLock lock(mutex_);
    listeners_->forEachReverse(
        [&](IFileSystemVolumeListener* listener) { listener->volumeArrived(this, volumeRoot); });
}

void CFileSystemManager::volumeRemoved(IFileSystem*, IURI* volumeRoot) {
    const CMutexLock lock(mutex_);
    listeners_->forEachReverse(
        [&](IFileSystemVolumeListener* listener) { listener->volumeRemoved(this, volumeRoot); });
}

}  // namespace vora
