#pragma once

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "signalJudge.h"
#include "vora/core/P.h"
#include "zel2/common/IZELPlugin.h"
#include "zel2/host/CHost.h"

// The built zel2_wmf.dll over Wine's own Windows Media runtime (no override for wmvcore), and the
// media that tests/wmruntime/make-media makes for it.
namespace zel2::test {

/// A file of the fixture and what it holds.
struct MediaFile {
    const wchar_t* name;
    int rate;
    int channels;
    /// The tone of each channel, in Hz.
    std::vector<double> tones;
    /// The frames, at the file's rate, that Wine's reader gives before ffmpeg's decode begins: the
    /// decoder's priming, which Wine keeps and ffmpeg drops (and for WMA more, see mediaFiles).
    int primingFrames;
    /// The frames of one codec frame, which is what the encoder may pad at the end.
    int codecFrame;
};

/// The four files, each beside ffmpeg's decode of it.
const std::vector<MediaFile>& mediaFiles();
std::wstring mediaPath(const std::wstring& name);
/// ffmpeg's decode of the file, as 16-bit PCM at the file's own rate and channels.
judge::Signal ffmpegDecode(const MediaFile& file);

/// A request to the plug-in: the PCM format, and seconds into the file where it begins.
struct Request {
    int rate;
    int channels;
    int bytesPerSample;
    double start = 0.0;

    /// "44100 Hz, 2 channels, 16-bit from 1.00 s", for messages.
    std::string describe() const;
};

struct Decoded {
    Request request;
    std::vector<unsigned char> bytes;
    /// Empty when the source reached its end; otherwise what went wrong.
    std::string failure;

    judge::Signal signal() const;
};

/// Reads the file through a source of the plug-in to its end.
Decoded decode(common::IZELPlugin& plugin, const MediaFile& file, const Request& request);

/// Ends the process with a message naming the step when it does not end within limit: a hang fails
/// the area at once instead of holding CI until CTest's time-out. pending, when given, says what of
/// the step was still going on (called on the watching thread).
class Deadline {
public:
    Deadline(std::string step, std::chrono::seconds limit, std::function<std::string()> pending = {});
    ~Deadline();
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool ended_ = false;
    std::thread watcher_;
};

/// A host object for the plug-in, logging nowhere.
vora::P<host::CHost> quietHost();

}  // namespace zel2::test
