#include "zel2/wmf/CWMAFormat.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <limits>
#include <string>
#include <vector>

#include "vora/core/errors.h"
#include "vora/system/ISystem.h"
#include "vora/text/CStringFormat.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/win32/base/win32Toolkit.h"
#include "zel2/common/CZELError.h"

namespace zel2::wmf {

/// A step of opening: the message a failure of its runtime call logs and throws (the URI's ASCII
/// text for its "%s"), and the fixed line number it names.
struct CWMAFormat::Step {
    const char* message;
    int line;
};

namespace {

using Step = CWMAFormat::Step;

constexpr Step stepCreateWriter{"CWMAFormat: error CreateWriter (%s)", 166};
constexpr Step stepQueryAdvanced{"CWMAFormat: error QueryInterface WriterAdvanced3 (%s)", 174};
constexpr Step stepSetProfile{"CWMAFormat: error SetProfile (%s)", 178};
constexpr Step stepInputCount{"CWMAFormat: error GetInputCount (%s)", 181};
constexpr Step stepInputProps{"CWMAFormat: error GetInputProps (%s)", 186};
constexpr Step stepInputType{"CWMAFormat: error GetType (%s)", 192};
constexpr Step stepSetMediaType{"CWMAFormat: error SetMediaType (%s)", 204};
constexpr Step stepSetInputProps{"CWMAFormat: error SetInputProps (%s)", 212};
constexpr Step stepFindInput{"CWMAFormat: error finding audioinputindex (%s)", 221};
constexpr Step stepOutputFilename{"CWMAFormat: error SetOutputFilename (%s)", 225};
constexpr Step stepBeginWriting{"CWMAFormat: error BeginWriting (%s)", 229};

constexpr int levelTrace = 2;
constexpr std::int64_t headerBytes = 45000;
constexpr HRESULT resultUnsupportedProperty = static_cast<HRESULT>(0xC00D0BCD);
constexpr wchar_t profileName[] = L"Quorvant Custom Profile";
constexpr DWORD passesUsed = 1;
/// A quality-based VBR format has its quality in the lowest byte of nAvgBytesPerSec.
constexpr DWORD qualityMask = 0xFF;

/// Building the profile stops at its first failed call, whose result buildProfile returns: open
/// meets such a profile at a later step (SetProfile, or an input that is not there).
struct ProfileStopped {
    HRESULT result;
};

/// The one-line check of a call that builds the profile.
void profileStep(HRESULT result) {
    if (FAILED(result)) throw ProfileStopped{result};
}

/// Whether a codec's name is the wanted one, or that name with a version: it begins with the
/// wanted name, ignoring case, and goes on with nothing, or with a "." and then dots and digits.
bool isCodecNamed(const std::wstring& name, const std::wstring& wanted) {
    if (name.size() < wanted.size()) return false;
    for (std::size_t i = 0; i < wanted.size(); ++i)
        if (std::towlower(name[i]) != std::towlower(wanted[i])) return false;
    const std::wstring rest = name.substr(wanted.size());
    if (rest.empty()) return true;
    return rest[0] == L'.' && rest.find_first_not_of(L".0123456789") == std::wstring::npos;
}

template <class T>
HRESULT setProperty(IWMPropertyVault& vault, const wchar_t* name, WMT_ATTR_DATATYPE type, T value) {
    return vault.SetProperty(name, type, reinterpret_cast<BYTE*>(&value), sizeof value);
}

template <class T>
HRESULT setEnumeration(IWMCodecInfo3& codecs, DWORD codec, const wchar_t* name, WMT_ATTR_DATATYPE type,
                       T value) {
    return codecs.SetCodecEnumerationSetting(WMMEDIATYPE_Audio, codec, name, type,
                                             reinterpret_cast<BYTE*>(&value), sizeof value);
}

}  // namespace

int CWMAFormat::qualityOnScale(double quality) noexcept {
    const double scaled = quality * 100;
    // The integer part, held within int: a host may set any double.
    if (!(scaled > INT_MIN)) return scaled < 0 ? INT_MIN : 0;  // -inf or not a number
    if (scaled >= 2147483647.0) return INT_MAX;
    return static_cast<int>(scaled);
}

int CWMAFormat::chooseFormat(std::span<const CodecFormat> formats, const FormatWish& wish) {
    int best = -1;
    long long bestBitrateDistance = 0;
    long long bestQualityDistance = 0;
    for (std::size_t i = 0; i < formats.size(); ++i) {
        const CodecFormat& format = formats[i];
        if (!format.bitrate || !format.wave) continue;
        const long long bitrateDistance = std::llabs(static_cast<long long>(*format.bitrate) - wish.bitrate);
        const long long qualityDistance = std::llabs(static_cast<long long>(format.quality) - wish.quality);
        bool take = best < 0;
        if (!take) {
            const CodecFormat& candidate = formats[static_cast<std::size_t>(best)];
            const long long distance = wish.vbr ? qualityDistance : bitrateDistance;
            const long long bestDistance = wish.vbr ? bestQualityDistance : bestBitrateDistance;
            if (distance < bestDistance) {
                take = true;
            } else if (distance == bestDistance) {
                // On a tie more channels win while they do not exceed the writer's; with as many,
                // a rate at or above the writer's wins over one below it, the nearest among those
                // above and the highest among those below.
                if (format.channels > candidate.channels) {
                    take = format.channels <= wish.channels;
                } else if (format.channels == candidate.channels && format.rate > candidate.rate) {
                    take = format.rate <= wish.rate || candidate.rate < wish.rate;
                } else if (format.channels == candidate.channels && format.rate < candidate.rate) {
                    take = format.rate >= wish.rate;
                }
            }
        }
        if (take) {
            best = static_cast<int>(i);
            bestBitrateDistance = bitrateDistance;
            bestQualityDistance = qualityDistance;
        }
    }
    return best;
}

CWMAFormat::CWMAFormat(common::IZELHost* host, const vora::String& pluginName, vora::IURI* uri,
                       int sampleRate, int channels, int bytesPerSample)
    : uri_(vora::newObject<vora::CURI>(uri)),
      host_(host),
      sampleRate_(sampleRate),
      channels_(channels),
      bytesPerSample_(bytesPerSample),
      pluginName_(pluginName),
      codecName_("Windows Media Audio 9") {}

CWMAFormat::~CWMAFormat() {
    try {
        if (isOpen()) close();
    } catch (...) {
        // A writer that fails to end its file has been released; nothing may leave a destructor.
    }
}

std::int64_t CWMAFormat::estimateSize(double seconds) {
    // A host may ask for any duration: whole seconds beyond int64 (and a product or sum beyond it)
    // give the nearest bound; not-a-number counts as no time.
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
    const double whole = std::trunc(seconds);
    std::int64_t count = 0;
    if (whole >= 9223372036854775808.0)
        count = most;
    else if (whole < -9223372036854775808.0)
        count = least;
    else if (whole == whole)
        count = static_cast<std::int64_t>(whole);
    const std::int64_t bytesPerSecond = bitrate_ / 8;
    std::int64_t product = 0;
    std::int64_t size = 0;
    if (__builtin_mul_overflow(bytesPerSecond, count, &product) ||
        __builtin_add_overflow(product, headerBytes, &size))
        return (bytesPerSecond < 0) != (count < 0) ? least : most;
    return size;
}

void CWMAFormat::setBitrate(int bitrate, int second, int third) {
    bitrate_ = bitrate;
    bitrateSecond_ = second;
    bitrateThird_ = third;
}

vora::String CWMAFormat::message(const char* text) const {
    return (vora::CStringFormat(text) << uri_->toASCIIString()).toString();
}

void CWMAFormat::writeLog(const vora::String& text) {
    if (const vora::P<common::IZELHostLog> log = host_->getLog()) log->write(levelTrace, text);
}

void CWMAFormat::checkResult(HRESULT result, const vora::String& text, int line) {
    if (result >= 0) return;
    releaseWriter();
    const vora::String described =
        (vora::CStringFormat("%s - result: %d line: %d") << text << static_cast<int>(result) << line)
            .toString();
    writeLog(described);
    if (result == E_ACCESSDENIED) throw vora::CFileAccessDeniedError(uri_.get());
    throw common::CZELError(described);
}

void CWMAFormat::checkResult(HRESULT result, const Step& step) {
    if (FAILED(result)) checkResult(result, message(step.message), step.line);
}

void CWMAFormat::open() {
    if (isOpen()) return;
    writeLog(message("CWMAFormat: trying to open %s"));
    // The PCM header holds a frame's bytes in 16 bits and a second's in 32: a larger stream would
    // be described as another one.
    const std::int64_t frameBytes = std::int64_t{channels_} * bytesPerSample_;
    if (sampleRate_ <= 0 || channels_ <= 0 || bytesPerSample_ <= 0 || frameBytes > 0xFFFF ||
        frameBytes * sampleRate_ > 0xFFFFFFFF) {
        // No codec format fits such a stream, and the running time would divide by zero.
        const vora::String described =
            (vora::CStringFormat("CWMAFormat: error %d Hz, %d channels, %d bytes per sample (%s)")
             << sampleRate_ << channels_ << bytesPerSample_ << uri_->toASCIIString())
                .toString();
        writeLog(described);
        throw common::CZELError(described);
    }
    runningTime_ = 0.0;  // each file starts at time 0; the kept input number is reused
    try {
        openWriter();
    } catch (...) {
        releaseWriter();  // also after a failure that is not the runtime's, such as a path it cannot take
        throw;
    }
}

void CWMAFormat::openWriter() {
    buildProfile();  // a profile that failed shows up as a failure of SetProfile or of the input
    buildInputType();

    checkResult(WMCreateWriter(nullptr, &writer_), stepCreateWriter);
    checkResult(writer_.As(&advancedWriter_), stepQueryAdvanced);
    checkResult(writer_->SetProfile(profile_.Get()), stepSetProfile);
    DWORD inputs = 0;
    checkResult(writer_->GetInputCount(&inputs), stepInputCount);
    bool found = false;
    for (DWORD input = 0; input < inputs && !found; ++input) {
        // A second opening keeps the input found by the first.
        if (audioInput_ >= 0 && input != static_cast<DWORD>(audioInput_)) continue;
        found = configureInput(input);
    }
    if (!found) checkResult(E_FAIL, stepFindInput);

    const vora::win32::WideText path(vora::ISystem::get()->uriToPath(uri_.get(), 0));
    checkResult(writer_->SetOutputFilename(path), stepOutputFilename);
    checkResult(writer_->BeginWriting(), stepBeginWriting);
}

bool CWMAFormat::configureInput(DWORD input) {
    ComPtr<IWMInputMediaProps> props;
    checkResult(writer_->GetInputProps(input, &props), stepInputProps);
    GUID type{};
    checkResult(props->GetType(&type), stepInputType);
    if (type != WMMEDIATYPE_Audio) return false;
    audioInput_ = static_cast<int>(input);
    checkResult(props->SetMediaType(&inputType_->type), stepSetMediaType);
    checkResult(writer_->SetInputProps(input, props.Get()), stepSetInputProps);
    return true;
}

void CWMAFormat::buildInputType() {
    inputType_ = std::make_unique<InputType>();
    WM_MEDIA_TYPE& type = inputType_->type;
    WAVEFORMATEX& wave = inputType_->wave;
    const int frameBytes = channels_ * bytesPerSample_;
    type.majortype = WMMEDIATYPE_Audio;
    type.subtype = WMMEDIASUBTYPE_PCM;
    type.bFixedSizeSamples = TRUE;
    type.bTemporalCompression = FALSE;
    type.lSampleSize = static_cast<ULONG>(frameBytes);
    type.formattype = formatWaveFormatEx;
    type.pUnk = nullptr;
    type.cbFormat = sizeof(WAVEFORMATEX);
    type.pbFormat = reinterpret_cast<BYTE*>(&wave);
    wave.wFormatTag = WAVE_FORMAT_PCM;
    wave.nChannels = static_cast<WORD>(channels_);
    wave.nSamplesPerSec = static_cast<DWORD>(sampleRate_);
    wave.nBlockAlign = static_cast<WORD>(frameBytes);
    wave.nAvgBytesPerSec = static_cast<DWORD>(sampleRate_) * wave.nBlockAlign;
    wave.wBitsPerSample = static_cast<WORD>(8 * bytesPerSample_);
    wave.cbSize = 0;
}

HRESULT CWMAFormat::buildProfile() {
    try {
        makeProfile();
        return S_OK;
    } catch (const ProfileStopped& stopped) {
        return stopped.result;
    }
}

void CWMAFormat::makeProfile() {
    ComPtr<IWMProfileManager> manager;
    profileStep(WMCreateProfileManager(&manager));
    ComPtr<IWMCodecInfo3> codecs;
    profileStep(manager.As(&codecs));
    profileStep(manager->CreateEmptyProfile(WMT_VER_9_0, &profile_));
    profileStep(profile_->SetName(profileName));
    profileStep(profile_->SetDescription(profileName));
    const MediaType chosen = fetchChosenFormat(*codecs.Get(), findCodec(*codecs.Get()));

    ComPtr<IWMStreamConfig> stream;
    profileStep(profile_->CreateNewStream(WMMEDIATYPE_Audio, &stream));
    profileStep(stream->SetBitrate(static_cast<DWORD>(bitrate_)));
    ComPtr<IWMMediaProps> props;
    profileStep(stream.As(&props));
    profileStep(props->SetMediaType(chosen.get()));

    ComPtr<IWMPropertyVault> vault;
    profileStep(stream.As(&vault));
    const bool vbr = vbrQuality_ > 0;
    profileStep(setProperty(*vault.Get(), L"_VBRENABLED", WMT_TYPE_BOOL, BOOL{vbr}));
    if (vbr) {
        profileStep(setProperty(*vault.Get(), L"_VBRQUALITY", WMT_TYPE_DWORD,
                                static_cast<DWORD>(qualityOnScale(vbrQuality_))));
        profileStep(setProperty(*vault.Get(), L"_BMAX", WMT_TYPE_DWORD, DWORD{0}));
        profileStep(setProperty(*vault.Get(), L"_RMAX", WMT_TYPE_DWORD, DWORD{0}));
    }
    profileStep(profile_->AddStream(stream.Get()));
}

DWORD CWMAFormat::findCodec(IWMCodecInfo3& codecs) {
    DWORD count = 0;
    profileStep(codecs.GetCodecInfoCount(WMMEDIATYPE_Audio, &count));
    const std::wstring wanted = vora::win32::WideText(codecName_).str();
    for (DWORD i = 0; i < count; ++i) {
        DWORD length = 0;
        profileStep(codecs.GetCodecName(WMMEDIATYPE_Audio, i, nullptr, &length));
        std::vector<wchar_t> name(length + 1);
        profileStep(codecs.GetCodecName(WMMEDIATYPE_Audio, i, name.data(), &length));
        if (isCodecNamed(name.data(), wanted)) return i;
    }
    throw ProfileStopped{E_FAIL};  // no such codec
}

MediaType CWMAFormat::fetchChosenFormat(IWMCodecInfo3& codecs, DWORD codec) {
    FormatWish wish{bitrate_, qualityOnScale(vbrQuality_), vbrQuality_ > 0, channels_, sampleRate_};
    const HRESULT vbrEnumeration =
        setEnumeration(codecs, codec, L"_VBRENABLED", WMT_TYPE_BOOL, BOOL{wish.vbr});
    if (vbrEnumeration == resultUnsupportedProperty)
        wish.vbr = false;  // this codec has no VBR: choose by bit rate
    else
        profileStep(vbrEnumeration);
    profileStep(setEnumeration(codecs, codec, L"_PASSESUSED", WMT_TYPE_DWORD, passesUsed));

    DWORD count = 0;
    profileStep(codecs.GetCodecFormatCount(WMMEDIATYPE_Audio, codec, &count));
    std::vector<CodecFormat> formats(count);
    std::vector<MediaType> types(count);
    for (DWORD i = 0; i < count; ++i) {
        DWORD length = 0;
        profileStep(codecs.GetCodecFormatDesc(WMMEDIATYPE_Audio, codec, i, nullptr, nullptr, &length));
        std::vector<wchar_t> description(length + 1);
        ComPtr<IWMStreamConfig> config;
        profileStep(
            codecs.GetCodecFormatDesc(WMMEDIATYPE_Audio, codec, i, &config, description.data(), &length));
        DWORD bitrate = 0;
        if (FAILED(config->GetBitrate(&bitrate))) continue;  // never chosen, and not asked further
        formats[i].bitrate = bitrate;
        ComPtr<IWMMediaProps> props;
        profileStep(config.As(&props));
        profileStep(MediaType::read(*props.Get(), types[i]));
        if (const WAVEFORMATEX* wave = types[i].wave()) {
            formats[i].wave = true;
            formats[i].channels = wave->nChannels;
            formats[i].rate = static_cast<int>(wave->nSamplesPerSec);
            formats[i].quality = static_cast<int>(wave->nAvgBytesPerSec & qualityMask);
        }
    }
    const int chosen = chooseFormat(formats, wish);
    if (chosen < 0) throw ProfileStopped{E_FAIL};  // no format to take
    return std::move(types[static_cast<std::size_t>(chosen)]);
}

void CWMAFormat::writeAudioChunk(audio::IAudioChunk* chunk) {
    if (!isOpen()) throw common::CZELError("CWMAFormat: writeAudioChunk failed (format not open)");
    if (!chunk) throw vora::CInvalidArgError("chunk", "CWMAFormat::writeAudioChunk", this, nullptr);
    const int size = chunk->getSize();
    ComPtr<INSSBuffer> sample;
    const auto fail = [&](const char* text) {
        const vora::String described = message(text);
        writeLog(described);
        throw common::CZELError(described);
    };
    if (FAILED(writer_->AllocateSample(static_cast<DWORD>(size), &sample)) || !sample)
        fail("CWMAFormat: error AllocateSample (%s)");
    BYTE* buffer = nullptr;
    if (FAILED(sample->GetBuffer(&buffer)) || (!buffer && size > 0)) fail("CWMAFormat: error GetBuffer (%s)");
    if (size > 0) std::memcpy(buffer, chunk->getData(), static_cast<std::size_t>(size));
    if (FAILED(sample->SetLength(static_cast<DWORD>(size)))) fail("CWMAFormat: error SetLength (%s)");
    const auto time = static_cast<QWORD>(static_cast<std::int64_t>(runningTime_ * unitsPerSecond));
    if (FAILED(writer_->WriteSample(static_cast<DWORD>(audioInput_), time, 0, sample.Get())))
        fail("CWMAFormat: error WriteSample (%s)");
    runningTime_ +=
        static_cast<double>(size) / (static_cast<double>(sampleRate_) * channels_ * bytesPerSample_);
}

void CWMAFormat::releaseWriter() noexcept {
    advancedWriter_.Reset();
    writer_.Reset();
    profile_.Reset();
    inputType_.reset();
}

void CWMAFormat::close() {
    const HRESULT ended = writer_ ? writer_->EndWriting() : S_OK;
    releaseWriter();
    if (FAILED(ended)) {
        const vora::String described =
            (vora::CStringFormat("%s - result: %d")
             << message("CWMAFormat: error EndWriting (%s)") << static_cast<int>(ended))
                .toString();
        writeLog(described);
        throw common::CZELError(described);
    }
}

}  // namespace zel2::wmf
