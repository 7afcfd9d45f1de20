/*
 * Checks a pair of Base64 streams against memory streams: the output side has to produce exact
 * text, the input side has to decode given text, and a final round trip joins the two. The output
 * stream gathers bytes and encodes them only on a flush or at its destruction, so the tests
 * control its lifetime with inner scopes. The expected texts are std::string literals with the s
 * suffix wherever they contain a zero byte, since a plain literal would be cut there.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vora/core/errors.h"
#include "vora/streams/CBase64InStream.h"
#include "vora/streams/CBase64OutStream.h"
#include "vora/streams/CMemoryBlock.h"
#include "vora/streams/CMemoryIOStream.h"
#include "vora/streams/CMemoryManager.h"
#include "vora/streams/CStringInStream.h"

namespace vora {
namespace {

using namespace std::string_literals;

std::string contentOf(CMemoryIOStream& stream) {
    const P<IMemoryBlock> block = stream.getMemoryBlock();
    return std::string(static_cast<const char*>(block->getData()),
                       static_cast<std::size_t>(block->getSize()));
}

P<CMemoryIOStream> streamOf(const std::string& bytes) {
    const P<CMemoryBlock> block = newObject<CMemoryBlock>(static_cast<int>(bytes.size()), bytes.data());
    return newObject<CMemoryIOStream>(block.get(), nullptr);
}

std::string readAll(IInStream& stream, int length) {
    std::string bytes(static_cast<std::size_t>(length), '\0');
    // Cut to the count that read reports, so a test may ask for more than there is and still
    // compare exact bytes.
    bytes.resize(static_cast<std::size_t>(stream.read(bytes.data(), length)));
    return bytes;
}

// Two bytes are 16 bits and need three characters, so "ab" gives "YWI" and the zero byte, with no
// "=" to fill the group. Empty input still gives the zero byte.
TEST(Base64Stream, WritesTheTextWithoutPaddingAndAZeroByte) {
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"abc", "YWJj\0"s}, {"ab", "YWI\0"s},        {"a", "YQ\0"s},
        {"", "\0"s},        {"hello", "aGVsbG8\0"s}, {"\xFF\xFE\xFD\x00"s, "//79AA\0"s},
    };
    for (const auto& [bytes, text] : cases) {
        const P<CMemoryIOStream> target = newObject<CMemoryIOStream>();
        const P<CBase64OutStream> stream = newObject<CBase64OutStream>(target, nullptr);
        stream->write(bytes.data(), static_cast<int>(bytes.size()));
        stream->flush();
        EXPECT_EQ(contentOf(*target), text) << bytes;
    }
}

TEST(Base64Stream, EachFlushWritesEverythingAgainAndTheLastComesAtDestruction) {
    const P<CMemoryIOStream> target = newObject<CMemoryIOStream>();
    {
        const P<CBase64OutStream> stream = newObject<CBase64OutStream>(target, nullptr);
        stream->write("abc", 3);
        stream->flush();
        // Flushing does not empty the gathered bytes: the same three are encoded a second time,
        // after the first text and its zero byte.
        stream->flush();
        EXPECT_EQ(contentOf(*target), "YWJj\0YWJj\0"s);
    }
    EXPECT_EQ(contentOf(*target), "YWJj\0YWJj\0YWJj\0"s);

    const P<CMemoryIOStream> closed = newObject<CMemoryIOStream>();
    {
        const P<CBase64OutStream> stream = newObject<CBase64OutStream>(closed, nullptr);
        stream->write("abc", 3);
        stream->close();  // closes the target, which then refuses the last flush
        EXPECT_TRUE(closed->isClosed());
        EXPECT_THROW(stream->flush(), CStreamClosedError);
    }
    // Nothing was flushed before the close, so the target stays empty, and the failure of the
    // flush at destruction does not leave the destructor.
    EXPECT_EQ(contentOf(*closed), "");
}

// Leftover bits that do not fill a byte are dropped. In "YW=Jj" decoding stops at the padding:
// "YW" holds 12 bits, which give "a" and four spare bits. A single "Y" has only six bits and gives
// nothing.
TEST(Base64Stream, ReadsTheTextUpToItsEndAZeroByteOrPadding) {
    const struct {
        std::string text;
        std::string bytes;
    } cases[] = {
        {"YWJj\0"s, "abc"},
        {"YWJj", "abc"},
        {"YWI", "ab"},
        {"YWI=", "ab"},
        {"YQ==", "a"},
        {"YW=Jj", "a"},
        {"YWJj\0YWJj\0"s, "abc"},  // what two flushes wrote
        {"Y", ""},
        {"", ""},
        {"//79AA", "\xFF\xFE\xFD\x00"s},
    };
    for (const auto& [text, bytes] : cases) {
        const P<CBase64InStream> stream = newObject<CBase64InStream>(streamOf(text), nullptr);
        EXPECT_EQ(readAll(*stream, 10), bytes) << text;
        EXPECT_TRUE(stream->isEof()) << text;
        EXPECT_EQ(stream->getPosition(), static_cast<std::int64_t>(bytes.size())) << text;
        // The size stays unknown, given as -1, even once the end has been reached.
        EXPECT_EQ(stream->getSize(), -1);
    }
}

// The text decodes to "abcdef". Reading two bytes stops inside the first group of three, so the
// stream has to keep "c" for the skip that follows. Skipped bytes count towards the position: 2 +
// 1 + 3 = 6.
TEST(Base64Stream, DeliversDecodedBytesInPiecesWithoutThrowingAtTheEnd) {
    const P<CBase64InStream> stream =
        newObject<CBase64InStream>(newObject<CStringInStream>("YWJjZGVm"), nullptr);
    EXPECT_EQ(readAll(*stream, 2), "ab");
    EXPECT_EQ(stream->skip(1), 1);
    EXPECT_FALSE(stream->isEof());
    char rest[10] = {};
    EXPECT_EQ(stream->readFully(rest, 10), 3);
    EXPECT_EQ(std::string(rest), "def");
    EXPECT_EQ(stream->skipFully(5), 0);
    EXPECT_EQ(stream->getPosition(), 6);
}

TEST(Base64Stream, WhatTheOutputWritesTheInputReadsBack) {
    const P<CMemoryManager> pool = newObject<CMemoryManager>();
    for (int length = 0; length < 40; ++length) {
        std::string bytes;
        for (int k = 0; k < length; ++k) bytes.push_back(static_cast<char>(k * 37 + length * 11));
        const P<CMemoryIOStream> text = newObject<CMemoryIOStream>();
        {
            const P<CBase64OutStream> out = newObject<CBase64OutStream>(text, pool.get());
            // No flush is called: the text is written when the stream goes at the end of this
            // scope.
            out->write(bytes.data(), length);
        }
        // The division rounds the characters up and the 1 is the zero byte. For length 2 that is
        // 21 / 6 = 3, plus 1, so 4.
        EXPECT_EQ(text->getSize(), (8 * length + 5) / 6 + 1) << length;
        // Writing left the position at the end, so without this the input stream would find
        // nothing to read.
        text->seek(0);
        const P<CBase64InStream> in = newObject<CBase64InStream>(text, pool.get());
        EXPECT_EQ(readAll(*in, 100), bytes) << length;
    }
}

}  // namespace
}  // namespace vora
