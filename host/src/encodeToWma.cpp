/*
 * Moves PCM from an input into the plug-in's WMA writer, one block at a time, each stamped with
 * its start time. The writer works on a temporary path, and the output is committed only once the
 * format has closed without error. Whatever is thrown on the way ends as the message of the
 * result.
 */
#include "zel2/host/encodeToWma.h"

#include <cstdio>
#include <iterator>

#include "zel2/audio/CAudioChunk.h"
#include "zel2/host/CPendingOutput.h"
#include "zel2/host/decodeToWav.h"
#include "zel2/host/hostError.h"
#include "zel2/host/interruption.h"

namespace zel2::host {

namespace {

/// Frames a chunk: a tenth of a second or so at common rates, so that memory stays small and even.
constexpr std::size_t framesPerChunk = 4096;

std::wstring at(double seconds) {
    wchar_t text[32];
    std::swprintf(text, std::size(text), L"%.2f s", seconds);
    return text;
}

}  // namespace

WriteResult encodeToWma(common::IZELPlugin& plugin, common::IZELHost& host, IPcmInput& input,
                        const EncodeRequest& request, const WriteProgress& progress) {
    WriteResult result;
    try {
        // Catches an input known to be empty before any output is begun; one that proves empty
        // only when read is caught after the loop.
        if (input.seconds() == 0) throwHostError(request.input + L" holds no samples");
        CPendingOutput output(request.output);
        WriterParameters parameters;
        parameters.rate = input.rate();
        parameters.channels = input.channels();
        parameters.bytesPerSample = input.bytesPerSample();
        const vora::P<common::IFormat> made = plugin.createFormat(
            fileURI(output.temporaryPath()).get(), common::IZELPlugin::requestAudioFormat, 0, &parameters);
        auto* format = dynamic_cast<common::IAudioFormat*>(made.get());
        if (!format)
            throwHostError(L"the plug-in writes no WMA file " + request.output +
                           L": its WMA writer is off, or could not be made");
        // Quality and bitrate exclude each other, and a quality above 0 wins. The choice is made
        // before the format is opened.
        if (request.quality > 0)
            format->setVBRQuality(request.quality);
        else
            format->setBitrate(request.bitrate, 0, 0);
        try {
            format->open();
        } catch (...) {
            throwHostError(L"cannot write " + request.output + L": " + describeCurrentException());
        }
        // Declared after output and made, so it is destroyed before both when an exception leaves
        // this block.
        CFormatCloser closer(*format);
        const vora::P<vora::IMemoryManager> memory = host.getMemoryManager();
        const std::size_t frameBytes = static_cast<std::size_t>(input.channels()) * input.bytesPerSample();
        const double framesPerSecond = input.rate();
        std::uint64_t frames = 0;
        for (;;) {
            throwIfInterrupted();
            const vora::P<vora::IMemoryBlock> block =
                memory->getBlock(static_cast<int>(framesPerChunk * frameBytes));
            const std::size_t got = input.read(block->getData(), framesPerChunk * frameBytes);
            if (got == 0) break;
            // The last read is usually shorter than the block; without this, leftover bytes would
            // be encoded as sound.
            block->setSize(static_cast<int>(got));
            // Worked out from the running frame count, so rounding does not add up: at 44100 Hz
            // the second full block starts at 4096 / 44100, about 0.093 s.
            const double time = static_cast<double>(frames) / framesPerSecond;
            try {
                format->writeAudioChunk(vora::newObject<audio::CAudioChunk>(time, block).get());
            } catch (...) {
                throwHostError(L"writing " + request.output + L" failed at " + at(time) + L": " +
                               describeCurrentException());
            }
            frames += got / frameBytes;
            result.seconds = static_cast<double>(frames) / framesPerSecond;
            if (progress) progress(result.seconds, input.seconds());
        }
        if (frames == 0) throwHostError(request.input + L" holds no samples");
        try {
            // Closed by hand rather than left to the destructor, so that a failure to finish the
            // file is reported and stops the commit.
            closer.close();
        } catch (...) {
            throwHostError(L"cannot finish " + request.output + L": " + describeCurrentException());
        }
        output.commit();
        result.ok = true;
    } catch (...) {
        result.ok = false;
        result.message = describeCurrentException();
    }
    return result;
}

}  // namespace zel2::host
