/*
 * Takes a profile, an output name and input samples, checks each call against the writer's state,
 * and passes the samples on to a CAsfOutput that makes the file. The state goes from unconfigured
 * to configured with SetProfile, to writing with BeginWriting, and back to configured with
 * EndWriting. The profile's streams and the inputs are parallel lists, so one index serves both,
 * and a stream that checkStream has accepted can later be looked up with findFormat again. A video
 * input may first run an analysis pass over its samples, which must end before its real samples
 * are taken. What happens is mirrored in a report that tests can read.
 */
#include "CWriter.h"

#include <nserror.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CInputMediaProps.h"
#include "CSampleBuffer.h"
#include "CodecList.h"
#include "Text.h"

namespace zel2::standin {

namespace {

// The interface names under which injected failures and served values are looked up; the
// preprocessing methods go by the second one.
constexpr const char* kName = "IWMWriter";
constexpr const char* kPreprocess = "IWMWriterPreprocess";
constexpr DWORD kVideoPasses = 1;
// The limits checkInput sets for PCM inputs, both ends included.
constexpr DWORD kLowestRate = 1000;
constexpr DWORD kHighestRate = 192000;
constexpr WORD kMostChannels = 8;
// Applies to width and height alike, in checkStream.
constexpr LONG kLargestSide = 4096;

bool isVideo(const StreamSettings& stream) {
    return stream.type == WMMEDIATYPE_Video;
}

/// Whether the stand-in can write the stream's media type.
HRESULT checkStream(const StreamSettings& stream) {
    // An empty media type is a fault of the profile and has its own result; one that is there but
    // matches no listed codec is an output format fault.
    if (stream.mediaType.empty()) return NS_E_INVALIDPROFILE;
    if (!findFormat(stream.mediaType).codec) return NS_E_INVALID_OUTPUT_FORMAT;
    // Audio needs no more checks: findFormat has already matched its tag, rate, channels and byte
    // rate against a listed format. For video it compares only the compression code, so size,
    // frame time and bit rate are checked below.
    if (!isVideo(stream)) return S_OK;
    const VIDEOINFOHEADER& info = *stream.mediaType.videoInfo();
    const LONG width = info.bmiHeader.biWidth;
    // A negative biHeight marks a top-down picture, so only its magnitude counts as the size.
    const LONG height = std::abs(info.bmiHeader.biHeight);
    // One of the two bit rates is enough, since encodedBitrate falls back from the stream's to the
    // header's.
    if (width <= 0 || width % 2 || width > kLargestSide || height == 0 || height > kLargestSide ||
        info.AvgTimePerFrame <= 0 || (stream.bitrate == 0 && info.dwBitRate == 0))
        return NS_E_INVALID_OUTPUT_FORMAT;
    return S_OK;
}

/// The input format a stream starts with: PCM at the stream's rate and channels, or RGB at its size.
CMediaType defaultInput(const StreamSettings& stream) {
    if (isVideo(stream)) {
        const VIDEOINFOHEADER& info = *stream.mediaType.videoInfo();
        // The height is passed as positive, so the default input is bottom-up even if the stream's
        // own header has a negative height.
        return CMediaType::rgb32(info.bmiHeader.biWidth, std::abs(info.bmiHeader.biHeight),
                                 info.AvgTimePerFrame);
    }
    const WAVEFORMATEX& wave = *stream.mediaType.wave();
    return CMediaType::pcm(wave.nSamplesPerSec, wave.nChannels);
}

// Whether an input format fits its stream. Video must have the stream's picture size, in either
// row order; audio may differ from the stream in rate and channels, as only the PCM limits and the
// format's own consistency are checked.
HRESULT checkInput(const StreamSettings& stream, const CMediaType& type) {
    const WM_MEDIA_TYPE& fields = type.fields();
    if (isVideo(stream)) {
        const VIDEOINFOHEADER* info = type.videoInfo();
        const VIDEOINFOHEADER& output = *stream.mediaType.videoInfo();
        if (fields.majortype != WMMEDIATYPE_Video || fields.subtype != WMMEDIASUBTYPE_RGB32 || !info ||
            info->bmiHeader.biBitCount != 32 || info->bmiHeader.biCompression != BI_RGB ||
            info->bmiHeader.biWidth != output.bmiHeader.biWidth ||
            std::abs(info->bmiHeader.biHeight) != std::abs(output.bmiHeader.biHeight))
            return NS_E_INVALID_INPUT_FORMAT;
        return S_OK;
    }
    const WAVEFORMATEX* wave = type.wave();
    if (fields.majortype != WMMEDIATYPE_Audio || fields.subtype != WMMEDIASUBTYPE_PCM || !wave ||
        wave->wFormatTag != WAVE_FORMAT_PCM)
        return NS_E_INVALID_INPUT_FORMAT;
    const WORD bits = wave->wBitsPerSample;
    // The derived fields must agree with the basic ones: 16-bit stereo at 44100 Hz needs
    // nBlockAlign 2 * 16 / 8 = 4 and nAvgBytesPerSec 44100 * 4 = 176400. The range checks come
    // first, which keeps the product at 192000 * 32 at most, well within a DWORD.
    if ((bits != 8 && bits != 16 && bits != 24 && bits != 32) || wave->nChannels < 1 ||
        wave->nChannels > kMostChannels || wave->nSamplesPerSec < kLowestRate ||
        wave->nSamplesPerSec > kHighestRate || wave->nBlockAlign != wave->nChannels * bits / 8 ||
        wave->nAvgBytesPerSec != wave->nSamplesPerSec * wave->nBlockAlign)
        return NS_E_INVALID_INPUT_FORMAT;
    return S_OK;
}

/// The bit rate a stream is encoded at: its format's for audio, the configured one for video.
DWORD encodedBitrate(const StreamSettings& stream) {
    // checkStream has made sure that the header's rate is not 0 when the stream's is.
    if (isVideo(stream)) return stream.bitrate ? stream.bitrate : stream.mediaType.videoInfo()->dwBitRate;
    const CodecFormat& format = *findFormat(stream.mediaType).format;
    // Quality formats list a bit rate of 0, so theirs is worked out from the quality: 90 gives
    // 32000 + 1600 * 90 = 176000.
    return format.quality ? qualityBitrate(format.quality) : format.bitrate;
}

// Zero-padded to at least that many digits: 0x161 with 4 digits becomes "0x0161". The buffer has
// room for the 8 digits of a 32-bit value.
std::string hex(unsigned long value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*lX", digits, value);
    return text;
}

// Reads the code from its lowest byte up, the order in which a FOURCC is stored, so the code for
// WMV2 comes out as "WMV2".
std::string fourccText(DWORD code) {
    std::string text;
    for (int i = 0; i < 4; ++i) text += static_cast<char>(code >> (8 * i) & 0xFF);
    return text;
}

// Adds the type's fields under the prefix, such as "input0.rate". A type with neither a wave nor a
// video header adds nothing.
void describeType(CWriterReport& report, const std::string& prefix, const CMediaType& type) {
    if (const WAVEFORMATEX* wave = type.wave()) {
        report.set(prefix + "tag", hex(wave->wFormatTag, 4));
        report.set(prefix + "rate", wave->nSamplesPerSec);
        report.set(prefix + "channels", wave->nChannels);
        report.set(prefix + "avgbytes", wave->nAvgBytesPerSec);
        report.set(prefix + "bits", wave->wBitsPerSample);
    } else if (const VIDEOINFOHEADER* info = type.videoInfo()) {
        report.set(prefix + "width", info->bmiHeader.biWidth);
        report.set(prefix + "height", info->bmiHeader.biHeight);
        report.set(prefix + "bits", info->bmiHeader.biBitCount);
        report.set(prefix + "sizeimage", info->bmiHeader.biSizeImage);
        report.set(prefix + "compression", info->bmiHeader.biCompression == BI_RGB
                                               ? std::string("RGB")
                                               : fourccText(info->bmiHeader.biCompression));
        report.set(prefix + "avgtimeperframe", info->AvgTimePerFrame);
        report.set(prefix + "dwbitrate", info->dwBitRate);
        report.set(prefix + "biterrorrate", info->dwBitErrorRate);
        report.set(prefix + "source",
                   std::to_string(info->rcSource.left) + " " + std::to_string(info->rcSource.top) + " " +
                       std::to_string(info->rcSource.right) + " " + std::to_string(info->rcSource.bottom));
    }
}

// BOOL and DWORD properties of exactly four bytes are shown as a decimal number; for other types
// or sizes just the byte count is given, such as "16 bytes".
std::string propertyText(const StreamProperty& property) {
    if (property.value.size() == sizeof(DWORD) &&
        (property.type == WMT_TYPE_BOOL || property.type == WMT_TYPE_DWORD)) {
        DWORD value;
        // Copied rather than cast, because the bytes carry no promise of DWORD alignment.
        std::memcpy(&value, property.value.data(), sizeof value);
        return std::to_string(value);
    }
    return std::to_string(property.value.size()) + " bytes";
}

}  // namespace

// The new report replaces the previous writer's as the last one, and is filled at once so that a
// writer shows as unconfigured before its first call.
CWriter::CWriter() : TComObject(kName), report_(CWriterReport::startNew()) {
    report();
}

CWriter::~CWriter() = default;

// Rebuilds the whole report, so that no key of an earlier profile's streams lingers. Callers hold
// mutex_, except the constructor, when no other thread can have the writer yet.
void CWriter::report() {
    CWriterReport& out = *report_;
    out.erase("");
    // The order of the tests matters: after a file has ended state_ is configured again, but the
    // report keeps saying how it ended until SetProfile or BeginWriting clears ended_.
    out.set("state", state_ == State::writing      ? "writing"
                     : ended_                      ? ended_
                     : state_ == State::configured ? "configured"
                                                   : "unconfigured");
    out.set("output", utf8(path_));
    if (state_ == State::unconfigured) return;
    out.set("profile.name", utf8(profile_.name));
    out.set("profile.description", utf8(profile_.description));
    out.set("profile.version", hex(profile_.version, 8));
    out.set("streams", static_cast<long long>(profile_.streams.size()));
    for (std::size_t i = 0; i < profile_.streams.size(); ++i) {
        const StreamSettings& stream = profile_.streams[i];
        const std::string prefix = "stream" + std::to_string(stream.number) + ".";
        // The codec is found here because SetProfile refuses a profile with a stream that
        // findFormat cannot match.
        const CodecMatch match = findFormat(stream.mediaType);
        out.set(prefix + "type", isVideo(stream) ? "video" : "audio");
        out.set(prefix + "codec", utf8(match.codec->name));
        // For video, findFormat gives the codec's first listed format whatever the picture size,
        // so its description could name the wrong size; the text is left empty instead.
        out.set(prefix + "format",
                isVideo(stream) ? std::string() : utf8(descriptionOf(stream.type, *match.format)));
        out.set(prefix + "bitrate", stream.bitrate);
        out.set(prefix + "encodedbitrate", encodedBitrate(stream));
        out.set(prefix + "bufferwindow", stream.bufferWindow);
        if (isVideo(stream)) {
            out.set(prefix + "keyframespacing", stream.keyFrameSpacing);
            out.set(prefix + "quality", stream.quality);
        }
        for (const StreamProperty& property : stream.properties)
            out.set(prefix + "property." + utf8(property.name), propertyText(property));
        describeType(out, prefix + "media.", stream.mediaType);

        // Stream keys use the stream's own number, input keys the position in the list, so the two
        // numbers need not agree.
        const Input& input = inputs_[i];
        const std::string in = "input" + std::to_string(i) + ".";
        describeType(out, in, input.type);
        out.set(in + "samples", static_cast<long long>(input.samples));
        out.set(in + "preprocessed", static_cast<long long>(input.preprocessed));
        out.set(in + "passes", input.passes);
        // Until the first sample of a file the times are unset or still those of the previous
        // file, so they are left out.
        if (input.samples) {
            out.set(in + "firsttime", static_cast<long long>(input.firstTime));
            out.set(in + "lasttime", static_cast<long long>(input.lastTime));
        }
    }
}

// Checks the whole profile and builds the new inputs before it changes any member, so a refused
// profile leaves the earlier one in force. Success drops formats and pass counts set on the old
// inputs, but keeps the output name.
HRESULT CWriter::SetProfile(IWMProfile* profile) {
    if (!profile) return E_POINTER;
    CProfile* own = CProfile::from(profile);
    if (!own) return E_INVALIDARG;
    std::lock_guard lock(mutex_);
    if (state_ == State::writing) return NS_E_INVALID_REQUEST;
    return guarded([&] {
        ProfileSettings settings = own->settings();
        if (settings.streams.empty()) return NS_E_INVALIDPROFILE;
        for (const StreamSettings& stream : settings.streams)
            if (HRESULT result = checkStream(stream); FAILED(result)) return result;
        // Comes after the real checks, so a profile that is wrong gets its true result, and before
        // the members change, so an injected failure leaves the writer as it was.
        if (HRESULT failure = injectedFailure(kName, "SetProfile"); FAILED(failure)) return failure;
        std::vector<Input> inputs(settings.streams.size());
        for (std::size_t i = 0; i < inputs.size(); ++i) inputs[i].type = defaultInput(settings.streams[i]);
        profile_ = std::move(settings);
        inputs_ = std::move(inputs);
        state_ = State::configured;
        ended_ = nullptr;
        report();
        return S_OK;
    });
}

// Needs no profile: the name may be set before or after SetProfile, and is kept when the profile
// is replaced.
HRESULT CWriter::SetOutputFilename(const WCHAR* name) {
    if (!name) return E_POINTER;
    if (!*name) return E_INVALIDARG;
    std::lock_guard lock(mutex_);
    if (state_ == State::writing) return NS_E_INVALID_REQUEST;
    if (HRESULT failure = injectedFailure(kName, "SetOutputFilename"); FAILED(failure)) return failure;
    return guarded([&] {
        path_ = name;
        report();
        return S_OK;
    });
}

// Callers hold mutex_ and must not use the pointer after releasing it, since SetProfile replaces
// the list it points into. On failure found is null.
HRESULT CWriter::findInput(DWORD input, Input*& found) {
    found = nullptr;
    if (state_ == State::unconfigured) return NS_E_NOT_CONFIGURED;
    if (input >= inputs_.size()) return E_INVALIDARG;
    found = &inputs_[input];
    return S_OK;
}

HRESULT CWriter::GetInputCount(DWORD* count) {
    if (!count) return E_POINTER;
    *count = 0;
    std::lock_guard lock(mutex_);
    if (state_ == State::unconfigured) return NS_E_NOT_CONFIGURED;
    return serveValue(kName, "GetInputCount", count, static_cast<DWORD>(inputs_.size()));
}

HRESULT CWriter::GetInputProps(DWORD input, IWMInputMediaProps** props) {
    if (!props) return E_POINTER;
    *props = nullptr;
    std::lock_guard lock(mutex_);
    Input* found;
    if (HRESULT result = findInput(input, found); FAILED(result)) return result;
    if (HRESULT failure = injectedFailure(kName, "GetInputProps"); FAILED(failure)) return failure;
    return guarded([&] {
        *props = make<CInputMediaProps>(found->type).Detach();
        return S_OK;
    });
}

// Replaces an input's format once it has passed checkInput; a refused format leaves the old one in
// place. The state is checked before the input number, so while writing even a wrong number gives
// NS_E_INVALID_REQUEST.
HRESULT CWriter::SetInputProps(DWORD input, IWMInputMediaProps* props) {
    if (!props) return E_POINTER;
    CInputMediaProps* own = CInputMediaProps::from(props);
    if (!own) return E_INVALIDARG;
    std::lock_guard lock(mutex_);
    if (state_ == State::writing) return NS_E_INVALID_REQUEST;
    Input* found;
    if (HRESULT result = findInput(input, found); FAILED(result)) return result;
    return guarded([&] {
        CMediaType type = own->mediaType();
        if (HRESULT result = checkInput(profile_.streams[input], type); FAILED(result)) return result;
        if (HRESULT failure = injectedFailure(kName, "SetInputProps"); FAILED(failure)) return failure;
        found->type = std::move(type);
        report();
        return S_OK;
    });
}

// Opens the output first and changes the writer's own state only when that has worked, so after a
// failed start the writer is still configured and can try again.
HRESULT CWriter::BeginWriting() {
    std::lock_guard lock(mutex_);
    if (state_ == State::writing) return NS_E_INVALID_REQUEST;
    if (state_ == State::unconfigured || path_.empty()) return NS_E_NOT_CONFIGURED;
    if (HRESULT failure = injectedFailure(kName, "BeginWriting"); FAILED(failure)) return failure;
    return guarded([&] {
        // Each output stream pairs the profile's stream with the input type at the same index, so
        // the format given to SetInputProps is fixed for the whole file here.
        std::vector<OutputStream> streams;
        for (std::size_t i = 0; i < inputs_.size(); ++i)
            streams.push_back({profile_.streams[i], inputs_[i].type, encodedBitrate(profile_.streams[i])});
        if (HRESULT result = CAsfOutput::create(path_, std::move(streams), output_); FAILED(result))
            return result;
        // Starts the counts anew for this file. passes is kept, so a number of passes set before
        // BeginWriting holds, and is due again for each later file.
        for (Input& input : inputs_) {
            input.passesDone = 0;
            input.inPass = false;
            input.samples = input.preprocessed = 0;
        }
        state_ = State::writing;
        ended_ = nullptr;
        report();
        return S_OK;
    });
}

// An injected failure leaves the writer writing, so the call can be repeated. Once finish has
// returned, even with a failure, the output is gone and the writer is configured again.
HRESULT CWriter::EndWriting() {
    std::lock_guard lock(mutex_);
    if (state_ != State::writing) return NS_E_INVALID_REQUEST;
    if (HRESULT failure = injectedFailure(kName, "EndWriting"); FAILED(failure)) return failure;
    return guarded([&] {
        // A pass still open is closed before the output finishes. BeginPreprocessingPass lets one
        // run at a time, so at most one input is affected.
        for (std::size_t i = 0; i < inputs_.size(); ++i) {
            if (!inputs_[i].inPass) continue;
            inputs_[i].inPass = false;
            output_->endAnalysis(i);
        }
        const HRESULT result = output_->finish();
        output_.reset();
        state_ = State::configured;
        // Each file needs its own name.
        ended_ = SUCCEEDED(result) ? "ended" : "failed";
        report();
        return result;
    });
}

// Uses none of the writer's members, so it takes no lock and works in any state.
HRESULT CWriter::AllocateSample(DWORD size, INSSBuffer** sample) {
    if (!sample) return E_POINTER;
    *sample = nullptr;
    if (HRESULT failure = injectedFailure(kName, "AllocateSample"); FAILED(failure)) return failure;
    return guarded([&] {
        *sample = make<CSampleBuffer>(size).Detach();
        return S_OK;
    });
}

// Callers hold mutex_ and have checked input with findInput, as it indexes both lists directly.
HRESULT CWriter::sampleBytes(DWORD input, INSSBuffer* sample, BYTE*& data, DWORD& length) {
    if (HRESULT result = sample->GetBufferAndLength(&data, &length); FAILED(result)) return result;
    const StreamSettings& stream = profile_.streams[input];
    const CMediaType& type = inputs_[input].type;
    if (isVideo(stream)) {
        const BITMAPINFOHEADER& picture = type.videoInfo()->bmiHeader;
        // Four bytes a pixel with no row padding: 320 x 240 needs exactly 307200 bytes. With both
        // sides at most 4096 the product fits a DWORD.
        const DWORD bytes =
            static_cast<DWORD>(picture.biWidth) * static_cast<DWORD>(std::abs(picture.biHeight)) * 4;
        return length == bytes ? S_OK : E_INVALIDARG;
    }
    // Whole frames only: with 16-bit stereo, 4 bytes a frame, 4408 bytes pass and 4410 do not. A
    // length of 0 passes.
    return length % type.wave()->nBlockAlign == 0 ? S_OK : E_INVALIDARG;
}

HRESULT CWriter::WriteSample(DWORD input, QWORD time, DWORD, INSSBuffer* sample) {
    if (!sample) return E_POINTER;
    std::lock_guard lock(mutex_);
    if (state_ != State::writing) return NS_E_INVALID_REQUEST;
    Input* found;
    if (HRESULT result = findInput(input, found); FAILED(result)) return result;
    // With one pass set, samples are refused until passesDone reaches 1; with none set, 0 < 0 is
    // false and they are taken at once.
    if (found->inPass || found->passesDone < found->passes) return NS_E_INVALID_REQUEST;
    if (HRESULT failure = injectedFailure(kName, "WriteSample"); FAILED(failure)) return failure;
    return guarded([&] {
        BYTE* data = nullptr;
        DWORD length = 0;
        if (HRESULT result = sampleBytes(input, sample, data, length); FAILED(result)) return result;
        // Counted only after the output has taken it, so a refused sample leaves the count and the
        // times alone.
        if (HRESULT result = output_->write(input, time, data, length); FAILED(result)) return result;
        const std::string prefix = "input" + std::to_string(input) + ".";
        // The old count is compared, so only the file's first sample sets firstTime. The time is
        // recorded as given, without a check that it rises.
        if (found->samples++ == 0) found->firstTime = time;
        found->lastTime = time;
        // Only the keys that change are set; a full report() for each sample would rebuild
        // everything.
        report_->set(prefix + "samples", static_cast<long long>(found->samples));
        report_->set(prefix + "firsttime", static_cast<long long>(found->firstTime));
        report_->set(prefix + "lasttime", static_cast<long long>(time));
        return S_OK;
    });
}

HRESULT CWriter::Flush() {
    std::lock_guard lock(mutex_);
    // output_ is created by BeginWriting and dropped by EndWriting, so this check also keeps the
    // call below from a null pointer.
    if (state_ != State::writing) return NS_E_INVALID_REQUEST;
    if (HRESULT failure = injectedFailure(kName, "Flush"); FAILED(failure)) return failure;
    return output_->flush();
}

HRESULT CWriter::GetMaxPreprocessingPasses(DWORD input, DWORD, DWORD* passes) {
    if (!passes) return E_POINTER;
    *passes = 0;
    std::lock_guard lock(mutex_);
    Input* found;
    if (HRESULT result = findInput(input, found); FAILED(result)) return result;
    return serveValue(kPreprocess, "GetMaxPreprocessingPasses", passes,
                      isVideo(profile_.streams[input]) ? kVideoPasses : 0);
}

HRESULT CWriter::SetNumPreprocessingPasses(DWORD input, DWORD, DWORD passes) {
    std::lock_guard lock(mutex_);
    Input* found;
    if (HRESULT result = findInput(input, found); FAILED(result)) return result;
    // For audio the limit is 0, so only 0 is accepted there.
    if (passes > (isVideo(profile_.streams[input]) ? kVideoPasses : 0)) return NS_E_INVALID_NUM_PASSES;
    // The number is fixed once a pass or a sample of the input has begun, because WriteSample and
    // BeginPreprocessingPass both compare passesDone with it.
    if (found->inPass || found->passesDone > 0 || found->samples > 0) return NS_E_INVALID_REQUEST;
    if (HRESULT failure = injectedFailure(kPreprocess, "SetNumPreprocessingPasses"); FAILED(failure))
        return failure;
    found->passes = passes;
    return guarded([&] {
        report_->set("input" + std::to_string(input) + ".passes", passes);
        return S_OK;
    });
}

HRESULT CWriter::BeginPreprocessingPass(DWORD input, DWORD) {
    std::lock_guard lock(mutex_);
    Input* found;
    if (HRESULT result = findInput(input, found); FAILED(result)) return result;
    // Looks at all inputs, not just this one, since the output analyses for one input at a time.
    const bool running =
        std::any_of(inputs_.begin(), inputs_.end(), [](const Input& any) { return any.inPass; });
    // An input with no passes set is refused too, as 0 >= 0 holds.
    if (state_ != State::writing || running || found->passesDone >= found->passes)
        return NS_E_INVALID_REQUEST;
    if (HRESULT failure = injectedFailure(kPreprocess, "BeginPreprocessingPass"); FAILED(failure))
        return failure;
    return guarded([&] {
        if (HRESULT result = output_->beginAnalysis(input); FAILED(result)) return result;
        // Set only after the output has begun its analysis; a failure leaves the input outside a
        // pass, and the call can be made again.
        found->inPass = true;
        return S_OK;
    });
}

// Checks the sample as WriteSample does, but sends it to the analysis. It raises preprocessed and
// not samples, so the first sample written later still sets firstTime.
HRESULT CWriter::PreprocessSample(DWORD input, QWORD time, DWORD, INSSBuffer* sample) {
    if (!sample) return E_POINTER;
    std::lock_guard lock(mutex_);
    Input* found;
    if (HRESULT result = findInput(input, found); FAILED(result)) return result;
    if (state_ != State::writing || !found->inPass) return NS_E_INVALID_REQUEST;
    if (HRESULT failure = injectedFailure(kPreprocess, "PreprocessSample"); FAILED(failure)) return failure;
    return guarded([&] {
        BYTE* data = nullptr;
        DWORD length = 0;
        if (HRESULT result = sampleBytes(input, sample, data, length); FAILED(result)) return result;
        if (HRESULT result = output_->analyse(input, time, data, length); FAILED(result)) return result;
        report_->set("input" + std::to_string(input) + ".preprocessed",
                     static_cast<long long>(++found->preprocessed));
        return S_OK;
    });
}

HRESULT CWriter::EndPreprocessingPass(DWORD input, DWORD) {
    std::lock_guard lock(mutex_);
    Input* found;
    if (HRESULT result = findInput(input, found); FAILED(result)) return result;
    if (state_ != State::writing || !found->inPass) return NS_E_INVALID_REQUEST;
    if (HRESULT failure = injectedFailure(kPreprocess, "EndPreprocessingPass"); FAILED(failure))
        return failure;
    // The pass counts as done before the output ends its analysis, so WriteSample is open to the
    // input whatever endAnalysis returns.
    found->inPass = false;
    ++found->passesDone;
    return guarded([&] { return output_->endAnalysis(input); });
}

}  // namespace zel2::standin
