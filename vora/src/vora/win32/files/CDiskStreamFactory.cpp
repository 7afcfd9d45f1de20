#include "vora/win32/files/CDiskStreamFactory.h"

#include "vora/uri/IURI.h"
#include "vora/win32/files/CDiskIOStream.h"
#include "vora/win32/files/CDiskInStream.h"
#include "vora/win32/files/CDiskOutStream.h"

namespace vora::win32 {

namespace {

/// The one body of the nine try forms: null for a URI of another scheme, else a new Stream made
/// from the URI and the arguments, as the interface Result.
template <class Result, class Stream, class... Arguments>
P<Result> serve(IURI* uri, Arguments... arguments) {
    if (uri && uri->hasScheme() && !uri->isScheme("file")) return nullptr;
    return newObject<Stream>(uri, arguments...);
}

}  // namespace

P<IInStream> CDiskStreamFactory::tryOpenInStream(IURI* uri, int shareMode) {
    return serve<IInStream, CDiskInStream>(uri, shareMode);
}

P<IResetableInStream> CDiskStreamFactory::tryOpenResetableInStream(IURI* uri, int shareMode) {
    return serve<IResetableInStream, CDiskInStream>(uri, shareMode);
}

P<ISeekableInStream> CDiskStreamFactory::tryOpenSeekableInStream(IURI* uri, int shareMode) {
    return serve<ISeekableInStream, CDiskInStream>(uri, shareMode);
}

P<IOutStream> CDiskStreamFactory::tryOpenOutStream(IURI* uri, int shareMode, int creation,
                                                   bool deleteOnClose) {
    return serve<IOutStream, CDiskOutStream>(uri, shareMode, creation, deleteOnClose);
}

P<IResetableOutStream> CDiskStreamFactory::tryOpenResetableOutStream(IURI* uri, int shareMode, int creation,
                                                                     bool deleteOnClose) {
    return serve<IResetableOutStream, CDiskOutStream>(uri, shareMode, creation, deleteOnClose);
}

P<ISeekableOutStream> CDiskStreamFactory::tryOpenSeekableOutStream(IURI* uri, int shareMode, int creation,
                                                                   bool deleteOnClose) {
    return serve<ISeekableOutStream, CDiskOutStream>(uri, shareMode, creation, deleteOnClose);
}

P<IIOStream> CDiskStreamFactory::tryOpenIOStream(IURI* uri, int shareMode, int creation, bool deleteOnClose) {
    return serve<IIOStream, CDiskIOStream>(uri, shareMode, creation, CDiskIOStream::accessReadWrite,
                                           deleteOnClose);
}

P<IResetableIOStream> CDiskStreamFactory::tryOpenResetableIOStream(IURI* uri, int shareMode, int creation,
                                                                   bool deleteOnClose) {
    return serve<IResetableIOStream, CDiskIOStream>(uri, shareMode, creation, CDiskIOStream::accessReadWrite,
                                                    deleteOnClose);
}

P<ISeekableIOStream> CDiskStreamFactory::tryOpenSeekableIOStream(IURI* uri, int shareMode, int creation,
                                                                 bool deleteOnClose) {
    return serve<ISeekableIOStream, CDiskIOStream>(uri, shareMode, creation, CDiskIOStream::accessReadWrite,
                                                   deleteOnClose);
}

}  // namespace vora::win32
