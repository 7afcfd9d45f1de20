/*
 * Opens a stream for a URI by asking the registered factories in list order until one returns a
 * stream. The open methods differ only in the stream type and arguments they hand to tryEach,
 * which does the walk. The list is shared between threads, so adding, removing and walking it all
 * take mutex_. A null result means that no registered factory serves the URI, and an exception
 * from a factory ends the walk at once.
 */
#include "vora/streams/CStreamManager.h"

#include <vector>

namespace vora {

CStreamManager::CStreamManager()
    : mutex_(createMutex()), factories_(newObject<TCleaningSimpleArray<P<IStreamFactory>>>(growBy)) {}

void CStreamManager::addFactory(IStreamFactory* factory) {
    const CMutexLock lock(mutex_);
    factories_->array().add(P<IStreamFactory>(factory));
}

void CStreamManager::removeFactory(IStreamFactory* factory) {
    const CMutexLock lock(mutex_);
    factories_->array().remove(factory);
}

// Args is deduced from both the member pointer and the arguments, so the arguments must have
// exactly the parameter types of the try form; an int and a long would not match. The lock is held
// while the factories are asked, so a slow open delays the other threads that use the manager.
template <class Stream, class... Args>
P<Stream> CStreamManager::tryEach(P<Stream> (IStreamFactory::*tryForm)(Args...), Args... args) {
    const CMutexLock lock(mutex_);
    // The list as it stood, with a reference to each: a factory may add or remove factories, itself
    // included, while it is asked.
    const TSimpleArray<P<IStreamFactory>>& registered = factories_->array();
    std::vector<P<IStreamFactory>> factories;
    factories.reserve(static_cast<std::size_t>(registered.count()));
    for (int k = 0; k < registered.count(); ++k) factories.push_back(registered[k]);
    for (const P<IStreamFactory>& factory : factories) {
        // The arguments are passed on unmoved, because the next factory needs the same values if
        // this one returns null.
        if (P<Stream> stream = (factory.get()->*tryForm)(args...)) return stream;
    }
    // An empty list ends here too.
    return nullptr;
}

P<IInStream> CStreamManager::tryOpenInStream(IURI* uri, int shareMode) {
    return tryEach(&IStreamFactory::tryOpenInStream, uri, shareMode);
}

P<IResetableInStream> CStreamManager::tryOpenResetableInStream(IURI* uri, int shareMode) {
    return tryEach(&IStreamFactory::tryOpenResetableInStream, uri, shareMode);
}

P<ISeekableInStream> CStreamManager::tryOpenSeekableInStream(IURI* uri, int shareMode) {
    return tryEach(&IStreamFactory::tryOpenSeekableInStream, uri, shareMode);
}

// For output, creation and deleteOnClose reach each factory asked unchanged; the manager does not
// interpret them.
P<IOutStream> CStreamManager::tryOpenOutStream(IURI* uri, int shareMode, int creation, bool deleteOnClose) {
    return tryEach(&IStreamFactory::tryOpenOutStream, uri, shareMode, creation, deleteOnClose);
}

P<IResetableOutStream> CStreamManager::tryOpenResetableOutStream(IURI* uri, int shareMode, int creation,
                                                                 bool deleteOnClose) {
    return tryEach(&IStreamFactory::tryOpenResetableOutStream, uri, shareMode, creation, deleteOnClose);
}

P<ISeekableOutStream> CStreamManager::tryOpenSeekableOutStream(IURI* uri, int shareMode, int creation,
                                                               bool deleteOnClose) {
    return tryEach(&IStreamFactory::tryOpenSeekableOutStream, uri, shareMode, creation, deleteOnClose);
}

P<IIOStream> CStreamManager::tryOpenIOStream(IURI* uri, int shareMode, int creation, bool deleteOnClose) {
    return tryEach(&IStreamFactory::tryOpenIOStream, uri, shareMode, creation, deleteOnClose);
}

P<IResetableIOStream> CStreamManager::tryOpenResetableIOStream(IURI* uri, int shareMode, int creation,
                                                               bool deleteOnClose) {
    return tryEach(&IStreamFactory::tryOpenResetableIOStream, uri, shareMode, creation, deleteOnClose);
}

P<ISeekableIOStream> CStreamManager::tryOpenSeekableIOStream(IURI* uri, int shareMode, int creation,
                                                             bool deleteOnClose) {
    return tryEach(&IStreamFactory::tryOpenSeekableIOStream, uri, shareMode, creation, deleteOnClose);
}

}  // namespace vora
