/*
 * Reads the audio of a Windows Media file through the synchronous reader and hands it out as
 * chunks of PCM. A header probe at construction supplies the duration; open then builds the
 * reader, picks the audio stream, learns its decoded format and, where that differs from the
 * requested one, puts a sample rate converter behind it. Each chunk request pulls one decoded
 * sample, copies it into a host memory block and passes it on directly or through the converter.
 * Seeking moves the reader's range and the converter's clock together. Failures in open and seek
 * are thrown, while failures during reading are logged and give an empty chunk.
 */
#include "zel2/wmf/CWMASource.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "vora/core/CException.h"
#include "vora/streams/IStreamManager.h"
#include "vora/system/ISystem.h"
#include "vora/text/CStringFormat.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/win32/base/win32Toolkit.h"
#include "zel2/audio/CAudioChunk.h"
#include "zel2/common/CZELError.h"

namespace zel2::wmf {

namespace {

// The fixed line numbers that a failed runtime call names in its message.
constexpr int lineCreateReader = 297;
constexpr int lineOpenStream = 302;
constexpr int lineQueryProfile = 307;
constexpr int lineFindAudioStream = 343;
constexpr int lineSelectStream = 351;
constexpr int lineSetRange = 355;
constexpr int lineDecodedSamples = 360;
constexpr int lineOutputNumber = 366;
constexpr int lineOutputProps = 372;
constexpr int lineOutputFormat = 399;

// Host log levels of the source's messages.
constexpr int levelFailure = 0;
constexpr int levelTrace = 2;

constexpr int shareRead = 1;  // others may read the file while the source has it open
constexpr DWORD playbackRights = WMT_RIGHT_PLAYBACK;
// SetReadStreamSamples asks whether samples should come compressed, so FALSE selects decoded ones.
constexpr BOOL decodedSamples = FALSE;
constexpr BOOL compressedSamples = TRUE;

vora::String format(const char* text, const vora::String& argument) {
    return (vora::CStringFormat(text) << argument).toString();
}

vora::String format(const char* text, const vora::String& first, const vora::String& second) {
    return (vora::CStringFormat(text) << first << second).toString();
}

/// text holds "0x%X (%d)": the result in hexadecimal and as a signed decimal.
vora::String formatResult(const char* text, HRESULT result) {
    // E_POINTER, for example, becomes "0x80004003 (-2147467261)": the same 32 bits read first as
    // unsigned, then as signed.
    vora::CStringFormat format(text);
    format.doInt(static_cast<std::uint32_t>(result), false);
    format.doInt(static_cast<std::int32_t>(result), true);
    return format.toString();
}

}  // namespace

CWMASource::CWMASource(common::IZELHost* host, const vora::String& pluginName, vora::IURI* uri,
                       int sampleRate, int channels, int bytesPerSample)
    : uri_(vora::newObject<vora::CURI>(uri)),
      host_(host),
      requestedRate_(sampleRate),
      requestedChannels_(channels),
      requestedBytes_(bytesPerSample),
      pluginName_(pluginName) {
    // The probe needs uri_ and runs before any reader exists, so a duration can be known without
    // opening the source.
    probeHeader();
}

CWMASource::~CWMASource() {
    try {
        if (isOpen()) close();
    } catch (...) {
        // Nothing may leave a destructor; close only fails when the host's log does.
    }
}

// Throws for negative results only; success codes other than S_OK, such as S_FALSE, pass. The line
// argument is one of the constants above and ends up in the message.
void CWMASource::checkResult(HRESULT result, int line) {
    if (result >= 0) return;
    switch (result) {
        case resultNeedsIndividualization:
            throw common::CZELError(
                (vora::CStringFormat("CWMASource: NS_E_DRM_NEEDS_INDIVIDUALIZATION in line %d") << line)
                    .toString());
        case resultProtectedContent:
            throw common::CZELError(
                (vora::CStringFormat("CWMASource: NS_E_PROTECTED_CONTENT in line %d") << line).toString());
        default:
            throw common::CZELError(
                (vora::CStringFormat("CWMASource: Error while calling wma-api in line %d error %d")
                 << line << static_cast<int>(result))
                    .toString());
    }
}

// Any count but 1 and 2, such as 6, falls into the catch-all layout.
int CWMASource::getChannelLayout() {
    switch (getChannels()) {
        case 1:
            return layoutMono;
        case 2:
            return layoutStereo;
        default:
            return layoutOther;
    }
}

// The header probe reads "Duration" through the metadata editor. A file it cannot read simply
// leaves the duration unknown, so every failure ends it silently.
void CWMASource::probeHeader() {
    try {
        ComPtr<IWMMetadataEditor> editor;
        if (FAILED(WMCreateEditor(&editor)) || !editor) return;
        const vora::win32::WideText path(vora::ISystem::get()->uriToPath(uri_.get(), 0));
        if (editor->Open(path) != S_OK) return;
        ComPtr<IWMHeaderInfo3> header;
        if (FAILED(editor.As(&header))) return;
        WORD stream = 0;
        WMT_ATTR_DATATYPE type{};
        QWORD duration = 0;
        // The call takes size as the room in the buffer and overwrites it with the attribute's
        // length, so it must be set beforehand.
        WORD size = sizeof duration;
        if (FAILED(header->GetAttributeByName(&stream, L"Duration", &type, reinterpret_cast<BYTE*>(&duration),
                                              &size)))
            return;
        // The attribute counts 100-ns units: 1800000000 becomes 180 seconds. Both fields start
        // equal; only measureLength can make them differ later.
        headerDuration_ = static_cast<double>(duration) / unitsPerSecond;
        length_ = headerDuration_;
    } catch (...) {
        // No duration, as for a file without a header.
    }
}

// Order matters here: openReader fills the file format that the converter decision compares, and
// the skip needs a reader that is already set up. A source that is open is closed first, so the
// call also serves as a reopen.
void CWMASource::open() {
    if (isOpen()) close();
    writeLog(levelTrace, format("CWMASource: trying to open %s", uriText()));
    try {
        openReader();
        if (startPosition_ > 0) skipToTime(startPosition_);
    } catch (const common::CZELError&) {
        // Releases the half-built reader and the stream adapter before the caller sees the error.
        close();
        throw;
    }
    // One differing value is enough: a 44100 Hz stereo 16-bit file requested at 48000 Hz needs the
    // converter, while an identical request gets the reader's blocks unchanged.
    if (fileRate_ != requestedRate_ || fileChannels_ != requestedChannels_ || fileBytes_ != requestedBytes_) {
        converter_ = vora::newObject<samplerateconverter::CSampleRateConverter>(
            fileRate_, fileChannels_, fileBytes_, requestedRate_, requestedChannels_, requestedBytes_,
            host_->getMemoryManager().get(), false);
        // A new converter counts from 0; its first chunk must carry the position opened at.
        if (startPosition_ > 0) converter_->reset(startPosition_);
    }
    writeLog(levelTrace, format("CWMASource: %s opened", uriText()));
}

void CWMASource::openReader() {
    checkResult(WMCreateSyncReader(nullptr, playbackRights, &reader_), lineCreateReader);
    // A call that reports success but delivers no reader is turned into an error here, before the
    // pointer is used.
    if (!reader_) checkResult(E_POINTER, lineCreateReader);

    vora::P<vora::ISeekableInStream> stream =
        vora::IStreamManager::get()->openSeekableInStream(uri_.get(), shareRead);
    // The reader pulls its bytes through this COM adapter, so the adapter is held in a member for
    // as long as the reader may use it.
    streamAdapter_ = adoptCom(new CIStreamWrapper(stream));
    checkResult(reader_->OpenStream(streamAdapter_.Get()), lineOpenStream);

    streamNumber_ = findAudioStream();
    WMT_STREAM_SELECTION selection = WMT_ON;
    checkResult(reader_->SetStreamsSelected(1, &streamNumber_, &selection), lineSelectStream);
    // A start of 0 and a duration of 0 select everything from the beginning to the end of the
    // file.
    checkResult(reader_->SetRange(0, 0), lineSetRange);
    checkResult(reader_->SetReadStreamSamples(streamNumber_, decodedSamples), lineDecodedSamples);
    // Outputs are numbered separately from streams, so the output has to be looked up before its
    // format can be asked for.
    DWORD output = 0;
    checkResult(reader_->GetOutputNumberForStream(streamNumber_, &output), lineOutputNumber);
    readOutputFormat(output);

    // Measuring walks through the whole file, so it is limited to files without a known duration
    // and to these extensions; for others the header's value stands. It comes last because it
    // needs the selected stream.
    if (length_ < 0 || uri_->isExtension(".mp3") || uri_->isExtension(".wma") ||
        uri_->isExtension(".qvtaudio"))
        measureLength();
}

// Returns the stream number of the first audio stream, which is not the same as its index in the
// profile.
WORD CWMASource::findAudioStream() {
    ComPtr<IWMProfile> profile;
    checkResult(reader_.As(&profile), lineQueryProfile);
    DWORD count = 0;
    HRESULT last = profile->GetStreamCount(&count);
    for (DWORD index = 0; index < count; ++index) {  // a stream whose query fails is skipped
        ComPtr<IWMStreamConfig> config;
        WORD number = 0;
        GUID type{};
        last = profile->GetStream(index, &config);
        if (SUCCEEDED(last)) last = config->GetStreamNumber(&number);
        if (SUCCEEDED(last)) last = config->GetStreamType(&type);
        if (SUCCEEDED(last) && type == WMMEDIATYPE_Audio) return number;
    }
    // Only the last query decides the message: if it failed, its own result is reported, otherwise
    // the absence of audio. A failed GetStreamCount leaves count at 0, skips the loop and is
    // reported here too.
    checkResult(FAILED(last) ? last : resultNoAudioStream, lineFindAudioStream);
    return 0;
}

void CWMASource::readOutputFormat(DWORD output) {
    ComPtr<IWMOutputMediaProps> props;
    checkResult(reader_->GetOutputProps(output, &props), lineOutputProps);
    MediaType type;
    const HRESULT result = MediaType::read(*props.Get(), type);
    if (const WAVEFORMATEX* wave = type.wave()) {
        fileRate_ = static_cast<int>(wave->nSamplesPerSec);
        fileChannels_ = wave->nChannels;
        // The converter and the requested format count bytes per sample, so 16 bits become 2.
        fileBytes_ = wave->wBitsPerSample / 8;
    }
    checkResult(result, lineOutputFormat);
}

// The length is the start of the last compressed sample, found by reading them all; the header's
// duration stays what the header said unless it had none.
void CWMASource::measureLength() {
    reader_->SetReadStreamSamples(streamNumber_, compressedSamples);
    QWORD last = 0;  // a runtime may clear the out arguments of the call that ends the samples
    for (;;) {
        ComPtr<INSSBuffer> sample;
        QWORD time = 0;
        QWORD duration = 0;
        DWORD flags = 0;
        DWORD output = 0;
        WORD stream = 0;
        // Anything but S_OK ends the walk, a read error as well as the regular end; the length is
        // then the time of the last sample that was read.
        if (reader_->GetNextSample(streamNumber_, &sample, &time, &duration, &flags, &output, &stream) !=
            S_OK)
            break;
        last = time;
    }
    // Must be noted before length_ is overwritten, since a negative length is the only sign that
    // the header gave none.
    const bool unknown = length_ < 0;
    length_ = static_cast<double>(last) / unitsPerSecond;
    if (unknown) headerDuration_ = length_;
    // Undoes the walk: without these two calls the next read would ask for compressed samples and
    // start at the end of the file.
    reader_->SetReadStreamSamples(streamNumber_, decodedSamples);
    reader_->SetRange(0, 0);
}

// An empty result means either the end or a failure. Only the end sets endOfStream_, so after a
// failure the next call tries to read again.
vora::P<audio::IAudioChunk> CWMASource::getNextAudioChunk() {
    if (endOfStream_) return {};
    vora::String reason;
    try {
        return readChunk();
    } catch (const vora::CException& error) {
        reason = error.getDescription();
    } catch (const std::exception& error) {
        reason = vora::stringFromCP(error.what(), -1);
    } catch (...) {
        reason = "unknown exception";
    }
    try {
        writeLog(levelFailure,
                 format("CWMASource: failed to get next audio chunk '%s' for '%s'", reason, uriText()));
    } catch (...) {
        // A host whose log fails still gets no exception from here.
    }
    return {};
}

// Does the work of getNextAudioChunk and may throw; the caller turns every exception into a log
// message.
vora::P<audio::IAudioChunk> CWMASource::readChunk() {
    if (!reader_) throw vora::CError("CWMASource: the source is not open", vora::nullStringTag);
    ComPtr<INSSBuffer> sample;
    QWORD time = 0;
    QWORD duration = 0;
    DWORD flags = 0;
    DWORD output = 0;
    WORD stream = 0;
    const HRESULT result =
        reader_->GetNextSample(streamNumber_, &sample, &time, &duration, &flags, &output, &stream);
    // Tested before the general failure check, so that running out of samples is a normal end and
    // not an error.
    if (result == resultNoMoreSamples) {
        endOfStream_ = true;
        return {};
    }
    if (FAILED(result) || !sample)
        throw vora::CError(
            formatResult("CWMASource: GetNextSample returned 0x%X (%d)", FAILED(result) ? result : E_POINTER),
            vora::nullStringTag);

    BYTE* data = nullptr;
    DWORD length = 0;
    const HRESULT bufferResult = sample->GetBufferAndLength(&data, &length);
    // A null pointer is accepted only with length 0. The INT_MAX limit protects the cast below, as
    // getBlock takes an int.
    if (FAILED(bufferResult) || (!data && length > 0) || length > INT_MAX)
        throw vora::CError(formatResult("CWMASource: GetBufferAndLength returned 0x%X (%d)",
                                        FAILED(bufferResult) ? bufferResult : E_POINTER),
                           vora::nullStringTag);
    vora::P<vora::IMemoryBlock> block = host_->getMemoryManager()->getBlock(static_cast<int>(length));
    // The data belongs to the sample, so it must be copied before the sample is released.
    if (length > 0) std::memcpy(block->getData(), data, length);
    lastBlock_ = block;
    sample.Reset();

    // The converter is given no time and numbers its output from its own clock, which is why open
    // and skipToTime set that clock.
    if (converter_)
        return converter_->convert(block->getData(), block->getSize(), samplerateconverter::anyLayout);
    return vora::newObject<audio::CAudioChunk>(static_cast<double>(time) / unitsPerSecond, block);
}

void CWMASource::skipToTime(double seconds) {
    if (!reader_) throw common::CZELError("CWMASource::skipToTime() - the source is not open");
    if (!(seconds > 0)) seconds = 0;  // also not-a-number
    // Header duration and measured length can disagree, so the time is scaled by a factor drawn
    // from both. With a factor of 1, 2.5 seconds become 25000000 units.
    const double units = seekScale(headerDuration_, length_) * seconds * unitsPerSecond;
    // A time past what 64 bits hold is past every end; the reader refuses it.
    const QWORD target = units < 18.0e18 ? static_cast<QWORD>(units) : ~QWORD{0} / 2;
    const HRESULT result = reader_->SetRange(target, 0);
    if (FAILED(result))
        throw common::CZELEOFError(
            formatResult("CWMASource::skipToTime() - SetRange returned 0x%X (%d)", result));
    // The converter gets the unscaled time, so its chunks carry the position the caller asked for.
    if (converter_) converter_->restart(seconds);
}

// Also cleans up after an open that failed halfway, hence the check for a reader. The reader goes
// before the adapter it reads through, and the log comes last, so a throwing log finds everything
// released.
void CWMASource::close() {
    if (reader_) {
        reader_->Close();
        reader_.Reset();
    }
    streamAdapter_.Reset();
    fileRate_ = fileChannels_ = fileBytes_ = 0;
    lastBlock_ = nullptr;
    endOfStream_ = false;
    writeLog(levelTrace, format("CWMASource: %s closed", uriText()));
}

void CWMASource::writeLog(int level, const vora::String& message) {
    if (const vora::P<common::IZELHostLog> log = host_->getLog()) log->write(level, message);
}

vora::String CWMASource::uriText() const {
    return uri_->toASCIIString();
}

}  // namespace zel2::wmf
