/*
 * Checks that a memory stream moves one position over a growable memory block, and that the string
 * streams turn text into bytes and bytes back into text. A typical test writes some bytes, moves
 * the position, then compares what a read or the block itself gives back. Reading and writing
 * share that position, so the order of calls matters: a write leaves it behind its last byte, and
 * the data can be read back after a seek. Later tests cover refused positions and lengths,
 * markers, and what a stream still answers once it is closed.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "support/textSupport.h"
#include "vora/core/errors.h"
#include "vora/streams/CMemoryBlock.h"
#include "vora/streams/CMemoryIOStream.h"
#include "vora/streams/CStringInStream.h"
#include "vora/streams/CStringOutStream.h"

namespace vora {
namespace {

using Bytes = std::vector<unsigned char>;

// Copies getSize() bytes rather than getCapacity(), so room the block holds in reserve never shows
// up in a comparison.
Bytes contentOf(const IMemoryBlock& block) {
    const auto* data = static_cast<const unsigned char*>(block.getData());
    return Bytes(data, data + block.getSize());
}

// Makes a single read call and cuts the vector to the count it returned. A short read therefore
// shows as a shorter vector: asking for 20 bytes of a 10-byte stream gives 10. The length must not
// be negative, because it also sizes the vector.
Bytes readAll(IInStream& stream, int length) {
    Bytes bytes(static_cast<std::size_t>(length));
    bytes.resize(static_cast<std::size_t>(stream.read(bytes.data(), length)));
    return bytes;
}

/// A marker of a stream class other than the memory stream.
class CForeignMarker : public CObject, public virtual IStreamMarker {
public:
    void invalidate() override {}
};

TEST(MemoryStream, StartsEmptyAndReadsWhatWasWritten) {
    const P<CMemoryIOStream> stream = newObject<CMemoryIOStream>();
    unsigned char byte = 0;
    EXPECT_EQ(stream->getSize(), 0);
    EXPECT_TRUE(stream->isEof());
    EXPECT_EQ(stream->read(&byte, 1), 0);
    EXPECT_FALSE(stream->getURI());

    const Bytes ten = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    stream->write(ten.data(), 10);
    EXPECT_EQ(stream->getSize(), 10);
    EXPECT_EQ(stream->getPosition(), 10);
    stream->seek(0);
    EXPECT_EQ(readAll(*stream, 20), ten);
    EXPECT_TRUE(stream->isEof());

    // The two bytes land on positions 4 and 5. The next write starts at 6 with 8 bytes and ends at
    // 14, four past the old size of 10, so it overwrites four bytes and appends four.
    stream->seek(4);
    stream->write(Bytes{40, 50}.data(), 2);  // within the stream: overwrites, no growth
    EXPECT_EQ(stream->getSize(), 10);
    stream->seek(6);
    stream->write(Bytes{60, 70, 80, 90, 100, 110, 120, 130}.data(), 8);  // ends beyond: grows
    EXPECT_EQ(contentOf(*stream->getMemoryBlock()),
              (Bytes{0, 1, 2, 3, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130}));

    // The second forms reach the first ones.
    stream->seek(1);
    // Starting at 1, the read takes bytes 1 and 2 and stops at 3, the skip goes on to 6, and the
    // write of two bytes ends at 8.
    std::byte pair[2];
    EXPECT_EQ(stream->read(std::span<std::byte>(pair)), 2);
    EXPECT_EQ(pair[1], std::byte{2});
    EXPECT_EQ(stream->skip(std::int64_t{3}), 3);
    EXPECT_EQ(stream->write(std::span<const std::byte>(pair)), 2u);
    EXPECT_EQ(stream->getPosition(), 8);
}

TEST(MemoryStream, SharesItsBlockAndDoublesItWhileAppending) {
    const P<CMemoryBlock> block = newObject<CMemoryBlock>(0, nullptr);
    const P<CMemoryIOStream> stream = newObject<CMemoryIOStream>(block.get());
    std::vector<int> capacities;
    // One byte at a time, so that every change of capacity is caught at the write that caused it.
    for (unsigned char k = 0; k < 20; ++k) {
        stream->write(&k, 1);
        if (capacities.empty() || capacities.back() != block->getCapacity())
            capacities.push_back(block->getCapacity());
    }
    // The capacity changes at the 1st, 2nd, 3rd, 5th, 7th, 11th and 19th byte. From 2 on it grows
    // by 2, 2, 4, 8 and 16, so it is the step that doubles, not the capacity itself.
    EXPECT_EQ(capacities, (std::vector<int>{1, 2, 4, 6, 10, 18, 34}));
    EXPECT_EQ(block->getSize(), 20);

    block->assign("xyz", 3);  // a change of the block shows in the stream
    // The position was left at 20 by the appends, far beyond the three bytes the block now holds,
    // so it has to go back before the read.
    stream->seek(0);
    EXPECT_EQ(readAll(*stream, 10), (Bytes{'x', 'y', 'z'}));
}

TEST(MemoryStream, ReadFullyAndSkipFullyMoveToTheEndBeforeTheyThrow) {
    const P<CMemoryIOStream> stream = newObject<CMemoryIOStream>();
    stream->write("abcd", 4);
    // Both operations ask for more than the four bytes there are. They run through the same loop,
    // which expects the same error and the same final position from them.
    const std::function<void()> shortOfData[] = {
        [&] {
            unsigned char buffer[10] = {};
            // The error is caught here just to look at the buffer while it is still in scope, then
            // thrown on for the loop below to check. The four available bytes must have been
            // delivered before the failure.
            try {
                stream->readFully(buffer, 10);
            } catch (...) {
                EXPECT_EQ(Bytes(buffer, buffer + 4), (Bytes{'a', 'b', 'c', 'd'}));
                throw;
            }
        },
        [&] { stream->skipFully(5); },
    };
    for (const auto& operation : shortOfData) {
        // The previous operation left the position at the end, so each one needs a fresh start at
        // 0.
        stream->seek(0);
        try {
            operation();
            ADD_FAILURE() << "no CEndOfStreamError";
        } catch (const CEndOfStreamError& error) {
            EXPECT_EQ(test::toUtf8(error.getDescription()), "Unexpected end of data stream.");
        }
        EXPECT_EQ(stream->getPosition(), 4);
    }
    // From 1, skipping 3 ends exactly at the size of 4. Reaching the end is allowed; needing a
    // byte past it is what throws.
    stream->seek(1);
    EXPECT_EQ(stream->skipFully(3), 3);
}

TEST(MemoryStream, SeeksWithinZeroToTheSize) {
    const struct {
        const char* name;
        std::function<void(CMemoryIOStream&)> seek;
        // A negative value can serve as the mark for refusal because valid positions here run from
        // 0 to 5.
        std::int64_t position;  // -1: refused, the position stays at 3
    } cases[] = {
        {"seek(size)", [](CMemoryIOStream& s) { s.seek(5); }, 5},
        {"seek(size + 1)", [](CMemoryIOStream& s) { s.seek(6); }, -1},
        {"seek(-1)", [](CMemoryIOStream& s) { s.seek(-1); }, -1},
        {"seekFromEnd(0)", [](CMemoryIOStream& s) { s.seekFromEnd(0); }, 5},
        {"seekFromEnd(-5)", [](CMemoryIOStream& s) { s.seekFromEnd(-5); }, 0},
        {"seekFromEnd(1)", [](CMemoryIOStream& s) { s.seekFromEnd(1); }, -1},
        {"seekRelative(-3)", [](CMemoryIOStream& s) { s.seekRelative(-3); }, 0},
        {"seekRelative(-4)", [](CMemoryIOStream& s) { s.seekRelative(-4); }, -1},
        {"seekRelative(2)", [](CMemoryIOStream& s) { s.seekRelative(2); }, 5},
    };
    // Every case gets its own stream of 5 bytes at position 3. The relative cases depend on that
    // start: 3 - 3 = 0 and 3 + 2 = 5 are accepted, while 3 - 4 = -1 is refused.
    for (const auto& [name, seek, position] : cases) {
        const P<CMemoryIOStream> stream = newObject<CMemoryIOStream>();
        stream->write("hello", 5);
        stream->seek(3);
        if (position < 0) {
            EXPECT_THROW(seek(*stream), CInvalidArgError) << name;
            EXPECT_EQ(stream->getPosition(), 3) << name;
        } else {
            seek(*stream);
            EXPECT_EQ(stream->getPosition(), position) << name;
            EXPECT_EQ(stream->isEof(), position == 5) << name;
        }
    }
}

TEST(MemoryStream, ResetsToMarkersOfAnyMemoryStream) {
    const P<CMemoryIOStream> stream = newObject<CMemoryIOStream>();
    stream->write("hello", 5);
    stream->seek(3);
    const P<IStreamMarker> marker = stream->createMarker();
    // Overwrites "lo" at positions 3 and 4, so the size stays 5 and the marked position remains
    // valid.
    stream->write("p!", 2);
    stream->seek(1);
    stream->resetToMarker(marker.get());
    EXPECT_EQ(stream->getPosition(), 3);

    const P<CMemoryIOStream> other = newObject<CMemoryIOStream>();
    other->write("abcdef", 6);
    // The marker carries a position and no tie to the stream that made it: position 3 is applied
    // to a stream with other content and another size.
    other->resetToMarker(marker.get());
    EXPECT_EQ(other->getPosition(), 3);

    const P<CForeignMarker> foreign = newObject<CForeignMarker>();
    // Implementing the marker interface is not enough. A marker of another class is refused by its
    // type, before any position could be taken from it.
    EXPECT_THROW(other->resetToMarker(foreign.get()), CCastError);

    stream->clear();
    EXPECT_EQ(stream->getSize(), 0);
    EXPECT_THROW(stream->resetToMarker(marker.get()), CInvalidArgError);  // 3 is beyond the size
}

TEST(MemoryStream, AfterCloseMovesNoDataButAnswers) {
    const P<CMemoryIOStream> stream = newObject<CMemoryIOStream>();
    stream->write("abc", 3);
    // Has to be made before the close, since createMarker is itself refused afterwards. With a
    // valid marker at hand, the refusal of resetToMarker can come from the closed state alone.
    const P<IStreamMarker> marker = stream->createMarker();
    stream->close();
    stream->close();  // again: nothing changes

    unsigned char byte = 0;
    const struct {
        const char* name;
        std::function<void()> operation;
    } moving[] = {
        {"read", [&] { stream->read(&byte, 1); }},
        {"readFully", [&] { stream->readFully(&byte, 1); }},
        {"skip", [&] { stream->skip(1); }},
        {"skipFully", [&] { stream->skipFully(1); }},
        {"write", [&] { stream->write(&byte, 1); }},
        {"flush", [&] { stream->flush(); }},
        {"seek", [&] { stream->seek(0); }},
        {"seekFromEnd", [&] { stream->seekFromEnd(0); }},
        {"seekRelative", [&] { stream->seekRelative(0); }},
        {"createMarker", [&] { stream->createMarker(); }},
        {"resetToMarker", [&] { stream->resetToMarker(marker.get()); }},
    };
    for (const auto& [name, operation] : moving) EXPECT_THROW(operation(), CStreamClosedError) << name;

    EXPECT_TRUE(stream->isClosed());
    // Position and size keep their values from before the close, and isEof still follows from
    // them: 3 of 3.
    EXPECT_EQ(stream->getPosition(), 3);
    EXPECT_EQ(stream->getSize(), 3);
    EXPECT_TRUE(stream->isEof());
    EXPECT_FALSE(stream->getURI());
    // Clearing is still allowed on a closed stream and reaches the block, which stays available.
    stream->clear();
    EXPECT_EQ(stream->getMemoryBlock()->getSize(), 0);
}

TEST(MemoryStream, RefusesNegativeLengths) {
    const P<CMemoryIOStream> stream = newObject<CMemoryIOStream>();
    stream->write("abc", 3);
    stream->seek(1);
    unsigned char byte = 0;
    EXPECT_THROW(stream->read(&byte, -1), CInvalidArgError);
    EXPECT_THROW(stream->skip(-1), CInvalidArgError);
    EXPECT_THROW(stream->write(&byte, -1), CInvalidArgError);
    // All three calls must fail before they touch the stream, so the position is still 1 and the
    // size still 3.
    EXPECT_EQ(stream->getPosition(), 1);
    EXPECT_EQ(stream->getSize(), 3);
}

TEST(StringStreams, InStreamHoldsTheBytesOfItsText) {
    const P<CStringInStream> narrow = newObject<CStringInStream>("abc");
    EXPECT_EQ(narrow->getSize(), 3);
    EXPECT_EQ(readAll(*narrow, 10), (Bytes{'a', 'b', 'c'}));
    EXPECT_TRUE(narrow->isEof());

    const P<CStringInStream> wide = newObject<CStringInStream>(L"abc");
    // Wide text is given as two bytes per character, low byte first, whatever the width of
    // wchar_t: 'a' is 0x61 followed by 0. Three characters make six bytes, and the request for ten
    // comes back short.
    EXPECT_EQ(readAll(*wide, 10), (Bytes{0x61, 0, 0x62, 0, 0x63, 0}));
    EXPECT_FALSE(wide->getURI());
    wide->close();
    EXPECT_THROW(wide->skip(1), CStreamClosedError);
}

TEST(StringStreams, OutStreamCountsWhatWasWrittenEvenAfterClose) {
    const P<CStringOutStream> stream = newObject<CStringOutStream>();
    EXPECT_EQ(stream->getSize(), 0);  // although its block starts with 65535 bytes
    stream->write("hello", 5);
    EXPECT_EQ(test::toUtf8(stream->getString()), "hello");
    EXPECT_EQ(stream->getSize(), 5);
    EXPECT_EQ(stream->getPosition(), 5);

    stream->close();
    EXPECT_TRUE(stream->isClosed());
    // Closing does not stop this stream from writing, unlike the memory stream. The five bytes are
    // appended to the first five, which makes 10.
    stream->write(", you", 5);
    EXPECT_EQ(test::toUtf8(stream->getString()), "hello, you");
    EXPECT_EQ(stream->getSize(), 10);

    const P<CStringOutStream> small = newObject<CStringOutStream>(2);  // grows past its first size
    small->write("abcdef", 6);
    EXPECT_EQ(test::toUtf8(small->getString()), "abcdef");
}

}  // namespace
}  // namespace vora
