// The bodies that the stream interfaces carry themselves: the two copy loops and the second forms
// of read, skip and write.

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

#include "vora/core/CException.h"
#include "vora/core/errors.h"
#include "vora/streams/ICancelable.h"
#include "vora/streams/IIOStream.h"
#include "vora/streams/IInStream.h"
#include "vora/streams/IOutStream.h"
#include "vora/system/IThreadManager.h"

namespace vora {

namespace {

// The basic read, write and skip take an int length, so larger requests have to be cut down to
// this.
constexpr std::size_t largestLength = INT_MAX;

/// The caller's buffer, or one of bufferSize bytes that owner keeps for the call. A size below 1
/// would never move a byte and is refused.
void* copyBuffer(void* buffer, int bufferSize, std::unique_ptr<unsigned char[]>& owner, const IBase* stream) {
    if (bufferSize < 1) throw CInvalidArgError("bufferSize", "copy", stream, nullptr);
    if (buffer) return buffer;
    owner = std::make_unique_for_overwrite<unsigned char[]>(static_cast<std::size_t>(bufferSize));
    return owner.get();
}

[[noreturn]] void throwReadError() {
    throw CException("Input stream read error", String(nullStringTag));
}

// Splits data into pieces that fit an int: 3,000,000,000 bytes go out as 2,147,483,647 and then
// 852,516,353. The loop tests at its end, so an empty span still causes one write of length 0.
template <class Stream>
std::size_t writeInPieces(Stream& stream, std::span<const std::byte> data) {
    std::size_t written = 0;
    do {
        const std::size_t piece = std::min(data.size() - written, largestLength);
        stream.write(data.data() + written, static_cast<int>(piece));
        written += piece;
    } while (written < data.size());
    return written;
}

}  // namespace

// Cancelling is checked before each read and ends the copy without an error; what was written
// until then stays written.
void IInStream::copyTo(IOutStream* out, void* buffer, int bufferSize, ICancelable* cancel) {
    std::unique_ptr<unsigned char[]> owned;
    void* const bytes = copyBuffer(buffer, bufferSize, owned, this);
    while (!isEof()) {
        if (cancel && cancel->isCanceled()) return;
        const int count = read(bytes, bufferSize);
        if (count < 0) throwReadError();
        out->write(bytes, count);
    }
}

// Makes a single read, which may fill only part of the buffer, so callers must go by the returned
// count.
int IInStream::read(std::span<std::byte> buffer) {
    return read(buffer.data(), static_cast<int>(std::min(buffer.size(), largestLength)));
}

std::int64_t IInStream::skip(std::int64_t count) {
    // Counts in int range, negative ones included, go straight to the int form. A count below
    // INT_MIN skips the loop and gives 0.
    if (count >= INT_MIN && count <= INT_MAX) return skip(static_cast<int>(count));
    std::int64_t skipped = 0;
    while (skipped < count) {
        const auto piece = static_cast<int>(std::min<std::int64_t>(count - skipped, INT_MAX));
        const int done = skip(piece);
        skipped += std::max(done, 0);
        // A short piece means the stream would go no further, so the total so far is the answer.
        if (done < piece) break;
    }
    return skipped;
}

void IOutStream::copyFrom(IInStream* in, void* buffer, int bufferSize, ICancelable* cancel) {
    std::unique_ptr<unsigned char[]> owned;
    void* const bytes = copyBuffer(buffer, bufferSize, owned, this);
    while (!in->isEof()) {
        if (cancel && cancel->isCanceled()) return;
        const int count = in->read(bytes, bufferSize);
        if (count > 0) {
            write(bytes, count);
        } else if (count == 0) {
            // Nothing was read but the input is not at its end, so the thread gives way before it
            // asks again.
            IThreadManager::get()->yield(true);
        } else {
            throwReadError();
        }
    }
}

std::size_t IOutStream::write(std::span<const std::byte> data) {
    return writeInPieces(*this, data);
}

std::size_t IIOStream::write(std::span<const std::byte> data) {
    return writeInPieces(*this, data);
}

}  // namespace vora
