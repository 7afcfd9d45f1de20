/*
 * Words formats, encoding results and progress for the user; it only builds strings from its
 * arguments and keeps no state. Where the finished file differs from what was asked, the text
 * gives both.
 */
#include "zel2/host/reports.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace zel2::host {

namespace {

std::wstring channelCount(int channels) {
    return std::to_wstring(channels) + (channels == 1 ? L" channel" : L" channels");
}

}  // namespace

std::wstring fixed(double value, int decimals) {
    wchar_t text[64];
    std::swprintf(text, std::size(text), L"%.*f", decimals, value);
    return text;
}

std::wstring describePcm(int rate, int channels, int bytesPerSample) {
    return std::to_wstring(rate) + L" Hz, " + channelCount(channels) + L", " +
           std::to_wstring(bytesPerSample * 8) + L"-bit";
}

std::wstring describeEncoded(const AsfAudioFacts& written, double secondsWritten, const PcmFormat& input,
                             const EncodeRequest& request) {
    const bool quality = request.quality > 0;
    const std::wstring asked =
        quality ? L"quality " + fixed(request.quality, 2) : std::to_wstring(request.bitrate) + L" bit/s";
    // Without facts from the file, the text falls back on the input's format and the requested
    // setting, and says so.
    if (!written.found)
        return fixed(secondsWritten, 3) + L" s, " +
               describePcm(input.rate, input.channels, input.bytesPerSample) + L", at " + asked +
               L" as asked (the file's header was not read)";
    // A negative length means the header gave none, so the time counted while writing stands in; 0
    // is taken as a real value.
    const double seconds = written.seconds >= 0 ? written.seconds : secondsWritten;
    std::wstring text = fixed(seconds, 3) + L" s, " + std::to_wstring(written.rate) + L" Hz, " +
                        channelCount(written.channels) + L", at ";
    text += quality ? L"quality " + fixed(request.quality, 2) + L" (" +
                          std::to_wstring(written.bitsPerSecond) + L" bit/s on average)"
                    : std::to_wstring(written.bitsPerSecond) + L" bit/s";
    std::wstring differs;
    // Only a requested bitrate can be missed; in quality mode none was asked for. A request for
    // 100000 that came out as 96000 adds "the codec's nearest to 100000 bit/s".
    if (!quality && written.bitsPerSecond != request.bitrate)
        differs = L"the codec's nearest to " + std::to_wstring(request.bitrate) + L" bit/s";
    if (written.rate != input.rate || written.channels != input.channels)
        differs += (differs.empty() ? L"" : L"; ") + std::wstring(L"the input is ") +
                   std::to_wstring(input.rate) + L" Hz, " + channelCount(input.channels);
    if (!differs.empty()) text += L" (" + differs + L")";
    return text;
}

std::wstring videoProgress(double done, double total, int passes) {
    if (passes <= 1 || total <= 0) return L"frame " + fixed(done, 0) + L" of " + fixed(total, 0);
    const double frames = total / passes;
    // With 110 done of 200 in two passes, a pass has 100 frames, 1.1 rounds up to pass 2, and the
    // frame is 10. Rounding up keeps 100 as the last frame of pass 1, and the clamp turns 0 done
    // into pass 1 instead of 0.
    const int pass = std::clamp(static_cast<int>(std::ceil(done / frames)), 1, passes);
    const double frame = done - (pass - 1) * frames;
    return L"pass " + std::to_wstring(pass) + L" of " + std::to_wstring(passes) +
           (pass <= 1 ? L" (analysing)" : L" (writing)") + L", frame " + fixed(frame, 0) + L" of " +
           fixed(frames, 0);
}

}  // namespace zel2::host
