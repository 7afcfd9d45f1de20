/*
 * Checks a COM IStream laid over a library stream: what it reads, where it seeks, what it reports
 * about itself, which calls it refuses and when it closes the stream below. Each test builds a
 * Wrapped, whose bytes equal their own offsets, so a byte read also tells the position it came
 * from. Wrapped keeps both ends, which lets a test close the inner stream behind the wrapper or
 * watch it after the wrapper has gone.
 */
#include "zel2/wmf/CIStreamWrapper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "vora/streams/CMemoryBlock.h"
#include "vora/streams/CMemoryIOStream.h"

namespace zel2::wmf {
namespace {

/// A wrapper over a memory stream of size bytes 0, 1, 2, ...; the test holds the first reference.
struct Wrapped {
    explicit Wrapped(int size) {
        // Values wrap after 255, so a byte identifies its offset only in streams of up to 256
        // bytes.
        std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
        std::iota(bytes.begin(), bytes.end(), static_cast<unsigned char>(0));
        const auto block = vora::newObject<vora::CMemoryBlock>(size, bytes.data());
        stream = vora::newObject<vora::CMemoryIOStream>(block.get());
        wrapper = adoptCom<IStream>(new CIStreamWrapper(stream));
    }

    // Checks the result here and returns the position the wrapper wrote, or 0 if it wrote none.
    ULONGLONG seek(LONGLONG move, DWORD origin, HRESULT expected = S_OK) {
        ULARGE_INTEGER position{};
        EXPECT_EQ(wrapper->Seek(LARGE_INTEGER{.QuadPart = move}, origin, &position), expected);
        return position.QuadPart;
    }

    vora::P<vora::CMemoryIOStream> stream;
    ComPtr<IStream> wrapper;
};

TEST(CIStreamWrapper, ReadsWhatTheStreamHolds) {
    Wrapped wrapped(10);
    unsigned char buffer[8] = {};
    // Starts at a value no read here can give, so a count left unwritten shows up.
    ULONG read = 99;
    ASSERT_EQ(wrapped.wrapper->Read(buffer, 4, &read), S_OK);
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(buffer[3], 3);
    ASSERT_EQ(wrapped.wrapper->Read(buffer, 8, &read), S_OK);
    EXPECT_EQ(read, 6u);  // what was left
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(wrapped.wrapper->Read(buffer, 8, &read), S_OK);
    EXPECT_EQ(read, 0u);  // the end is a read of nothing
    // The count pointer is optional, at the end of the stream as well.
    EXPECT_EQ(wrapped.wrapper->Read(buffer, 1, nullptr), S_OK);
}

TEST(CIStreamWrapper, SeeksFromEachOrigin) {
    Wrapped wrapped(100);
    EXPECT_EQ(wrapped.seek(0, STREAM_SEEK_END), 100u);
    EXPECT_EQ(wrapped.seek(10, STREAM_SEEK_SET), 10u);
    EXPECT_EQ(wrapped.seek(5, STREAM_SEEK_CUR), 15u);
    EXPECT_EQ(wrapped.seek(-20, STREAM_SEEK_END), 80u);
    // The call still succeeds and reports the old position, 80; the byte read next proves that the
    // stream stayed there.
    EXPECT_EQ(wrapped.seek(1234, 7), 80u);  // an unknown origin moves nothing
    unsigned char byte = 0;
    ASSERT_EQ(wrapped.wrapper->Read(&byte, 1, nullptr), S_OK);
    EXPECT_EQ(byte, 80);
}

TEST(CIStreamWrapper, StatGivesTypeAndSizeAndZeroesTheRest) {
    Wrapped wrapped(1000);
    STATSTG stat;
    // Garbage in every byte makes a field that Stat leaves unset visible.
    std::memset(&stat, 0xCC, sizeof stat);
    ASSERT_EQ(wrapped.wrapper->Stat(&stat, STATFLAG_DEFAULT), S_OK);
    EXPECT_EQ(stat.type, static_cast<DWORD>(STGTY_STREAM));
    EXPECT_EQ(stat.cbSize.QuadPart, 1000u);
    STATSTG expected;
    std::memset(&expected, 0, sizeof expected);
    expected.type = STGTY_STREAM;
    expected.cbSize.QuadPart = 1000;
    // Compares padding as well as fields, so Stat has to clear the whole structure rather than
    // assign members one by one.
    EXPECT_EQ(std::memcmp(&stat, &expected, sizeof stat), 0);
    EXPECT_EQ(stat.pwcsName, nullptr);
}

TEST(CIStreamWrapper, AFailingStreamIsAFailingResult) {
    Wrapped wrapped(10);
    wrapped.stream->close();  // every later operation of the stream throws
    unsigned char buffer[4];
    ULONG read = 99;
    EXPECT_EQ(wrapped.wrapper->Read(buffer, 4, &read), STG_E_READFAULT);
    // The count is reset even on failure, so a caller that looks only at it sees no bytes.
    EXPECT_EQ(read, 0u);
    wrapped.seek(0, STREAM_SEEK_SET, STG_E_SEEKERROR);
}

TEST(CIStreamWrapper, ServesOnlyReading) {
    Wrapped wrapped(10);
    // Both out pointers in this test start non-null, to prove that a refusal clears them.
    void* object = &wrapped;
    EXPECT_EQ(wrapped.wrapper->QueryInterface(IID_IStream, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    IStream* clone = wrapped.wrapper.Get();
    EXPECT_EQ(wrapped.wrapper->Clone(&clone), E_NOTIMPL);
    EXPECT_EQ(clone, nullptr);
    EXPECT_EQ(wrapped.wrapper->Write("x", 1, nullptr), E_NOTIMPL);
    EXPECT_EQ(wrapped.wrapper->SetSize(ULARGE_INTEGER{}), E_NOTIMPL);
    EXPECT_EQ(wrapped.wrapper->Commit(0), E_NOTIMPL);
    EXPECT_EQ(wrapped.wrapper->Revert(), E_NOTIMPL);
    EXPECT_EQ(wrapped.wrapper->LockRegion(ULARGE_INTEGER{}, ULARGE_INTEGER{}, 0), E_NOTIMPL);
    EXPECT_EQ(wrapped.wrapper->UnlockRegion(ULARGE_INTEGER{}, ULARGE_INTEGER{}, 0), E_NOTIMPL);
    EXPECT_EQ(wrapped.wrapper->CopyTo(nullptr, ULARGE_INTEGER{}, nullptr, nullptr), E_NOTIMPL);
}

TEST(CIStreamWrapper, TheLastReleaseClosesTheStreamOnce) {
    Wrapped wrapped(10);
    // The count goes from 1 to 2 and back; only the step to 0 may close the stream.
    EXPECT_EQ(wrapped.wrapper->AddRef(), 2u);
    EXPECT_EQ(wrapped.wrapper->Release(), 1u);
    EXPECT_FALSE(wrapped.stream->isClosed());
    wrapped.wrapper.Reset();
    EXPECT_TRUE(wrapped.stream->isClosed());

    // Here the stream is closed before the wrapper goes, and the last release must cope with that.
    Wrapped closedFirst(10);
    closedFirst.stream->close();
    EXPECT_EQ(closedFirst.wrapper.Reset(), 0u);
    EXPECT_TRUE(closedFirst.stream->isClosed());
}

}  // namespace
}  // namespace zel2::wmf
