#pragma once

#include "vora/core/CObject.h"
#include "vora/core/IMutex.h"
#include "vora/core/P.h"
#include "vora/streams/IStreamManager.h"
#include "vora/values/TSimpleArray.h"

namespace vora {

/// The library's stream manager. A request goes to the factories in the order of registration and
/// takes the first stream one gives; an open form throws CFileNotFoundError for the URI when none
/// gives one. An error of a factory ends the request without asking the rest.
///
/// Any thread may call it. Requests are served one at a time under a re-entrant mutex that is held
/// while the factories run, so a factory may itself open streams through the manager, and a slow
/// open holds up every other request. A request asks the factories registered when it began: one
/// added or removed meanwhile, by a factory that is being asked, counts from the next request on.
class CStreamManager final : public CObject, public virtual IStreamManager {
public:
    CStreamManager();
    CStreamManager(const CStreamManager&) = delete;
    CStreamManager& operator=(const CStreamManager&) = delete;

    void addFactory(IStreamFactory* factory) override;
    void removeFactory(IStreamFactory* factory) override;

    P<IInStream> tryOpenInStream(IURI* uri, int shareMode) override;
    P<IResetableInStream> tryOpenResetableInStream(IURI* uri, int shareMode) override;
    P<ISeekableInStream> tryOpenSeekableInStream(IURI* uri, int shareMode) override;
    P<IOutStream> tryOpenOutStream(IURI* uri, int shareMode, int creation, bool deleteOnClose) override;
    P<IResetableOutStream> tryOpenResetableOutStream(IURI* uri, int shareMode, int creation,
                                                     bool deleteOnClose) override;
    P<ISeekableOutStream> tryOpenSeekableOutStream(IURI* uri, int shareMode, int creation,
                                                   bool deleteOnClose) override;
    P<IIOStream> tryOpenIOStream(IURI* uri, int shareMode, int creation, bool deleteOnClose) override;
    P<IResetableIOStream> tryOpenResetableIOStream(IURI* uri, int shareMode, int creation,
                                                   bool deleteOnClose) override;
    P<ISeekableIOStream> tryOpenSeekableIOStream(IURI* uri, int shareMode, int creation,
                                                 bool deleteOnClose) override;

private:
    static constexpr int growBy = 10;

    /// The first stream that the factories' try form gives for the arguments, or null.
    template <class Stream, class... Args>
    P<Stream> tryEach(P<Stream> (IStreamFactory::*tryForm)(Args...), Args... args);

    P<IMutex> mutex_;
    P<TCleaningSimpleArray<P<IStreamFactory>>> factories_;
};

}  // namespace vora
