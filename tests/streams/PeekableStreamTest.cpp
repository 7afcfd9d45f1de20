/*
 * Checks a stream that lets callers look at bytes before they consume them. Peeked bytes go into a
 * buffer in front of a source and a separate read position runs ahead of the mark, the point up to
 * which data is consumed. A further peek continues from the read position, while a read, a skip or
 * a question for the position first goes back to the mark, then uses up the buffer before it turns
 * to the source. The tests run this over a memory stream, over a source that gives one byte at a
 * time, and through a pattern search built on the same looking ahead.
 */
#include <gtest/gtest.h>

#include <vector>

#include "vora/core/errors.h"
#include "vora/streams/CMemoryBlock.h"
#include "vora/streams/CMemoryIOStream.h"
#include "vora/streams/CPeekableInStream.h"
#include "vora/streams/ICancelable.h"

namespace vora {
namespace {

using Bytes = std::vector<unsigned char>;

// The bytes come in through the block, not through a write, so the stream starts at position 0 and
// needs no seek before it is read.
P<CMemoryIOStream> sourceOf(const Bytes& bytes) {
    const P<CMemoryBlock> block = newObject<CMemoryBlock>(static_cast<int>(bytes.size()), bytes.data());
    return newObject<CMemoryIOStream>(block.get(), nullptr);
}

P<CPeekableInStream> peekableOver(const Bytes& bytes) {
    return newObject<CPeekableInStream>(sourceOf(bytes));
}

const Bytes oneToSix = {1, 2, 3, 4, 5, 6};

// The length of the result is the count that peek returned, so a peek that comes back short is
// visible to the caller.
Bytes peek(IPeekableInStream& stream, int length) {
    Bytes bytes(static_cast<std::size_t>(length));
    bytes.resize(static_cast<std::size_t>(stream.peek(bytes.data(), length)));
    return bytes;
}

Bytes read(IInStream& stream, int length) {
    Bytes bytes(static_cast<std::size_t>(length));
    bytes.resize(static_cast<std::size_t>(stream.read(bytes.data(), length)));
    return bytes;
}

/// A source that gives at most one byte a read, as a slow pipe would.
class CTrickleStream : public CObject, public virtual IInStream {
public:
    explicit CTrickleStream(const Bytes& bytes) : inner_(sourceOf(bytes)) {}
    std::int64_t getPosition() override { return inner_->getPosition(); }
    std::int64_t getSize() override { return inner_->getSize(); }
    bool isClosed() override { return inner_->isClosed(); }
    void close() override { inner_->close(); }
    P<IURI> getURI() override { return nullptr; }
    using IInStream::read;
    using IInStream::skip;
    // Lengths below one are passed on unchanged, so that the inner stream handles zero and
    // negative requests in its own way. Larger ones are cut to one: a read of 10 returns 1.
    int read(void* buffer, int length) override { return inner_->read(buffer, length < 1 ? length : 1); }
    int readFully(void* buffer, int length) override { return inner_->readFully(buffer, length); }
    int skip(int count) override { return inner_->skip(count < 1 ? count : 1); }
    int skipFully(int count) override { return inner_->skipFully(count); }
    bool isEof() override { return inner_->isEof(); }

private:
    P<CMemoryIOStream> inner_;
};

class CCancelAtOnce : public CObject, public virtual ICancelable {
public:
    // Canceled from the first time it is asked, so a search gets no further than the work it does
    // before asking.
    bool isCanceled() override { return true; }
};

TEST(PeekableStream, PeeksGoOnUntilAReadGoesBackToTheMark) {
    const P<CPeekableInStream> stream = peekableOver(oneToSix);
    EXPECT_EQ(peek(*stream, 2), (Bytes{1, 2}));
    EXPECT_EQ(stream->getReadPosition(), 2);  // counts the peeked bytes as read
    EXPECT_EQ(peek(*stream, 2), (Bytes{3, 4}));
    EXPECT_EQ(stream->getPosition(), 0);  // rewinds first
    // Served from the four bytes the two peeks left in the buffer, which still holds byte 4
    // afterwards.
    EXPECT_EQ(read(*stream, 3), (Bytes{1, 2, 3}));
    EXPECT_FALSE(stream->isEof());
    EXPECT_EQ(stream->getPosition(), 3);
    // Crosses from buffer to source within one call: 4 is the last buffered byte, 5 and 6 come
    // from the source.
    EXPECT_EQ(read(*stream, 10), (Bytes{4, 5, 6}));
    EXPECT_TRUE(stream->isEof());
    EXPECT_EQ(stream->getReadPosition(), 6);
}

TEST(PeekableStream, SkipsAndDiscardsAcrossBufferAndSource) {
    const P<CPeekableInStream> skipping = peekableOver(oneToSix);
    peek(*skipping, 2);
    EXPECT_EQ(skipping->skip(3), 3);  // two from the buffer, one from the source
    EXPECT_EQ(read(*skipping, 10), (Bytes{4, 5, 6}));

    const P<CPeekableInStream> discarding = peekableOver(oneToSix);
    peek(*discarding, 2);
    // Without this the read would go back to the mark and give 1. Discarding consumes the two
    // peeked bytes, so the next byte is 3 and the position after it counts them.
    discarding->discardBuffer();
    EXPECT_EQ(read(*discarding, 1), (Bytes{3}));
    EXPECT_EQ(discarding->getPosition(), 3);

    const P<CPeekableInStream> fully = peekableOver(oneToSix);
    peek(*fully, 2);
    Bytes four(4);
    EXPECT_EQ(fully->readFully(four.data(), 4), 4);
    EXPECT_EQ(four, (Bytes{1, 2, 3, 4}));
    // Peeks at 5, which does not consume it. Two bytes are left from the mark, so skipping three
    // has to fail even though one of them is in the buffer.
    peek(*fully, 1);
    EXPECT_THROW(fully->skipFully(3), CEndOfStreamError);
    EXPECT_THROW(peekableOver(oneToSix)->readFully(four.data(), 7), CEndOfStreamError);
}

TEST(PeekableStream, KeepsWhatASlowSourceGaveForLaterPeeksAndReads) {
    const P<CPeekableInStream> stream = newObject<CPeekableInStream>(newObject<CTrickleStream>(oneToSix));
    // The source is asked once for the three bytes and gives one. Peek returns what it got instead
    // of asking again until the request is filled.
    EXPECT_EQ(peek(*stream, 3), (Bytes{1}));
    EXPECT_EQ(peek(*stream, 3), (Bytes{2}));
    EXPECT_EQ(read(*stream, 10), (Bytes{1, 2, 3}));  // the buffered two, then one from the source
    EXPECT_EQ(peek(*stream, 3), (Bytes{4}));
    stream->rewindToMark();
    // After the rewind the peek starts again at the buffered 4 and adds one byte from the source,
    // hence two bytes where the same call gave one before.
    EXPECT_EQ(peek(*stream, 3), (Bytes{4, 5}));
}

TEST(PeekableStream, FindsAPatternAheadWithoutConsumingIt) {
    const struct {
        Bytes source;
        Bytes pattern;
        int maxLength;
        // Counted from the mark, with -1 for no match. A match must lie wholly within maxLength:
        // {5, 6} starts at 4 and ends at 6, so it is found with 6 and not with 5. An empty pattern
        // matches at 0.
        std::int64_t offset;
    } cases[] = {
        {oneToSix, {3, 4}, 6, 2},
        {oneToSix, {7, 8}, 6, -1},
        {oneToSix, {5, 6}, 5, -1},  // the match would end past the bytes looked at
        {oneToSix, {5, 6}, 6, 4},
        {oneToSix, {1}, 6, 0},
        {oneToSix, {1, 2, 3, 4, 5, 6, 7}, 10, -1},  // longer than the source
        {oneToSix, {}, 6, 0},
        {{1, 2, 1, 2, 1, 2, 3}, {1, 2, 3}, 7, 4},  // after partial matches
        {{}, {1}, 6, -1},
    };
    for (const auto& [source, patternBytes, maxLength, offset] : cases) {
        const P<CPeekableInStream> stream = peekableOver(source);
        const P<CMemoryBlock> pattern =
            newObject<CMemoryBlock>(static_cast<int>(patternBytes.size()), patternBytes.data());
        EXPECT_EQ(stream->findAhead(pattern.get(), maxLength, nullptr), offset)
            << "pattern of " << patternBytes.size() << " within " << maxLength;
        EXPECT_EQ(stream->getPosition(), 0);
        // Whatever the outcome, the first byte of the source is still the next one to be read; an
        // empty source gives none.
        EXPECT_EQ(read(*stream, 1), Bytes(source.begin(), source.begin() + (source.empty() ? 0 : 1)));
    }

    // The pattern does occur at offset 2, so a result of -1 can come from the cancellation alone.
    const P<CPeekableInStream> stream = peekableOver({1, 9, 1, 2});
    const P<CMemoryBlock> pattern = newObject<CMemoryBlock>(2, Bytes{1, 2}.data());
    EXPECT_EQ(stream->findAhead(pattern.get(), 4, newObject<CCancelAtOnce>().get()), -1)
        << "a canceled search stops after the first candidate";
    // No read or position call comes between, so this shows that the search itself puts the read
    // position back to the mark.
    EXPECT_EQ(peek(*stream, 2), (Bytes{1, 9}));
}

}  // namespace
}  // namespace vora
