#include "zel2/wmf/CWMAFormat.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <string>
#include <vector>

#include "vora/core/errors.h"
#include "vora/system/ISystem.h"
#include "vora/text/CStringFormat.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "zel2/common/CZELError.h"
#include "zel2/wmf/wideText.h"

namespace zel2::wmf {

namespace {

// The fixed line numbers that a failed runtime call names in its message.
constexpr int lineCreateWriter = 166;
constexpr int lineQueryAdvanced = 174;
constexpr int lineSetProfile = 178;
constexpr int lineInputCount = 181;
constexpr int lineInputProps = 186;
constexpr int lineInputType = 192;
constexpr int lineSetMediaType = 204;
constexpr int lineSetInputProps = 212;
constexpr int lineFindInput = 221;
constexpr int lineOutputFilename = 225;
constexpr int lineBeginWriting = 229;

constexpr int levelTrace = 2;
constexpr std::int64_t headerBytes = 45000;
constexpr HRESULT resultUnsupportedProperty = static_cast<HRESULT>(0xC00D0BCD);
constexpr wchar_t profileName[] = L"Quorvant Custom Profile";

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

}  // namespace

/// The best format so far, with what decides against the next one.
struct CWMAFormat::Candidate {
    int channels = 0;
    int rate = 0;
    std::wstring description;
    long long bitrateDistance = 0;
    int qualityDistance = 0;
    MediaType type;
};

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
    return std::int64_t{bitrate_ / 8} * static_cast<std::int64_t>(seconds) + headerBytes;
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

void CWMAFormat::open() {
    if (isOpen()) return;
    writeLog(message("CWMAFormat: trying to open %s"));
    if (sampleRate_ <= 0 || channels_ <= 0 || bytesPerSample_ <= 0) {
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

    checkResult(WMCreateWriter(nullptr, &writer_), message("CWMAFormat: error CreateWriter (%s)"),
                lineCreateWriter);
    checkResult(writer_.As(&advancedWriter_),
                message("CWMAFormat: error QueryInterface WriterAdvanced3 (%s)"), lineQueryAdvanced);
    checkResult(writer_->SetProfile(profile_.Get()), message("CWMAFormat: error SetProfile (%s)"),
                lineSetProfile);
    DWORD inputs = 0;
    checkResult(writer_->GetInputCount(&inputs), message("CWMAFormat: error GetInputCount (%s)"),
                lineInputCount);
    bool found = false;
    for (DWORD input = 0; input < inputs && !found; ++input) {
        // A second opening keeps the input found by the first.
        if (audioInput_ >= 0 && input != static_cast<DWORD>(audioInput_)) continue;
        found = configureInput(input);
    }
    if (!found) checkResult(E_FAIL, message("CWMAFormat: error finding audioinputindex (%s)"), lineFindInput);

    const std::wstring path = wideText(vora::ISystem::get()->uriToPath(uri_.get(), 0));
    checkResult(writer_->SetOutputFilename(path.c_str()), message("CWMAFormat: error SetOutputFilename (%s)"),
                lineOutputFilename);
    checkResult(writer_->BeginWriting(), message("CWMAFormat: error BeginWriting (%s)"), lineBeginWriting);
}

bool CWMAFormat::configureInput(DWORD input) {
    ComPtr<IWMInputMediaProps> props;
    checkResult(writer_->GetInputProps(input, &props), message("CWMAFormat: error GetInputProps (%s)"),
                lineInputProps);
    GUID type{};
    checkResult(props->GetType(&type), message("CWMAFormat: error GetType (%s)"), lineInputType);
    if (type != WMMEDIATYPE_Audio) return false;
    audioInput_ = static_cast<int>(input);
    checkResult(props->SetMediaType(&inputType_->type), message("CWMAFormat: error SetMediaType (%s)"),
                lineSetMediaType);
    checkResult(writer_->SetInputProps(input, props.Get()), message("CWMAFormat: error SetInputProps (%s)"),
                lineSetInputProps);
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
    ComPtr<IWMProfileManager> manager;
    HRESULT result = WMCreateProfileManager(&manager);
    if (FAILED(result)) return result;
    ComPtr<IWMCodecInfo3> codecs;
    if (FAILED(result = manager.As(&codecs))) return result;
    if (FAILED(result = manager->CreateEmptyProfile(WMT_VER_9_0, &profile_))) return result;
    if (FAILED(result = profile_->SetName(profileName))) return result;
    if (FAILED(result = profile_->SetDescription(profileName))) return result;

    DWORD codec = 0;
    if (FAILED(result = findCodec(*codecs.Get(), codec))) return result;
    MediaType chosen;
    if (FAILED(result = chooseFormat(*codecs.Get(), codec, chosen))) return result;

    ComPtr<IWMStreamConfig> stream;
    if (FAILED(result = profile_->CreateNewStream(WMMEDIATYPE_Audio, &stream))) return result;
    if (FAILED(result = stream->SetBitrate(static_cast<DWORD>(bitrate_)))) return result;
    ComPtr<IWMMediaProps> props;
    if (FAILED(result = stream.As(&props))) return result;
    if (FAILED(result = props->SetMediaType(chosen.get()))) return result;

    ComPtr<IWMPropertyVault> vault;
    if (FAILED(result = stream.As(&vault))) return result;
    const bool vbr = vbrQuality_ > 0;
    if (FAILED(result = setProperty(*vault.Get(), L"_VBRENABLED", WMT_TYPE_BOOL, BOOL{vbr}))) return result;
    if (vbr) {
        if (FAILED(result = setProperty(*vault.Get(), L"_VBRQUALITY", WMT_TYPE_DWORD,
                                        static_cast<DWORD>(static_cast<int>(vbrQuality_ * 100)))))
            return result;
        if (FAILED(result = setProperty(*vault.Get(), L"_BMAX", WMT_TYPE_DWORD, DWORD{0}))) return result;
        if (FAILED(result = setProperty(*vault.Get(), L"_RMAX", WMT_TYPE_DWORD, DWORD{0}))) return result;
    }
    return profile_->AddStream(stream.Get());
}

HRESULT CWMAFormat::findCodec(IWMCodecInfo3& codecs, DWORD& index) {
    DWORD count = 0;
    HRESULT result = codecs.GetCodecInfoCount(WMMEDIATYPE_Audio, &count);
    if (FAILED(result)) return result;
    const std::wstring wanted = wideText(codecName_);
    for (DWORD i = 0; i < count; ++i) {
        DWORD length = 0;
        if (FAILED(result = codecs.GetCodecName(WMMEDIATYPE_Audio, i, nullptr, &length))) return result;
        std::vector<wchar_t> name(length + 1);
        if (FAILED(result = codecs.GetCodecName(WMMEDIATYPE_Audio, i, name.data(), &length))) return result;
        if (isCodecNamed(name.data(), wanted)) {
            index = i;
            return S_OK;
        }
    }
    return E_FAIL;
}

HRESULT CWMAFormat::chooseFormat(IWMCodecInfo3& codecs, DWORD codec, MediaType& chosen) {
    bool vbr = vbrQuality_ > 0;
    BOOL vbrSetting = vbr;
    HRESULT result =
        codecs.SetCodecEnumerationSetting(WMMEDIATYPE_Audio, codec, L"_VBRENABLED", WMT_TYPE_BOOL,
                                          reinterpret_cast<BYTE*>(&vbrSetting), sizeof vbrSetting);
    if (result == resultUnsupportedProperty) {
        vbr = false;  // this codec has no VBR: choose by bit rate
    } else if (FAILED(result)) {
        return result;
    }
    DWORD passes = 1;
    result = codecs.SetCodecEnumerationSetting(WMMEDIATYPE_Audio, codec, L"_PASSESUSED", WMT_TYPE_DWORD,
                                               reinterpret_cast<BYTE*>(&passes), sizeof passes);
    if (FAILED(result)) return result;

    DWORD count = 0;
    if (FAILED(result = codecs.GetCodecFormatCount(WMMEDIATYPE_Audio, codec, &count))) return result;
    const int wantedQuality = static_cast<int>(vbrQuality_ * 100);
    std::unique_ptr<Candidate> best;
    for (DWORD i = 0; i < count; ++i) {
        DWORD length = 0;
        if (FAILED(result =
                       codecs.GetCodecFormatDesc(WMMEDIATYPE_Audio, codec, i, nullptr, nullptr, &length)))
            return result;
        std::vector<wchar_t> description(length + 1);
        ComPtr<IWMStreamConfig> config;
        if (FAILED(result = codecs.GetCodecFormatDesc(WMMEDIATYPE_Audio, codec, i, &config,
                                                      description.data(), &length)))
            return result;
        DWORD bitrate = 0;
        if (FAILED(config->GetBitrate(&bitrate))) continue;
        ComPtr<IWMMediaProps> props;
        if (FAILED(result = config.As(&props))) return result;
        MediaType type;
        if (FAILED(result = MediaType::read(*props.Get(), type))) return result;
        const WAVEFORMATEX* wave = type.wave();
        if (!wave) continue;

        const long long bitrateDistance = std::llabs(static_cast<long long>(bitrate) - bitrate_);
        const int qualityDistance = std::abs(static_cast<int>(wave->nAvgBytesPerSec & 0xFF) - wantedQuality);
        bool take = !best;
        if (best) {
            const bool closer =
                vbr ? qualityDistance < best->qualityDistance : bitrateDistance < best->bitrateDistance;
            const bool equal =
                vbr ? qualityDistance == best->qualityDistance : bitrateDistance == best->bitrateDistance;
            if (closer) {
                take = true;
            } else if (equal) {
                const int channels = wave->nChannels;
                const int rate = static_cast<int>(wave->nSamplesPerSec);
                if (channels > best->channels) {
                    take = channels <= channels_;
                } else if (channels == best->channels && rate > best->rate) {
                    take = rate <= sampleRate_ || best->rate < sampleRate_;
                } else if (channels == best->channels && rate < best->rate) {
                    take = rate >= sampleRate_;
                }
            }
        }
        if (take) {
            auto candidate = std::make_unique<Candidate>();
            candidate->channels = wave->nChannels;
            candidate->rate = static_cast<int>(wave->nSamplesPerSec);
            candidate->description = description.data();
            candidate->bitrateDistance = bitrateDistance;
            candidate->qualityDistance = qualityDistance;
            candidate->type = std::move(type);
            best = std::move(candidate);
        }
    }
    if (!best) return E_FAIL;
    chosen = std::move(best->type);
    return S_OK;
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
