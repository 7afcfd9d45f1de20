#pragma once

#include <string>

#include "zel2/common/IZELPlugin.h"
#include "zel2/host/frameInput.h"
#include "zel2/host/writing.h"

namespace zel2::host {

/// What to write as WMV, and how.
struct VideoRequest {
    /// Windows paths; a relative one is taken from the current folder. The input is a file of raw
    /// frames of width x height.
    std::wstring input;
    std::wstring output;
    /// 0 until given.
    int width = 0;
    int height = 0;
    /// The input's rows run bottom row first.
    bool bottomUp = false;
    /// Seconds a frame = numerator / denominator: 25 frames a second by default.
    int frameNumerator = 1;
    int frameDenominator = 25;
    int bitrate = 2000000;
    /// The encoder sees every frame once before it writes them.
    bool twoPasses = false;
};

/// Makes the plug-in's WMV writer for a temporary file beside the output and hands it the frames,
/// each as a common::CRGBPicture over one block from the host's memory manager, with the time of its
/// place in the sequence; for two passes every frame, a null picture, and every frame again. On
/// success the file is moved over the output. Nothing the plug-in throws leaves this function; it
/// becomes the result's message, and the format is closed and released before the function
/// returns. The request's input, size and orientation are the frame input's business.
WriteResult encodeToWmv(common::IZELPlugin& plugin, common::IZELHost& host, IFrameInput& input,
                        const VideoRequest& request, const WriteProgress& progress = {});

}  // namespace zel2::host
