#pragma once

#include <string>

#include "zel2/common/IZELPlugin.h"
#include "zel2/host/pcmInput.h"
#include "zel2/host/writing.h"

namespace zel2::host {

/// What to write as WMA, and how.
struct EncodeRequest {
    /// Windows paths; a relative one is taken from the current folder. The input is a PCM WAV file.
    std::wstring input;
    std::wstring output;
    /// Bits per second of a constant-rate stream; the writer takes the codec's nearest.
    int bitrate = 160000;
    /// Above 0 (at most 1): variable rate at that quality instead, and the bit rate is not used.
    double quality = 0.0;
};

/// Makes the plug-in's WMA writer for a temporary file beside the output, in the input's sample
/// format, and hands it the input's samples one block from the host's memory manager at a time,
/// each stamped with its time. On success the file is moved over the output. Nothing the plug-in
/// throws leaves this function; it becomes the result's message, and the format is closed and
/// released before the function returns.
WriteResult encodeToWma(common::IZELPlugin& plugin, common::IZELHost& host, IPcmInput& input,
                        const EncodeRequest& request, const WriteProgress& progress = {});

}  // namespace zel2::host
