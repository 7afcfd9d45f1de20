/*
 * Feeds pictures from a frame input to the plug-in's WMV writer, in one pass or two, and commits
 * the output only after the format has closed without error. With two passes the same frames are
 * sent twice: a null picture marks the end of the first pass, and the input is rewound before the
 * second. Failures are rethrown with the step and output named, then end as the message of the
 * result.
 */
#include "zel2/host/encodeToWmv.h"

#include <limits>

#include "zel2/common/CRGBPicture.h"
#include "zel2/host/CPendingOutput.h"
#include "zel2/host/CRawFrameReader.h"
#include "zel2/host/decodeToWav.h"
#include "zel2/host/hostError.h"
#include "zel2/host/interruption.h"

namespace zel2::host {

WriteResult encodeToWmv(common::IZELPlugin& plugin, common::IZELHost& host, IFrameInput& input,
                        const VideoRequest& request, const WriteProgress& progress) {
    WriteResult result;
    try {
        const int width = input.width();
        const int height = input.height();
        const std::int64_t bytes = frameBytes(width, height);
        // A negative size marks dimensions that cannot be written. This must come before the size
        // is narrowed to int for the memory blocks.
        if (bytes < 0)
            throwHostError(L"cannot write pictures of " + std::to_wstring(width) + L"x" +
                           std::to_wstring(height));
        if (request.frameNumerator <= 0 || request.frameDenominator <= 0)
            throwHostError(L"a frame must last longer than no time");
        // Asked once and used for both passes, so that the second pass sends as many pictures as
        // the first.
        const int frames = input.frameCount();
        if (frames <= 0) throwHostError(request.input + L" holds no frame");
        CPendingOutput output(request.output);
        WriterParameters parameters;
        parameters.width = width;
        parameters.height = height;
        parameters.bitrate = request.bitrate;
        parameters.frameNumerator = request.frameNumerator;
        parameters.frameDenominator = request.frameDenominator;
        // The doubling below is done in 64 bits and capped: 1500000000 bit/s would double to
        // 3000000000, which does not fit in 32 bits, so 2147483647 is used.
        if (request.twoPasses) {
            parameters.pass = WriterParameters::passFirst;
            // The writer asks only for a peak above 0; twice the average leaves the second pass room
            // for the frames that need more.
            parameters.maxBitrate = static_cast<std::int32_t>(std::min<std::int64_t>(
                std::int64_t{request.bitrate} * 2, std::numeric_limits<std::int32_t>::max()));
        }
        const vora::P<common::IFormat> made = plugin.createFormat(
            fileURI(output.temporaryPath()).get(), common::IZELPlugin::requestVideoFormat, 0, &parameters);
        auto* format = dynamic_cast<common::IVideoFormat*>(made.get());
        if (!format)
            throwHostError(L"the plug-in writes no WMV file " + request.output +
                           L": its WMV writer is off, or could not be made");
        try {
            format->open();
        } catch (...) {
            // describeCurrentException has to run here, inside the handler, while the plug-in's
            // exception is still the current one; it is evaluated before the new one is thrown.
            throwHostError(L"cannot write " + request.output + L": " + describeCurrentException());
        }
        CFormatCloser closer(*format);
        const vora::P<vora::IMemoryManager> memory = host.getMemoryManager();
        // The fraction is the length of a frame, not the frame rate: 1001 over 30000 is about
        // 0.0334 s.
        const double secondsPerFrame = static_cast<double>(request.frameNumerator) / request.frameDenominator;
        const int passes = request.twoPasses ? 2 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            if (pass > 0) {
                // The null picture ends the encoder's look at the frames; the second pass writes them.
                try {
                    format->writeFrame(nullptr);
                } catch (...) {
                    throwHostError(L"ending the first pass of " + request.output + L" failed: " +
                                   describeCurrentException());
                }
                // The first pass left the input after its last frame. Times need no reset, as they
                // are worked out from the frame index, which starts at 0 again.
                input.rewind();
            }
            for (int frame = 0; frame < frames; ++frame) {
                throwIfInterrupted();
                const vora::P<vora::IMemoryBlock> block = memory->getBlock(static_cast<int>(bytes));
                input.readFrame(block->getData());
                const double time = frame * secondsPerFrame;
                const auto picture = vora::newObject<common::CRGBPicture>(memory.get(), time, block, width,
                                                                          height, input.bottomUp());
                try {
                    format->writeFrame(picture.get());
                } catch (...) {
                    throwHostError(L"writing " + request.output + L" failed at frame " +
                                   std::to_wstring(frame + 1) +
                                   (passes > 1 ? L" of pass " + std::to_wstring(pass + 1) : L"") + L": " +
                                   describeCurrentException());
                }
                // Counts across both passes: the tenth frame of the second pass of a 100-frame
                // film is reported as 110 of 200. videoProgress splits such a number back into
                // pass and frame.
                if (progress) progress(pass * frames + frame + 1, passes * frames);
            }
        }
        try {
            closer.close();
        } catch (...) {
            throwHostError(L"cannot finish " + request.output + L": " + describeCurrentException());
        }
        output.commit();
        result.ok = true;
        // The film's own frames, not the pictures sent: 100 frames in two passes are still 100.
        result.frames = frames;
        result.seconds = frames * secondsPerFrame;
    } catch (...) {
        result.ok = false;
        result.message = describeCurrentException();
    }
    return result;
}

}  // namespace zel2::host
