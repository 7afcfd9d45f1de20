/*
 * Runs a plug-in's audio source to its end, writes the sound to a WAV file and judges how the run
 * ended. decodeToWav makes and opens the source, readAll passes its chunks to a CWavWriter while
 * gathering facts, and judgeDecodeEnd turns those facts into an outcome and a message without
 * touching source or file. The output is committed unless the verdict is failed, so a decode that
 * stopped early still leaves its sound. Exceptions thrown while decoding come back as text in the
 * result. The log is emptied before a decode, so that a severe entry found afterwards belongs to
 * that decode.
 */
#include "zel2/host/decodeToWav.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iterator>
#include <vector>

#include "vora/core/CException.h"
#include "vora/system/IPathes.h"
#include "zel2/common/CZELError.h"
#include "zel2/host/CWavWriter.h"
#include "zel2/host/interruption.h"
#include "zel2/host/wideText.h"

namespace zel2::host {

namespace {

/// A source may give an empty chunk now and then (a converter filling its filter); one that gives
/// nothing else is broken, and the decode ends instead of running on.
constexpr int maxEmptyChunksInARow = 10000;

/// A file whose sound ends this much before the length its header gives was cut short. The margin
/// covers a header that rounds or estimates (an MP3's length is often an estimate).
bool endsShortOfItsHeader(double end, double headerLength) {
    // The margin is a tenth of the header's length, but at least one second. For 300 s it is 30 s:
    // sound ending at 271 s passes, at 269 s it is short. For 5 s it is 1 s, so 4.5 s passes and
    // 3.9 s does not. A header length of 0 or less counts as unknown and is never short.
    return headerLength > 0 && headerLength - end > std::max(1.0, 0.1 * headerLength);
}

std::wstring seconds(double value) {
    wchar_t text[32];
    std::swprintf(text, std::size(text), L"%.2f s", value);
    return text;
}

/// The source is open; reads it to its end into the writer made here.
/// headerLength: what the source said before opening, which is what the file's header says.
void readAll(common::IAudioSource& source, CHostLog& log, const DecodeRequest& request, double headerLength,
             const DecodeProgress& progress, DecodeResult& result) {
    // The measured length once open; a source that measured nothing still has its header's.
    result.length = source.getLength();
    if (result.length <= 0) result.length = headerLength;
    result.rate = source.getSampleRate();
    result.channels = source.getChannels();
    result.bytesPerSample = source.getBytesPerSample();
    // The writer gets the format the opened source reports, not the one the request asked for, so
    // the WAV header matches the bytes that follow even where the two differ.
    CWavWriter wav(request.output, result.rate, result.channels, result.bytesPerSample);
    const double bytesPerSecond =
        static_cast<double>(source.getSampleRate()) * source.getChannels() * source.getBytesPerSample();
    int emptyInARow = 0;
    DecodeEnd end;
    end.input = request.input;
    end.output = request.output;
    end.start = request.start;
    for (;;) {
        // An interruption leaves by exception, ahead of the commit below, so a decode the user
        // stops does not replace the output.
        throwIfInterrupted();
        const vora::P<audio::IAudioChunk> chunk = source.getNextAudioChunk();
        if (!chunk) break;
        const int size = chunk->getSize();
        if (size <= 0) {
            // The first 9999 empty chunks in a row are skipped; the 10000th ends the loop. A chunk
            // with sound starts the count again.
            if (++emptyInARow < maxEmptyChunksInARow) continue;
            end.onlyEmptyChunks = true;
            break;
        }
        emptyInARow = 0;
        wav.write(chunk->getData(), static_cast<std::size_t>(size));
        ++result.chunks;
        result.dataBytes = wav.dataBytes();
        result.seconds = static_cast<double>(result.dataBytes) / bytesPerSecond;
        // Progress is a position in the whole file, not the amount written: with a start of 60 s
        // and 5 s written it reports 65.
        if (progress) progress(request.start + result.seconds, result.length);
    }
    end.seconds = result.seconds;
    end.headerLength = headerLength;
    end.endOfStream = source.isEndOfStream();
    end.logged = log.takeLastSevere();
    // The verdict is copied over field by field because result already holds the format, length
    // and chunk count, which judgeDecodeEnd does not fill in.
    const DecodeResult judged = judgeDecodeEnd(end);
    if (judged.outcome != DecodeResult::Outcome::failed) wav.commit();
    result.outcome = judged.outcome;
    result.message = judged.message;
    result.detail = judged.detail;
}

/// A start from which the file gives no sound.
std::wstring startPastTheEnd(const std::wstring& input, double start) {
    return L"--start " + seconds(start) + L" is at or past the end of " + input +
           L": it holds no audio from there on";
}

}  // namespace

// Returns an empty string when the start is acceptable. With a header length of 10 s, a start of
// 10 is refused and 9.99 passes. An unknown length refuses nothing here; opening the source then
// has to show whether the start exists.
std::wstring refuseStart(const std::wstring& input, double start, double headerLength) {
    if (start <= 0 || headerLength <= 0 || start < headerLength) return L"";
    return L"--start " + seconds(start) + L" is at or past the end of " + input + L", which lasts " +
           seconds(headerLength);
}

// No sound at all is failed; sound up to a proper end is complete; sound that ended in another way
// is stoppedEarly. Example: start 60 s, 20 s decoded, header 100 s gives a reach of 80 s, which is
// 20 s short against a margin of 10 s, so the file counts as cut short.
DecodeResult judgeDecodeEnd(const DecodeEnd& end) {
    DecodeResult result;
    result.seconds = end.seconds;
    const double reached = end.start + end.seconds;
    const bool cutShort = endsShortOfItsHeader(reached, end.headerLength);
    if (end.seconds <= 0) {
        result.outcome = DecodeResult::Outcome::failed;
        // Empty chunks are tested first because they name the cause more exactly than the
        // end-of-stream flag, which may be set or not in that case.
        if (end.onlyEmptyChunks) {
            result.message =
                L"decoding " + end.input + L" gave no audio: the plug-in gives only empty chunks";
        } else if (end.endOfStream && end.start > 0) {
            result.message = startPastTheEnd(end.input, end.start);
        } else if (end.endOfStream) {
            result.message = end.input + L" holds no audio";
        } else {
            result.message = L"decoding " + end.input + L" failed before any audio came";
            result.detail = end.logged;
        }
        result.message += L"; " + end.output + L" stays as it was";
        return result;
    }
    if (end.endOfStream && !cutShort && !end.onlyEmptyChunks) {
        result.outcome = DecodeResult::Outcome::complete;
        return result;
    }
    result.outcome = DecodeResult::Outcome::stoppedEarly;
    std::wstring why;
    if (end.onlyEmptyChunks) {
        // The stream's end can reach this branch only with cutShort set, since the other ways out
        // were taken above. That is why the header's length may be quoted without another test.
        why = L": the plug-in gives only empty chunks";
    } else if (end.endOfStream) {
        why = L", though its header says " + seconds(end.headerLength) + L": the file is cut short";
    } else {
        // A logged error goes into detail and the message then gives no cause of its own; the
        // general wording is used only when the log has nothing to say.
        why = end.logged.empty() ? L": the plug-in gave no more audio, but not because the file ended" : L"";
        result.detail = end.logged;
    }
    result.message = L"decoding " + end.input + L" stopped at " + seconds(reached) + why + L"; " +
                     end.output + L" holds the " + seconds(end.seconds) + L" that came before";
    return result;
}

DecodeResult decodeToWav(common::IZELPlugin& plugin, CHostLog& log, const DecodeRequest& request,
                         const DecodeProgress& progress) {
    DecodeResult result;
    log.takeLastSevere();  // what an earlier decode left explains nothing here
    try {
        SourceParameters parameters;
        parameters.rate = request.rate;
        parameters.channels = request.channels;
        parameters.bytesPerSample = request.bytesPerSample;
        const vora::P<common::ISource> made = plugin.createSource(
            fileURI(request.input).get(), common::IZELPlugin::requestAudioSource, 0, &parameters);
        // The cast yields null both when nothing was made and when the object is no audio source,
        // so one message covers the two. The pointer is borrowed: made holds the reference and
        // must outlive it.
        auto* source = dynamic_cast<common::IAudioSource*>(made.get());
        if (!source) {
            result.message = request.input +
                             L" is not a file the plug-in reads: it does not serve this kind of file, or "
                             L"could not make a source for it";
            return result;
        }
        source->setStartPosition(request.start);
        // Read before open, because after opening the source may answer with its measured length,
        // and the cut-short test needs the header's claim.
        const double headerLength = source->getLength();
        // From here an empty message means "go on". A refused start or a failed open fills it,
        // which skips the reading but still leads to the close below.
        result.message = refuseStart(request.input, request.start, headerLength);
        if (result.message.empty()) {
            try {
                source->open();
            } catch (const common::CZELEOFError&) {
                // The reader refused the seek: a start after the last sample, though inside the
                // length the header gives (which holds the codec's padding).
                result.message = startPastTheEnd(request.input, request.start) + L"; " + request.output +
                                 L" stays as it was";
                result.detail = describeCurrentException();
            } catch (...) {
                result.message = request.input + L" is not a file the plug-in reads";
                result.detail = describeCurrentException();
            }
        }
        if (result.message.empty()) {
            try {
                readAll(*source, log, request, headerLength, progress, result);
            } catch (...) {
                // The counts gathered before the exception stay in result; only the outcome and
                // the message are replaced.
                result.outcome = DecodeResult::Outcome::failed;
                result.message = describeCurrentException();
            }
        }
        try {
            source->close();
        } catch (...) {
            // Closing a source that failed may fail again; the first failure is the one to tell.
        }
    } catch (...) {
        result.outcome = DecodeResult::Outcome::failed;
        result.message = describeCurrentException();
    }
    return result;
}

// Decodes the whole file just to count its bytes. Returns -1.0 when the file gives no audio
// source, throws on the way or stops before its end of stream, so a partial count is never passed
// off as the length.
double decodedSeconds(common::IZELPlugin& plugin, CHostLog& log, const std::wstring& path, int rate,
                      int channels) {
    double seconds = -1.0;
    try {
        SourceParameters parameters;
        parameters.rate = rate;
        parameters.channels = channels;
        parameters.bytesPerSample = 2;
        const vora::P<common::ISource> made =
            plugin.createSource(fileURI(path).get(), common::IZELPlugin::requestAudioSource, 0, &parameters);
        auto* source = dynamic_cast<common::IAudioSource*>(made.get());
        if (!source) return seconds;
        source->open();
        const double bytesPerSecond = static_cast<double>(source->getSampleRate()) * source->getChannels() *
                                      source->getBytesPerSample();
        std::uint64_t bytes = 0;
        while (const vora::P<audio::IAudioChunk> chunk = source->getNextAudioChunk()) {
            // An interruption is caught below like an error and gives -1.0, but its flag stays
            // set, so the next throwIfInterrupted in the caller still stops the work.
            throwIfInterrupted();
            if (chunk->getSize() > 0) bytes += static_cast<std::uint64_t>(chunk->getSize());
        }
        // Uses the source's own format: 384000 bytes of 16-bit stereo at 48000 Hz, 192000 bytes a
        // second, make 2 s.
        if (source->isEndOfStream() && bytesPerSecond > 0)
            seconds = static_cast<double>(bytes) / bytesPerSecond;
        source->close();
    } catch (...) {
        // A file that does not read back has no measured length; the caller falls back on its header.
        seconds = -1.0;
    }
    // Takes away what this measurement logged, so that it is not read later as the cause of
    // another failure.
    log.takeLastSevere();
    return seconds;
}

vora::P<vora::IURI> fileURI(const std::wstring& path) {
    std::vector<wchar_t> full(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return vora::IPathes::get()->pathToURI(fromWide(path));
        // GetFullPathNameW returns the length without the terminator when the result fits, and the
        // size needed with it when it does not. A full path of 300 characters first returns 301,
        // the buffer grows to 302, and the second call returns 300, which fits.
        if (length < full.size()) return vora::IPathes::get()->pathToURI(fromWide({full.data(), length}));
        full.resize(length + 1);
    }
}

// Call this only inside a catch handler: it rethrows the exception being handled to sort it by
// type, and with none active the bare throw would end the program.
std::wstring describeCurrentException() {
    try {
        throw;
    } catch (const vora::CException& exception) {
        return toWide(exception.getDescription());
    } catch (const std::exception& exception) {
        return toWide(vora::String(exception.what()));
    } catch (...) {
        return L"an unknown exception";
    }
}

}  // namespace zel2::host
