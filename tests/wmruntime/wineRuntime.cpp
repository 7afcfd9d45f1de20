/*
 * Decodes a fixture file through the plug-in and loads ffmpeg's decode of the same file, so that a
 * test can compare two signals of one type. Both paths look in the same fixed folder and end in
 * judge::fromPcm, which gets raw bytes with their rate, channels and sample width. An exception or
 * an early stop comes back as text beside the bytes gathered so far, while a step that hangs is
 * ended by a watching thread that kills the process.
 */
#include "wineRuntime.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "zel2/host/CHostLog.h"
#include "zel2/host/CWavReader.h"
#include "zel2/host/decodeToWav.h"
#include "zel2/host/wideText.h"

namespace zel2::test {

const std::vector<MediaFile>& mediaFiles() {
    // Where ffmpeg's frame 0 lies in what Wine 8's GStreamer path gives. For MP3 that is the
    // priming, the encoder's delay and the decoder's, which Wine keeps and ffmpeg drops. For WMA,
    // Wine keeps one frame of 2,048 before the sound begins, and ffmpeg's decoder drops the first
    // 2,048 frames of the sound itself (against the signal the file was made from).
    static const std::vector<MediaFile> files{
        {L"tones-44100.wma", 44100, 2, {440, 1000}, 4096, 2048},
        {L"tone-48000.wma", 48000, 1, {660}, 4096, 2048},
        {L"tones-44100.mp3", 44100, 2, {440, 1000}, 1105, 1152},
        {L"tone-22050.mp3", 22050, 1, {660}, 1105, 576},
    };
    return files;
}

std::wstring mediaPath(const std::wstring& name) {
    return L"C:\\tests\\wmruntime-media\\" + name;
}

// The suffix goes after the whole name, so tone-48000.wma is paired with tone-48000.wma.wav. A
// read that returns 0 early gives a shorter signal, cut to the bytes that arrived, and no error.
judge::Signal ffmpegDecode(const MediaFile& file) {
    host::CWavReader wav(mediaPath(std::wstring(file.name) + L".wav"));
    std::vector<unsigned char> bytes(static_cast<std::size_t>(wav.dataBytes()));
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const std::size_t got = wav.read(bytes.data() + filled, bytes.size() - filled);
        if (got == 0) break;
        filled += got;
    }
    bytes.resize(filled);
    return judge::fromPcm(bytes, wav.rate(), wav.channels(), wav.bytesPerSample());
}

std::string Request::describe() const {
    char text[96];
    std::snprintf(text, sizeof text, "%d Hz, %d channel%s, %d-bit from %.2f s", rate, channels,
                  channels == 1 ? "" : "s", 8 * bytesPerSample, start);
    return text;
}

judge::Signal Decoded::signal() const {
    return judge::fromPcm(bytes, request.rate, request.channels, request.bytesPerSample);
}

Decoded decode(common::IZELPlugin& plugin, const MediaFile& file, const Request& request) {
    Decoded decoded{request, {}, {}};
    try {
        host::SourceParameters parameters;
        parameters.rate = request.rate;
        parameters.channels = request.channels;
        parameters.bytesPerSample = request.bytesPerSample;
        const auto made = plugin.createSource(host::fileURI(mediaPath(file.name)).get(),
                                              common::IZELPlugin::requestAudioSource, 0, &parameters);
        auto* source = dynamic_cast<common::IAudioSource*>(made.get());
        if (!source) {
            decoded.failure = "the plug-in made no source";
            return decoded;
        }
        source->setStartPosition(request.start);
        source->open();
        // A null chunk only ends the loop; isEndOfStream then tells a finished file from a source
        // that gave up early.
        while (const auto chunk = source->getNextAudioChunk()) {
            const auto* data = static_cast<const unsigned char*>(chunk->getData());
            decoded.bytes.insert(decoded.bytes.end(), data, data + chunk->getSize());
        }
        if (!source->isEndOfStream()) decoded.failure = "the source stopped before its end";
        source->close();
    } catch (...) {
        decoded.failure = host::toUtf8(host::describeCurrentException());
    }
    return decoded;
}

Deadline::Deadline(std::string step, std::chrono::seconds limit, std::function<std::string()> pending)
    : watcher_([this, step = std::move(step), limit, pending = std::move(pending)] {
          std::unique_lock lock(mutex_);
          // The predicate is tested before the first sleep too, so a step that ended before this
          // thread got here is not missed.
          if (done_.wait_for(lock, limit, [this] { return ended_; })) return;
          std::fprintf(stderr, "%s did not end in %lld s: it hangs%s%s\n", step.c_str(),
                       static_cast<long long>(limit.count()), pending ? "; still going: " : "",
                       pending ? pending().c_str() : "");
          // TerminateProcess does not flush C streams, so the message is pushed out first.
          std::fflush(stderr);
          TerminateProcess(GetCurrentProcess(), 3);
      }) {}

Deadline::~Deadline() {
    {
        // The flag changes under the mutex, so the watcher cannot miss it between its test and its
        // sleep. The lock is dropped before the join, since the watcher must take it again to
        // leave the wait.
        const std::lock_guard lock(mutex_);
        ended_ = true;
    }
    done_.notify_all();
    watcher_.join();
}

vora::P<host::CHost> quietHost() {
    return vora::newObject<host::CHost>(vora::newObject<host::CHostLog>([](int, const std::wstring&) {}, 0));
}

}  // namespace zel2::test
