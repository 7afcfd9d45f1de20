#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "vora/core/CObject.h"
#include "vora/core/errors.h"
#include "vora/streams/IDataInStream.h"
#include "vora/streams/IDataOutStream.h"
#include "vora/text/stringConv.h"

namespace vora::test {

/// What the test streams share: they are never closed and have no URI. getURI is never asked in
/// these tests; it throws, since returning even a null P<IURI> needs the URI class itself.
class TestStreamBase : public CObject, public virtual IStreamBase {
public:
    bool isClosed() override { return false; }
    void close() override {}
    P<IURI> getURI() override { throw CMethodNotImplementedError("getURI", this, nullptr); }
};

// A pair of host data streams over a byte vector, as a host might write them: sizes and integers
// as 4 bytes in the machine's order, doubles as 8, flags as 1, raw bytes as they are, and strings
// as a count of UTF-16 units (-1 for the null string) followed by the units.

class VectorDataOutStream final : public TestStreamBase, public virtual IDataOutStream {
public:
    std::int64_t getPosition() override { return static_cast<std::int64_t>(bytes.size()); }
    std::int64_t getSize() override { return static_cast<std::int64_t>(bytes.size()); }
    void write(const void* data, int length) override {
        const auto* begin = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), begin, begin + length);
    }
    void flush() override {}
    void writeSize(int size) override { write(&size, sizeof size); }
    void writeInt(int value) override { write(&value, sizeof value); }
    void writeString(const String& text) override {
        if (text->isNull()) return writeSize(-1);
        const String wide = toWCharString(text);
        const int units = wide->getByteLength() / static_cast<int>(sizeof(wchar_t));
        writeSize(units);
        write(wide->getData(), wide->getByteLength());
    }
    void writeDouble(double value) override { write(&value, sizeof value); }
    void writeBool(bool value) override {
        const unsigned char byte = value ? 1 : 0;
        write(&byte, 1);
    }

    std::vector<unsigned char> bytes;
};

class VectorDataInStream final : public TestStreamBase, public virtual IDataInStream {
public:
    explicit VectorDataInStream(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}

    std::int64_t getPosition() override { return static_cast<std::int64_t>(position_); }
    std::int64_t getSize() override { return static_cast<std::int64_t>(bytes_.size()); }
    int read(void* buffer, int length) override {
        const auto count = std::min(static_cast<std::size_t>(length), bytes_.size() - position_);
        if (count > 0) std::memcpy(buffer, bytes_.data() + position_, count);
        position_ += count;
        return static_cast<int>(count);
    }
    int readFully(void* buffer, int length) override {
        if (read(buffer, length) < length) throw CEndOfStreamError();
        return length;
    }
    int skip(int count) override {
        const auto skipped = std::min(static_cast<std::size_t>(count), bytes_.size() - position_);
        position_ += skipped;
        return static_cast<int>(skipped);
    }
    int skipFully(int count) override {
        if (skip(count) < count) throw CEndOfStreamError();
        return count;
    }
    bool isEof() override { return position_ == bytes_.size(); }
    int readSize() override { return readValue<int>(); }
    double readDouble() override { return readValue<double>(); }
    bool readBool() override { return readValue<unsigned char>() != 0; }
    int readInt() override { return readValue<int>(); }
    String readString() override {
        const int units = readSize();
        if (units < 0) return String(nullStringTag);
        if (units == 0) return String();
        std::vector<wchar_t> text(static_cast<std::size_t>(units));
        readFully(text.data(), units * static_cast<int>(sizeof(wchar_t)));
        return stringFromWChar(text.data(), units);
    }

private:
    template <class T>
    T readValue() {
        T value{};
        readFully(&value, sizeof value);
        return value;
    }

    std::vector<unsigned char> bytes_;
    std::size_t position_ = 0;
};

}  // namespace vora::test
