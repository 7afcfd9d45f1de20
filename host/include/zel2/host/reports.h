#pragma once

#include <string>

#include "zel2/host/asfHeader.h"
#include "zel2/host/encodeToWma.h"

// The lines zel2_host prints of what it did: what a file holds as written, not what was asked.
namespace zel2::host {

/// "44100 Hz, 2 channels, 16-bit".
std::wstring describePcm(int rate, int channels, int bytesPerSample);

/// A number with that many decimals, as the reports print it.
std::wstring fixed(double value, int decimals);

/// The sample format of a PCM input, as the encode line compares it with the file written.
struct PcmFormat {
    int rate = 0;
    int channels = 0;
    int bytesPerSample = 0;
};

/// The encode line after "wrote OUT: ": the length (written.seconds: the header's, or what the
/// caller measured), the rate, channels and bit rate that the file's header gives, the quality when one was
/// asked, and where the writer's choice differs from the input or the request, both. secondsWritten is what
/// went in, used where the header gives no length; a header that was not read gives the input's format and
/// the request, said to be as asked.
std::wstring describeEncoded(const AsfAudioFacts& written, double secondsWritten, const PcmFormat& input,
                             const EncodeRequest& request);

/// The progress of writing video, done and total counted over all passes: "frame 45 of 90", or for
/// two passes "pass 1 of 2 (analysing), frame 45 of 90".
std::wstring videoProgress(double done, double total, int passes);

}  // namespace zel2::host
