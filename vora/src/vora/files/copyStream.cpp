#include <cstddef>
#include <memory>

#include "vora/core/CException.h"
#include "vora/files/IFileSystemManager.h"
#include "vora/files/IProgressListener.h"
#include "vora/streams/IInStream.h"
#include "vora/streams/IOutStream.h"

namespace vora {

namespace {

constexpr int defaultBufferSize = 65536;

}  // namespace

bool copyStream(IInStream* in, IOutStream* out, IProgressListener* progress, int bufferSize) {
    // Held for the call: the listener may drop the caller's references to any of them.
    const P<IInStream> input(in);
    const P<IOutStream> output(out);
    const P<IProgressListener> listener(progress);
    if (bufferSize <= 0) bufferSize = defaultBufferSize;
    const auto buffer = std::make_unique_for_overwrite<std::byte[]>(static_cast<std::size_t>(bufferSize));
    const std::int64_t total = input->getSize();
    if (input->isEof()) return true;
    for (;;) {
        const int count = input->read(buffer.get(), bufferSize);
        if (count < 0) throw CException("Input stream read error", String(nullStringTag));
        // Asked before the bytes go out, so that a stop writes nothing more.
        if (listener && !listener->onProgress(input->getPosition(), total)) return false;
        if (count > 0) output->write(buffer.get(), count);
        if (input->isEof()) return true;
    }
}

}  // namespace vora
