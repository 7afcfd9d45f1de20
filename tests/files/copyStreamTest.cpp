/*
 * Tests copyStream, which reads pieces from an input, reports progress to an optional listener and
 * writes to an output until the input is at its end. Memory streams supply and collect the bytes
 * in the ordinary cases; a scripted input produces empty and failing reads on demand. The scripted
 * listener records its calls as text, so progress is compared as lists of strings. Together the
 * cases fix the order of one round: read, ask the listener, then write.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "files/scriptedListener.h"
#include "vora/core/CException.h"
#include "vora/files/IFileSystemManager.h"
#include "vora/streams/CMemoryIOStream.h"
#include "vora/text/IString.h"
#include "vora/uri/IURI.h"

namespace vora {
namespace {

using test::CScriptedListener;

/// An input stream that answers each read with the next step of its script: text is given (cut to
/// the length asked), an empty text is a read of 0 bytes, a null step a failure. It is at its end
/// when the script is.
class CScriptedInStream final : public CObject, public virtual IInStream {
public:
    // Keeps the pointers and not the texts, so the texts must outlive the stream; the literals
    // used by the tests do.
    explicit CScriptedInStream(std::vector<const char*> steps) : steps_(std::move(steps)) {}

    std::int64_t getPosition() override { return position_; }
    std::int64_t getSize() override { return -1; }
    bool isClosed() override { return false; }
    void close() override {}
    P<IURI> getURI() override { return nullptr; }
    using IInStream::read;
    using IInStream::skip;
    // Uses up one step per call, a failing one included. What the cut removes is lost, not kept
    // for the next read. A read past the script makes at() throw, so a copy that reads on after
    // isEof does not go unnoticed.
    int read(void* buffer, int length) override {
        const char* step = steps_.at(next_++);
        if (!step) return -1;
        const std::string text = std::string(step).substr(0, static_cast<std::size_t>(length));
        text.copy(static_cast<char*>(buffer), text.size());
        position_ += static_cast<std::int64_t>(text.size());
        return static_cast<int>(text.size());
    }
    int readFully(void* buffer, int length) override { return read(buffer, length); }
    int skip(int) override { return 0; }
    int skipFully(int) override { return 0; }
    // True as soon as the last step is given, with no further read needed. An empty text before
    // that is therefore not the end.
    bool isEof() override { return next_ == steps_.size(); }

private:
    std::vector<const char*> steps_;
    std::size_t next_ = 0;
    std::int64_t position_ = 0;
};

P<CMemoryIOStream> streamOf(const std::string& bytes) {
    const P<CMemoryIOStream> stream = newObject<CMemoryIOStream>();
    stream->write(bytes.data(), static_cast<int>(bytes.size()));
    // Without the return to the start a copy would begin where the write ended.
    stream->seek(0);
    return stream;
}

// Reads the block behind the stream and not the stream itself, so the position the copy left does
// not matter.
std::string bytesOf(CMemoryIOStream* stream) {
    const P<IMemoryBlock> block = stream->getMemoryBlock();
    return std::string(static_cast<const char*>(block->getData()),
                       static_cast<std::size_t>(block->getSize()));
}

// The term k / 251 keeps the pieces from looking alike. With k * 7 alone the bytes repeat after
// 256, so byte 65,536 would equal byte 0; with it they are 5 and 0, and a piece written twice or
// out of place shows.
std::string pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t k = 0; k < size; ++k) bytes[k] = static_cast<char>(k * 7 + k / 251);
    return bytes;
}

TEST(CopyStream, CopiesTheRestInPiecesOfTheBufferSizeAskingTheListenerAfterEach) {
    const std::string bytes = pattern(150000);
    const struct {
        int bufferSize;
        std::vector<std::string> progress;
    } cases[] = {
        {0, {"65536/150000", "131072/150000", "150000/150000"}},  // 0 or less: 65,536
        {-3, {"65536/150000", "131072/150000", "150000/150000"}},
        {100000, {"100000/150000", "150000/150000"}},
    };
    // With pieces of 65,536 the 150,000 bytes take two full reads and a last one of 18,928.
    for (const auto& c : cases) {
        const P<CMemoryIOStream> in = streamOf(bytes);
        const P<CMemoryIOStream> out = newObject<CMemoryIOStream>();
        const P<CScriptedListener> listener = newObject<CScriptedListener>();
        EXPECT_TRUE(copyStream(in.get(), out.get(), listener.get(), c.bufferSize)) << c.bufferSize;
        EXPECT_EQ(listener->calls, c.progress) << c.bufferSize;
        // Comparing inside EXPECT_TRUE keeps a failure from printing both long strings.
        EXPECT_TRUE(bytesOf(out.get()) == bytes) << c.bufferSize;
    }

    // What was read before is not copied again, and no listener is needed.
    const P<CMemoryIOStream> in = streamOf("skipped|copied");
    // "skipped|" is 8 bytes, so the copy starts at "copied" and takes it in pieces of 4 and 2.
    in->skip(8);
    const P<CMemoryIOStream> out = newObject<CMemoryIOStream>();
    EXPECT_TRUE(copyStream(in.get(), out.get(), nullptr, 4));
    EXPECT_EQ(bytesOf(out.get()), "copied");
}

TEST(CopyStream, AnInputAtItsEndCallsNoListenerAndWritesNothing) {
    for (const char* bytes : {"", "read before"}) {
        const P<CMemoryIOStream> in = streamOf(bytes);
        in->seekFromEnd(0);
        const P<CMemoryIOStream> out = newObject<CMemoryIOStream>();
        const P<CScriptedListener> listener = newObject<CScriptedListener>();
        EXPECT_TRUE(copyStream(in.get(), out.get(), listener.get(), 0)) << bytes;
        EXPECT_TRUE(listener->calls.empty()) << bytes;
        EXPECT_EQ(out->getSize(), 0) << bytes;
    }
}

TEST(CopyStream, AListenerThatStopsKeepsTheBytesOfTheLastReadFromTheOutput) {
    const struct {
        std::vector<bool> answers;
        const char* written;
    } cases[] = {
        {{false}, ""},  // at the first call nothing is written
        {{true, false}, "abcd"},
    };
    // In the second case "abcd" is written, then "efgh" is read and refused, so it is dropped and
    // "ij" is not copied either. A stop is a false result, not an exception.
    for (const auto& c : cases) {
        const P<CMemoryIOStream> in = streamOf("abcdefghij");
        const P<CMemoryIOStream> out = newObject<CMemoryIOStream>();
        const P<CScriptedListener> listener = newObject<CScriptedListener>(c.answers);
        EXPECT_FALSE(copyStream(in.get(), out.get(), listener.get(), 4)) << c.written;
        EXPECT_EQ(bytesOf(out.get()), c.written);
        // The listener answers true once its answers run out, so a call too many shows in this
        // count.
        EXPECT_EQ(listener->calls.size(), c.answers.size()) << "no call after the stop";
    }
}

TEST(CopyStream, ReadsOfNothingWriteNothingAndANegativeReadFailsAfterWhatWasWritten) {
    {
        const P<CScriptedInStream> in =
            newObject<CScriptedInStream>(std::vector<const char*>{"", "ab", "", "c"});
        const P<CMemoryIOStream> out = newObject<CMemoryIOStream>();
        const P<CScriptedListener> listener = newObject<CScriptedListener>();
        EXPECT_TRUE(copyStream(in.get(), out.get(), listener.get(), 0));
        EXPECT_EQ(bytesOf(out.get()), "abc");
        // The size the input cannot tell passes as it is.
        EXPECT_EQ(listener->calls, (std::vector<std::string>{"0/-1", "2/-1", "2/-1", "3/-1"}));
    }
    const P<CScriptedInStream> in =
        newObject<CScriptedInStream>(std::vector<const char*>{"ab", nullptr, "c"});
    const P<CMemoryIOStream> out = newObject<CMemoryIOStream>();
    const P<CScriptedListener> listener = newObject<CScriptedListener>();
    try {
        copyStream(in.get(), out.get(), listener.get(), 0);
        ADD_FAILURE() << "a negative read must fail the copy";
    } catch (const CException& error) {
        EXPECT_TRUE(error.getDescription()->equals("Input stream read error", 0, -1));
        EXPECT_TRUE(error.getTitle()->isNull());
    }
    EXPECT_EQ(bytesOf(out.get()), "ab");
    EXPECT_EQ(listener->calls.size(), 1u) << "the failed read is not reported as progress";
}

TEST(CopyStream, HoldsItsStreamsWhileTheListenerDropsTheCallersReferences) {
    P<CMemoryIOStream> in = streamOf("abcdefgh");
    P<CMemoryIOStream> out = newObject<CMemoryIOStream>();
    // Taken before the copy, because out is null afterwards. The check at the end relies on the
    // stream writing into this same block.
    const P<IMemoryBlock> written = out->getMemoryBlock();
    IInStream* const input = in.get();
    IOutStream* const output = out.get();
    const P<CScriptedListener> listener = newObject<CScriptedListener>();
    // First runs when 3 bytes are read and none is written. From then on the references held by
    // copyStream itself must carry both streams through the pieces of 3 and 2 that remain.
    listener->onCall = [&] {
        in = nullptr;
        out = nullptr;
    };
    EXPECT_TRUE(copyStream(input, output, listener.get(), 3));
    EXPECT_EQ(written->getSize(), 8);
}

}  // namespace
}  // namespace vora
