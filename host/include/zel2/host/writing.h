#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "zel2/common/IFormat.h"

// What the WMA and the WMV writing loops share: the plug-in's parameter block for writers, the
// result, progress, and the closing of a format however the loop ends.
namespace zel2::host {

/// The parameter block of createFormat, for both writers: its own size (120) and then the fields
/// each writer reads; the rest stays 0. The video writer reads the picture, bit rate, frame
/// duration and passes, the audio writer the sample format of the chunks at 96 to 104.
struct WriterParameters {
    std::int32_t size = sizeof(WriterParameters);
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t reserved12[2] = {};
    std::int32_t bitrate = 0;
    std::int32_t reserved24 = 0;
    /// Seconds a frame = numerator / denominator.
    std::int32_t frameNumerator = 0;
    std::int32_t frameDenominator = 0;
    std::int32_t reserved36[10] = {};
    /// The peak of variable-rate video; two passes need it above 0.
    std::int32_t maxBitrate = 0;
    /// passFirst asks for two passes; anything else is one.
    std::int32_t pass = 0;
    std::int32_t reserved84[3] = {};
    std::int32_t rate = 0;
    std::int32_t channels = 0;
    std::int32_t bytesPerSample = 0;
    std::int32_t reserved108[3] = {};

    static constexpr std::int32_t passOne = 0;
    static constexpr std::int32_t passFirst = 1;
};
static_assert(sizeof(WriterParameters) == 120);
static_assert(offsetof(WriterParameters, width) == 4 && offsetof(WriterParameters, height) == 8 &&
              offsetof(WriterParameters, bitrate) == 20 && offsetof(WriterParameters, frameNumerator) == 28 &&
              offsetof(WriterParameters, frameDenominator) == 32 &&
              offsetof(WriterParameters, maxBitrate) == 76 && offsetof(WriterParameters, pass) == 80 &&
              offsetof(WriterParameters, rate) == 96 && offsetof(WriterParameters, bytesPerSample) == 104);

struct WriteResult {
    /// The output is complete and under its name. When false, an existing output is as it was and
    /// no temporary file is left.
    bool ok = false;
    /// Why writing failed, for the user; empty when ok.
    std::wstring message;
    /// Seconds of sound or picture written.
    double seconds = 0.0;
    /// Pictures written, counting each once however many passes.
    int frames = 0;
};

/// Called as writing goes on with what is done and the whole, in seconds of sound, or in frames over
/// all passes.
using WriteProgress = std::function<void(double done, double total)>;

/// Closes an open format when the loop leaves early; close answers its own failures.
class CFormatCloser {
public:
    explicit CFormatCloser(common::IFormat& format) : format_(&format) {}
    ~CFormatCloser();
    CFormatCloser(const CFormatCloser&) = delete;
    CFormatCloser& operator=(const CFormatCloser&) = delete;

    /// Closes now; what close throws goes to the caller.
    void close();

private:
    common::IFormat* format_;
};

}  // namespace zel2::host
