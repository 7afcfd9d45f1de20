#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "zel2/common/IZELPlugin.h"
#include "zel2/host/CHostLog.h"

namespace zel2::host {

/// What to decode, and into which PCM format. The plug-in converts the file's own format to this one.
struct DecodeRequest {
    /// Windows paths; a relative one is taken from the current folder.
    std::wstring input;
    std::wstring output;
    int rate = 44100;
    int channels = 2;
    int bytesPerSample = 2;
    /// Seconds into the file where decoding begins.
    double start = 0.0;
};

struct DecodeResult {
    enum class Outcome {
        /// The source reached its end; the WAV file holds everything.
        complete,
        /// Audio came, then the source failed before its end, or the sound ended well before the
        /// length the file's header gives (a file cut short): the WAV file holds what came.
        stoppedEarly,
        /// Nothing was decoded; an existing output file is untouched.
        failed,
    };
    Outcome outcome = Outcome::failed;
    /// Why the decode failed or stopped, in the host's words, one line for the user; empty when
    /// complete.
    std::wstring message;
    /// The plug-in's own text behind the message, as it gave it; empty when it gave none.
    std::wstring detail;
    /// Seconds of audio written, and the length the source reported (negative when unknown).
    double seconds = 0.0;
    double length = -1.0;
    std::uint64_t dataBytes = 0;
    int chunks = 0;
    /// The format of the WAV file as written, which is the source's: 0 until it opened.
    int rate = 0;
    int channels = 0;
    int bytesPerSample = 0;
};

/// What the decode loop knows once the source gives no more chunks.
struct DecodeEnd {
    std::wstring input;
    std::wstring output;
    double start = 0.0;
    /// Seconds of audio written; none at all is 0.
    double seconds = 0.0;
    /// The length the file's header gives, negative when unknown.
    double headerLength = -1.0;
    bool endOfStream = false;
    /// The source gave nothing but empty chunks for too long.
    bool onlyEmptyChunks = false;
    /// The latest severe message of the plug-in's log.
    std::wstring logged;
};

/// How a decode ended, from what the loop knows: complete only when the source reached its end
/// not far short of its header's length; the output kept only when audio came (stoppedEarly when
/// it did not end well). No audio at all is a failure, a start at or past the end included.
DecodeResult judgeDecodeEnd(const DecodeEnd& end);

/// Why decoding cannot begin at start in a file whose header gives headerLength (negative when
/// unknown); empty when it can.
std::wstring refuseStart(const std::wstring& input, double start, double headerLength);

/// Called after each chunk with the seconds into the file decoded so far and the source's length.
using DecodeProgress = std::function<void(double position, double length)>;

/// Makes a source for the input, opens it (at the start position), and writes every chunk straight to
/// a WAV file of the requested format until the source ends. The output appears only when audio came
/// (see CWavWriter). Nothing the plug-in throws leaves this function: it becomes the result's
/// message, and the log's latest severe message explains a source that stops before its end. The
/// source is released before the function returns.
DecodeResult decodeToWav(common::IZELPlugin& plugin, CHostLog& log, const DecodeRequest& request,
                         const DecodeProgress& progress = {});

/// The seconds of sound the plug-in reads from the file, in the file's own rate and channel count
/// (so nothing is converted): what a host gets from a file just written, which may differ from its
/// header's length by the codec's padding. Negative when the file does not read to its end.
double decodedSeconds(common::IZELPlugin& plugin, CHostLog& log, const std::wstring& path, int rate,
                      int channels);

/// The parameter block of createSource for an audio source of that format: its own size, then the
/// rate at byte 8, the channels at 12 and the bytes per sample at 16.
struct SourceParameters {
    std::int32_t size = sizeof(SourceParameters);
    std::int32_t reserved1 = 0;
    std::int32_t rate = 0;
    std::int32_t channels = 0;
    std::int32_t bytesPerSample = 0;
    std::int32_t reserved2[4] = {};
};
static_assert(sizeof(SourceParameters) == 36);

/// The full path of a Windows path and the file URI of it, for createSource.
vora::P<vora::IURI> fileURI(const std::wstring& path);

/// The text of whatever the current exception is, for a message; call inside a catch block only.
std::wstring describeCurrentException();

}  // namespace zel2::host
