#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "vora/core/CObject.h"
#include "vora/core/errors.h"
#include "vora/system/IPathes.h"
#include "zel2/common/IZELPlugin.h"
#include "zel2/host/wideText.h"

// A plug-in of the test's own whose writers record what the host hands them and fail where told,
// and write a small file of their own, as a writer would, so that the host's handling of its output
// shows.
namespace zel2::test {

/// Where a recording format fails; -1 for never.
struct Failures {
    const char* open = nullptr;
    /// The chunk or frame (counting from 0 over all passes, null pictures included) whose write throws.
    int write = -1;
    const char* close = nullptr;
    /// The format writes no file at all.
    bool writeNoFile = false;
};

/// What a format was handed, in order.
struct Recording {
    int opens = 0;
    int closes = 0;
    std::wstring path;
};

/// The shared part of the two formats: open, close and the file.
template <class Interface>
class CRecordingFormat : public vora::CObject, public virtual Interface {
public:
    CRecordingFormat(vora::IURI* uri, Failures failures) : uri_(uri), failures_(failures) {
        recording.path = host::toWide(vora::IPathes::get()->uriToPath(uri, 0));
    }

    bool isOpen() override { return open_; }
    void open() override {
        ++recording.opens;
        if (failures_.open) fail(failures_.open);
        if (!failures_.writeNoFile) file_.open(host::toUtf8(recording.path), std::ios::binary);
        file_ << "header ";
        open_ = true;
    }
    void close() override {
        ++recording.closes;
        open_ = false;
        file_ << "end";
        file_.close();
        if (failures_.close) fail(failures_.close);
    }
    vora::P<vora::IURI> getURI() override { return uri_; }
    bool operation4() override { return true; }
    vora::String getPluginName() override { return "recording"; }
    std::int64_t estimateSize(double) override { return 0; }

    Recording recording;

protected:
    /// Counts a write and throws when it is the one to fail.
    void countWrite() {
        if (writes_++ == failures_.write) fail("disk full");
        file_ << "x";
    }
    [[noreturn]] static void fail(const char* text) {
        throw vora::CError(text, vora::String(vora::nullStringTag));
    }

private:
    vora::P<vora::IURI> uri_;
    const Failures failures_;
    bool open_ = false;
    int writes_ = 0;
    std::ofstream file_;
};

struct Chunk {
    double time;
    std::string bytes;
    const void* data;
};

class CRecordingAudioFormat final : public CRecordingFormat<common::IAudioFormat> {
public:
    using CRecordingFormat::CRecordingFormat;

    int getSampleRate() override { return 0; }
    int getChannels() override { return 0; }
    int getBytesPerSample() override { return 0; }
    void setVBRQuality(double value) override { quality = value; }
    void setBitrate(int value, int, int) override { bitrate = value; }
    void writeAudioChunk(audio::IAudioChunk* chunk) override {
        countWrite();
        chunks.push_back({chunk->getTime(),
                          std::string(static_cast<const char*>(chunk->getData()),
                                      static_cast<std::size_t>(chunk->getSize())),
                          chunk->getData()});
    }

    double quality = -1;
    int bitrate = -1;
    std::vector<Chunk> chunks;
};

/// One picture as the format saw it; a null picture has width 0.
struct Frame {
    double time = 0;
    int width = 0;
    int height = 0;
    bool bottomUp = false;
    int pixelFormat = 0;
    std::string pixels;
    const void* data = nullptr;
};

class CRecordingVideoFormat final : public CRecordingFormat<common::IVideoFormat> {
public:
    using CRecordingFormat::CRecordingFormat;

    void* getParameters() override { return nullptr; }
    void writeFrame(common::IZELPicture* picture) override {
        countWrite();
        Frame frame;
        if (picture) {
            const vora::P<vora::IMemoryBlock> block =
                picture->getPlane(0, 0, 0, picture->getWidth(), picture->getHeight());
            frame = {picture->getTime(),
                     picture->getWidth(),
                     picture->getHeight(),
                     picture->isBottomUp(),
                     picture->getPixelFormat(),
                     std::string(static_cast<const char*>(block->getData()),
                                 static_cast<std::size_t>(block->getSize())),
                     block->getData()};
        }
        frames.push_back(frame);
    }
    int operation2() override { return 1; }

    std::vector<Frame> frames;
};

class CRecordingPlugin final : public vora::CObject, public virtual common::IZELPlugin {
public:
    vora::String getName() override { return "recording"; }
    int getCapabilities() override { return requestAudioFormat | requestVideoFormat; }
    vora::P<common::IPluginExtensions> getExtensions(int) override { return nullptr; }
    vora::P<common::ISource> createSource(vora::IURI*, int, int, const void*) override { return nullptr; }
    vora::P<common::IFormat> createFormat(vora::IURI* uri, int flags, int, const void* parameters) override {
        ++requests;
        requestFlags = flags;
        std::memcpy(block, parameters, sizeof block);
        if (refuse) return nullptr;
        if (flags & requestAudioFormat) return audio = vora::newObject<CRecordingAudioFormat>(uri, failures);
        return video = vora::newObject<CRecordingVideoFormat>(uri, failures);
    }
    vora::P<vora::IBase> operation5(int, int) override { return nullptr; }

    /// The block's 32-bit field at a byte offset.
    std::int32_t field(std::size_t offset) const { return block[offset / 4]; }

    Failures failures;
    bool refuse = false;
    int requests = 0;
    int requestFlags = 0;
    std::int32_t block[30] = {};
    vora::P<CRecordingAudioFormat> audio;
    vora::P<CRecordingVideoFormat> video;
};

}  // namespace zel2::test
