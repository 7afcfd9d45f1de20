// The open forms of the stream factories, written once: each is its try form, and a URI that the
// try form does not serve is a file that was not found.

#include "vora/streams/IStreamFactory.h"

#include "vora/core/errors.h"
#include "vora/uri/IURI.h"

namespace vora {

namespace {

// Only a null stream becomes CFileNotFoundError, which carries the URI asked for; an exception
// thrown by the try form passes through as it is.
template <class Stream>
P<Stream> orNotFound(P<Stream> stream, IURI* uri) {
    if (!stream) throw CFileNotFoundError(uri);
    return stream;
}

}  // namespace

// The try form that runs is the one of the concrete factory, so a factory supplies the try forms
// and callers choose between a null result and an exception.
P<IInStream> IStreamFactory::openInStream(IURI* uri, int shareMode) {
    return orNotFound(tryOpenInStream(uri, shareMode), uri);
}

P<IResetableInStream> IStreamFactory::openResetableInStream(IURI* uri, int shareMode) {
    return orNotFound(tryOpenResetableInStream(uri, shareMode), uri);
}

P<ISeekableInStream> IStreamFactory::openSeekableInStream(IURI* uri, int shareMode) {
    return orNotFound(tryOpenSeekableInStream(uri, shareMode), uri);
}

// The output forms report a missing stream in the same way whatever creation says: a null from the
// try form is "not found" even when the caller meant to make a new file. Creation and
// deleteOnClose are only passed on.
P<IOutStream> IStreamFactory::openOutStream(IURI* uri, int shareMode, int creation, bool deleteOnClose) {
    return orNotFound(tryOpenOutStream(uri, shareMode, creation, deleteOnClose), uri);
}

P<IResetableOutStream> IStreamFactory::openResetableOutStream(IURI* uri, int shareMode, int creation,
                                                              bool deleteOnClose) {
    return orNotFound(tryOpenResetableOutStream(uri, shareMode, creation, deleteOnClose), uri);
}

P<ISeekableOutStream> IStreamFactory::openSeekableOutStream(IURI* uri, int shareMode, int creation,
                                                            bool deleteOnClose) {
    return orNotFound(tryOpenSeekableOutStream(uri, shareMode, creation, deleteOnClose), uri);
}

// A stream for both directions must come from one try form; the result is not assembled from
// separate input and output streams.
P<IIOStream> IStreamFactory::openIOStream(IURI* uri, int shareMode, int creation, bool deleteOnClose) {
    return orNotFound(tryOpenIOStream(uri, shareMode, creation, deleteOnClose), uri);
}

P<IResetableIOStream> IStreamFactory::openResetableIOStream(IURI* uri, int shareMode, int creation,
                                                            bool deleteOnClose) {
    return orNotFound(tryOpenResetableIOStream(uri, shareMode, creation, deleteOnClose), uri);
}

P<ISeekableIOStream> IStreamFactory::openSeekableIOStream(IURI* uri, int shareMode, int creation,
                                                          bool deleteOnClose) {
    return orNotFound(tryOpenSeekableIOStream(uri, shareMode, creation, deleteOnClose), uri);
}

}  // namespace vora
