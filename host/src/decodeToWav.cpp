#include "zel2/host/decodeToWav.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iterator>
#include <vector>

#include "vora/core/CException.h"
#include "vora/system/IPathes.h"
#include "zel2/host/CWavWriter.h"
#include "zel2/host/wideText.h"

namespace zel2::host {

namespace {

/// A source may give an empty chunk now and then (a converter filling its filter); one that gives
/// nothing else is broken, and the decode ends instead of running on.
constexpr int maxEmptyChunksInARow = 10000;

/// A file whose sound ends this much before the length its header gives was cut short. The margin
/// covers a header that rounds or estimates (an MP3's length is often an estimate).
bool endsShortOfItsHeader(double end, double headerLength) {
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
    CWavWriter wav(request.output, source.getSampleRate(), source.getChannels(), source.getBytesPerSample());
    const double bytesPerSecond =
        static_cast<double>(source.getSampleRate()) * source.getChannels() * source.getBytesPerSample();
    int emptyInARow = 0;
    std::wstring stopped;
    for (;;) {
        const vora::P<audio::IAudioChunk> chunk = source.getNextAudioChunk();
        if (!chunk) break;
        const int size = chunk->getSize();
        if (size <= 0) {
            if (++emptyInARow < maxEmptyChunksInARow) continue;
            stopped = L"the plug-in gives only empty chunks";
            break;
        }
        emptyInARow = 0;
        wav.write(chunk->getData(), static_cast<std::size_t>(size));
        ++result.chunks;
        result.dataBytes = wav.dataBytes();
        result.seconds = static_cast<double>(result.dataBytes) / bytesPerSecond;
        if (progress) progress(request.start + result.seconds, result.length);
    }
    const double end = request.start + result.seconds;
    if (stopped.empty() && source.isEndOfStream() && !endsShortOfItsHeader(end, headerLength)) {
        wav.commit();
        result.outcome = DecodeResult::Outcome::complete;
        return;
    }
    if (stopped.empty() && source.isEndOfStream())
        stopped = L"the sound ends at " + seconds(end) + L", though the file's header says " +
                  seconds(headerLength) + L": the file is cut short";
    if (stopped.empty()) stopped = log.takeLastSevere();
    if (stopped.empty()) stopped = L"the plug-in gave no more audio, but not because the file ended";
    if (result.dataBytes > 0) {
        wav.commit();
        result.outcome = DecodeResult::Outcome::stoppedEarly;
    }
    result.message = stopped;
}

}  // namespace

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
        auto* source = dynamic_cast<common::IAudioSource*>(made.get());
        if (!source) {
            result.message = L"the plug-in reads no " + request.input +
                             L": it does not serve this kind of file, or could not make a source for it";
            return result;
        }
        source->setStartPosition(request.start);
        const double headerLength = source->getLength();
        try {
            source->open();
        } catch (...) {
            result.message = L"cannot open " + request.input + L": " + describeCurrentException();
        }
        if (result.message.empty()) {
            try {
                readAll(*source, log, request, headerLength, progress, result);
            } catch (...) {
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

vora::P<vora::IURI> fileURI(const std::wstring& path) {
    std::vector<wchar_t> full(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return vora::IPathes::get()->pathToURI(fromWide(path));
        if (length < full.size()) return vora::IPathes::get()->pathToURI(fromWide({full.data(), length}));
        full.resize(length + 1);
    }
}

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
