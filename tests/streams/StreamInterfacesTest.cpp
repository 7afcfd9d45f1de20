/*
 * Checks what the stream interfaces provide themselves on top of the calls a stream class
 * implements: copying from a source to a sink, and second forms of read, skip and write that take
 * spans or a 64-bit count. A scripted source plays back reads, empty passes and failures and logs
 * what it was asked for, and a recorder logs the length of every write. The copy can be started
 * from the source or from the sink, so a small helper picks the direction and most copy tests run
 * both. Comparing the two logs shows how the work was split as well as what arrived.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "support/DataStreams.h"
#include "support/textSupport.h"
#include "vora/core/CException.h"
#include "vora/core/errors.h"
#include "vora/streams/ICancelable.h"
#include "vora/streams/IIOStream.h"
#include "vora/streams/IInStream.h"
#include "vora/streams/IOutStream.h"

namespace vora {
namespace {

using test::TestStreamBase;

constexpr int nothingNow = 0;
constexpr int failure = -1;

/// One pass of a scripted source: bytes to give, or a bare result (0: nothing now; -1: failure).
struct Pass {
    // Both constructors convert implicitly, so a script can mix text and numbers in one list.
    // Empty text behaves like a bare result of 0, because read tells the two kinds apart by
    // whether bytes are left.
    Pass(const char* text) : bytes(text) {}
    Pass(int result) : result(result) {}
    std::string bytes;
    int result = 0;
};

/// A source that answers its reads pass by pass and is at its end when the script is used up.
class ScriptedSource final : public TestStreamBase, public virtual IInStream {
public:
    explicit ScriptedSource(std::vector<Pass> script) : script_(std::move(script)) {}

    std::int64_t getPosition() override { return position; }
    // Gives no size a copy could count with, so the copy has to go by the results of read and
    // isEof.
    std::int64_t getSize() override { return -1; }
    int read(void* buffer, int length) override {
        // Logged before anything else, also at the end of the script, so an empty log proves that
        // the source was never read.
        buffers.push_back(buffer);
        lengths.push_back(length);
        if (next_ == script_.size()) return 0;
        Pass& pass = script_[next_];
        if (pass.bytes.empty()) {
            ++next_;
            return pass.result;
        }
        // A pass longer than the buffer is given out in pieces: "abcde" read with length 3 gives 3
        // bytes, then 2. The script moves on when the pass is used up, so a read never joins bytes
        // of two passes.
        const int count = std::min(length, static_cast<int>(pass.bytes.size()));
        std::memcpy(buffer, pass.bytes.data(), static_cast<std::size_t>(count));
        pass.bytes.erase(0, static_cast<std::size_t>(count));
        if (pass.bytes.empty()) ++next_;
        position += count;
        return count;
    }
    // Like a single read, so it may return less than was asked and does not throw at the end.
    int readFully(void* buffer, int length) override { return read(buffer, length); }
    /// Skips everything asked, as an endless stream would.
    int skip(int count) override {
        skips.push_back(count);
        return count;
    }
    int skipFully(int count) override { return skip(count); }
    // True as soon as the last pass is used up, without a further read that returns 0.
    bool isEof() override { return next_ == script_.size(); }

    std::vector<void*> buffers;
    std::vector<int> lengths;
    std::vector<int> skips;
    std::int64_t position = 0;

private:
    std::vector<Pass> script_;
    std::size_t next_ = 0;
};

/// Keeps what is written and the length of every write. Over IIOStream it reads nothing.
template <class Interface>
class Recorder final : public TestStreamBase, public virtual Interface {
public:
    std::int64_t getPosition() override { return static_cast<std::int64_t>(bytes.size()); }
    std::int64_t getSize() override { return static_cast<std::int64_t>(bytes.size()); }
    void write(const void* data, int length) override {
        // Every write counts, also one of length 0, which adds an entry here and nothing to the
        // bytes.
        writes.push_back(length);
        bytes.append(static_cast<const char*>(data), static_cast<std::size_t>(length));
    }
    void flush() override {}
    // These are not marked override because the template also serves IOutStream, which has nothing
    // for them to override, and the keyword would not compile there. Over IIOStream they override
    // by their matching signatures.
    int read(void*, int) { return 0; }
    int readFully(void*, int) { return 0; }
    int skip(int) { return 0; }
    int skipFully(int) { return 0; }
    bool isEof() { return true; }

    std::string bytes;
    std::vector<int> writes;
};
using Sink = Recorder<IOutStream>;

/// Says stop from the given ask on.
class CancelAt final : public CObject, public virtual ICancelable {
public:
    explicit CancelAt(int ask) : left_(ask) {}
    // Counts down before it compares. With ask 1 the first call brings the count to 0 and says go
    // on, the second brings it to -1 and says stop.
    bool isCanceled() override { return --left_ < 0; }

private:
    int left_;
};

enum class Direction { copyTo, copyFrom };

// Lets one test body drive both entry points with the same arguments. Ownership of the buffer
// stays with the caller, and null asks the copy to provide one of bufferSize bytes.
void copy(Direction direction, IInStream* in, IOutStream* out, void* buffer, int bufferSize,
          ICancelable* cancel = nullptr) {
    if (direction == Direction::copyTo) {
        in->copyTo(out, buffer, bufferSize, cancel);
    } else {
        out->copyFrom(in, buffer, bufferSize, cancel);
    }
}

const Direction bothDirections[] = {Direction::copyTo, Direction::copyFrom};

const char* nameOf(Direction direction) {
    return direction == Direction::copyTo ? "copyTo" : "copyFrom";
}

TEST(StreamCopy, CopiesThroughPassesThatFindNothing) {
    // copyFrom yields and writes nothing on an empty pass; copyTo writes the empty pass through.
    const struct {
        Direction direction;
        std::vector<int> writes;
    } cases[] = {
        {Direction::copyFrom, {3, 2, 1, 3, 3}},
        {Direction::copyTo, {3, 2, 0, 0, 1, 3, 3}},
    };
    for (const auto& [direction, writes] : cases) {
        // With a buffer of 3, "abcde" arrives as 3 and 2, "f" as 1 and "ghijkl" as 3 and 3. The
        // two empty passes come while the source is not at its end, so a result of 0 must not
        // finish the copy.
        const P<ScriptedSource> in =
            newObject<ScriptedSource>(std::vector<Pass>{"abcde", nothingNow, nothingNow, "f", "ghijkl"});
        const P<Sink> out = newObject<Sink>();
        char buffer[3];
        copy(direction, in.get(), out.get(), buffer, 3);
        EXPECT_EQ(out->bytes, "abcdefghijkl") << nameOf(direction);
        EXPECT_EQ(out->writes, writes) << nameOf(direction);
    }
}

TEST(StreamCopy, ASourceAtItsEndIsNotRead) {
    for (const Direction direction : bothDirections) {
        const P<ScriptedSource> in = newObject<ScriptedSource>(std::vector<Pass>{});
        const P<Sink> out = newObject<Sink>();
        // The end is asked for before the first read, so neither log gets an entry, not even one
        // of length 0.
        copy(direction, in.get(), out.get(), nullptr, 16);
        EXPECT_TRUE(in->lengths.empty()) << nameOf(direction);
        EXPECT_TRUE(out->writes.empty()) << nameOf(direction);
    }
}

TEST(StreamCopy, UsesTheCallersBufferOrOneOfTheGivenSize) {
    for (const Direction direction : bothDirections) {
        char given[4];
        for (void* buffer : {static_cast<void*>(given), static_cast<void*>(nullptr)}) {
            const P<ScriptedSource> in = newObject<ScriptedSource>(std::vector<Pass>{"abcdefghij"});
            const P<Sink> out = newObject<Sink>();
            copy(direction, in.get(), out.get(), buffer, 4);
            EXPECT_EQ(out->bytes, "abcdefghij");
            // Ten bytes in steps of 4 take three reads: 4, 4 and 2. A fourth does not happen,
            // because the source is at its end after the third. The check is fatal since the lines
            // below use the first entry.
            ASSERT_EQ(in->buffers.size(), 3u) << nameOf(direction);
            for (std::size_t pass = 0; pass < in->buffers.size(); ++pass) {
                EXPECT_EQ(in->lengths[pass], 4);
                EXPECT_NE(in->buffers[pass], nullptr);
                if (buffer) {
                    EXPECT_EQ(in->buffers[pass], buffer) << nameOf(direction);
                }
                EXPECT_EQ(in->buffers[pass], in->buffers[0]) << "one buffer serves every pass";
            }
        }
    }
}

TEST(StreamCopy, StopsWhenCanceled) {
    for (const Direction direction : bothDirections) {
        for (void* buffer : {static_cast<void*>(nullptr), static_cast<void*>(new char[2])}) {
            const P<ScriptedSource> in = newObject<ScriptedSource>(std::vector<Pass>{"ab", "cd", "ef"});
            const P<Sink> out = newObject<Sink>();
            // The first ask lets "ab" through and the second ends the copy before "cd" is written.
            // Cancellation is no error: the call returns normally and leaves what was copied.
            copy(direction, in.get(), out.get(), buffer, 2, newObject<CancelAt>(1).get());
            EXPECT_EQ(out->bytes, "ab") << nameOf(direction);
            // The buffer still belongs to the caller after a canceled copy. If the copy freed it,
            // this would free it a second time. For the null case the delete does nothing.
            delete[] static_cast<char*>(buffer);
        }
    }
}

TEST(StreamCopy, AFailedReadThrowsAfterWhatWasCopied) {
    for (const Direction direction : bothDirections) {
        // The buffer of 8 takes "abc" in one pass, the next read returns -1, and the last pass
        // stays unread.
        const P<ScriptedSource> in = newObject<ScriptedSource>(std::vector<Pass>{"abc", failure, "never"});
        const P<Sink> out = newObject<Sink>();
        try {
            copy(direction, in.get(), out.get(), nullptr, 8);
            ADD_FAILURE() << nameOf(direction) << " did not throw";
        } catch (const CException& error) {
            EXPECT_EQ(test::toUtf8(error.getDescription()), "Input stream read error");
            // The title is an object that reports itself as null, so it can be asked without a
            // check of the pointer first.
            EXPECT_TRUE(error.getTitle()->isNull());
        }
        EXPECT_EQ(out->bytes, "abc") << nameOf(direction);
    }
}

TEST(StreamCopy, ABufferSizeBelowOneIsRefused) {
    for (const Direction direction : bothDirections) {
        const P<ScriptedSource> in = newObject<ScriptedSource>(std::vector<Pass>{"abc"});
        const P<Sink> out = newObject<Sink>();
        EXPECT_THROW(copy(direction, in.get(), out.get(), nullptr, 0), CInvalidArgError) << nameOf(direction);
        // The size is checked before the source is touched, so a refused copy loses no data.
        EXPECT_TRUE(in->lengths.empty());
    }
}

TEST(StreamSecondForms, ReadTakesASpan) {
    const P<ScriptedSource> source = newObject<ScriptedSource>(std::vector<Pass>{"abcdef"});
    // Goes through the interface on purpose: the read declared in ScriptedSource hides the
    // inherited overloads, so the span form cannot be called on the class itself.
    IInStream& in = *source;
    std::byte bytes[4];
    EXPECT_EQ(in.read(std::span<std::byte>(bytes)), 4);
    // The source receives the address of the caller's own array, so the bytes are read in place
    // without a buffer between.
    EXPECT_EQ(source->buffers.back(), bytes);
    EXPECT_EQ(source->lengths.back(), 4);
    EXPECT_EQ(std::memcmp(bytes, "abcd", 4), 0);
}

TEST(StreamSecondForms, SkipTakesA64BitCountInPieces) {
    const struct {
        std::int64_t count;
        std::vector<int> pieces;
    } cases[] = {
        {7, {7}},
        {-2, {-2}},  // within an int it is the first form's own business
        {(std::int64_t{1} << 32) + 5, {INT_MAX, INT_MAX, 7}},
    };
    for (const auto& [count, pieces] : cases) {
        const P<ScriptedSource> source = newObject<ScriptedSource>(std::vector<Pass>{});
        IInStream& in = *source;
        // The source skips whatever it is asked, so the pieces add up to the full count.
        EXPECT_EQ(in.skip(count), count);
        EXPECT_EQ(source->skips, pieces) << count;
    }
}

TEST(StreamSecondForms, WriteTakesASpanAndGivesItsLength) {
    const std::byte bytes[] = {std::byte{'x'}, std::byte{'y'}, std::byte{'z'}};
    const P<Recorder<IOutStream>> out = newObject<Recorder<IOutStream>>();
    const P<Recorder<IIOStream>> io = newObject<Recorder<IIOStream>>();
    // The casts are needed because the write declared in Recorder hides the span form. IIOStream
    // is checked as well, since the call must also be found through the combined interface.
    EXPECT_EQ(static_cast<IOutStream&>(*out).write(std::span<const std::byte>(bytes)), 3u);
    EXPECT_EQ(static_cast<IIOStream&>(*io).write(std::span<const std::byte>(bytes)), 3u);
    EXPECT_EQ(static_cast<IOutStream&>(*out).write(std::span<const std::byte>()), 0u);
    EXPECT_EQ(out->bytes, "xyz");
    EXPECT_EQ(out->writes, (std::vector<int>{3, 0}));  // an empty span still reaches the first form
    EXPECT_EQ(io->bytes, "xyz");
}

}  // namespace
}  // namespace vora
