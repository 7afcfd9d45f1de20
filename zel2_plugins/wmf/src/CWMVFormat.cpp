/*
 * Encodes XRGB pictures into a Windows Media Video file, in one pass or two. The request arrives
 * as a raw parameter block that is copied and then read by offset. Opening turns it into a stream
 * configuration, wraps that in a profile, gives the profile to a writer and begins writing. With
 * two passes the caller first sends its frames to a preprocessor, then a null picture to end that
 * pass, and then the frames to be written. Closing ends the file and must follow the last frame.
 */
#include "zel2/wmf/CWMVFormat.h"

#include <amvideo.h>

#include <cstring>
#include <string>

#include "vora/core/errors.h"
#include "vora/system/IPathes.h"
#include "vora/text/CStringFormat.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"
#include "vora/win32/base/win32Toolkit.h"
#include "zel2/common/CZELError.h"
#include "zel2/wmf/CZelInsBuffer.h"

namespace zel2::wmf {

namespace {

// The fixed line numbers that a failed runtime call names in its message.
constexpr int lineProfileManager = 81;
constexpr int lineQueryCodecInfo = 88;
constexpr int lineCodecCount = 89;
constexpr int lineCodecNameLength = 95;
constexpr int lineCodecName = 99;
constexpr int lineFormatCount = 108;
constexpr int lineCodecFormat = 112;
constexpr int lineQueryVault = 150;
constexpr int lineSetBitrate = 172;
constexpr int lineSetStreamNumber = 173;
constexpr int lineSetBufferWindow = 174;
constexpr int lineQueryVideoProps = 178;
constexpr int lineKeyFrameSpacing = 179;
constexpr int lineMediaTypeSize = 182;
constexpr int lineMediaType = 186;
constexpr int lineSetMediaType = 211;
constexpr int lineCreateWriter = 217;
constexpr int lineOutputFilename = 218;
constexpr int lineProfileManagerForProfile = 224;
constexpr int lineCreateProfile = 225;
constexpr int lineAddStream = 229;
constexpr int lineReconfigStream = 230;
constexpr int lineSetProfile = 232;
constexpr int lineBeginWriting = 249;
constexpr int lineQueryPreprocess = 253;
constexpr int lineMaxPasses = 254;
constexpr int lineSetPasses = 258;
constexpr int lineBeginPass = 259;
constexpr int lineEndPass = 270;
constexpr int lineStreamCount = 283;
constexpr int lineGetStream = 287;
constexpr int lineStreamType = 289;
constexpr int lineEndWriting = 312;
constexpr int linePreprocessSample = 384;
constexpr int lineFlushAndRetry = 390;
constexpr int lineRetryWriteSample = 391;
constexpr int lineWriteSample = 395;
constexpr int lineFlush = 399;

constexpr HRESULT resultWriterBusy = static_cast<HRESULT>(0xC00D002E);
constexpr wchar_t codecName[] = L"Windows Media Video 9";
// The number the stream carries in the profile; samples are addressed by the zero-based index in
// videoInput_ instead.
constexpr WORD streamNumber = 1;
constexpr DWORD bufferWindowMs = 1000;
constexpr WORD bitsPerPixel = 32;
/// 2^64: the first count of 100-ns units that a sample time cannot hold.
constexpr double largestSampleTime = 18446744073709551616.0;

[[noreturn]] void fail(const char* message) {
    throw common::CZELError(message);
}

}  // namespace

CWMVFormat::CWMVFormat(common::IZELHost* host, const vora::String& pluginName, vora::IURI* uri,
                       const void* parameters)
    : host_(host), pluginName_(pluginName), uri_(vora::newObject<vora::CURI>(uri)) {
    // The block starts with its own size in bytes, which is read first and decides how much is
    // copied. A size below 1 or above blockCapacity copies nothing, and a shorter block sets only
    // the fields it covers.
    if (parameters) {
        std::int32_t size = 0;
        std::memcpy(&size, parameters, sizeof size);
        if (size >= 1 && size <= static_cast<std::int32_t>(blockCapacity))
            std::memcpy(parameters_.data(), parameters, static_cast<std::size_t>(size));
    }
    // From here on the size field describes this object's own full block, whatever size the
    // caller's had.
    setField(0, blockCapacity);
}

CWMVFormat::~CWMVFormat() {
    try {
        if (isOpen()) close();
    } catch (...) {
        // Ending the file failed; the writer is released all the same.
    }
}

// Copying the bytes avoids alignment and aliasing trouble with a raw byte block. There is no range
// check, so offset plus four bytes must lie inside the block.
std::int32_t CWMVFormat::field(std::size_t offset) const {
    std::int32_t value;
    std::memcpy(&value, parameters_.data() + offset, sizeof value);
    return value;
}

void CWMVFormat::setField(std::size_t offset, std::int32_t value) {
    std::memcpy(parameters_.data() + offset, &value, sizeof value);
}

const char* CWMVFormat::errorName(HRESULT result) {
    // The labels exceed the range of a signed 32-bit value, so the result is compared as unsigned.
    switch (static_cast<std::uint32_t>(result)) {
        case 0x8000FFFF:
            return "E_UNEXPECTED";
        case 0x80004005:
            return "E_FAIL";
        case 0x80004003:
            return "E_POINTER";
        case 0x8007000E:
            return "E_OUTOFMEMORY";
        case 0x80070057:
            return "E_INVALIDARG";
        case 0xC00D003C:
            return "NS_E_INVALID_STREAM";
        case 0xC00D0BBB:
            return "NS_E_INVALID_OUTPUT_FORMAT";
        case 0xC00D0BBC:
            return "NS_E_NOT_CONFIGURED";
        case 0xC00D0BC2:
            return "NS_E_AUDIO_CODEC_NOT_INSTALLED";
        case 0xC00D0BC3:
            return "NS_E_AUDIO_CODEC_ERROR";
        case 0xC00D0BC4:
            return "NS_E_VIDEO_CODEC_NOT_INSTALLED";
        case 0xC00D0BC5:
            return "NS_E_VIDEO_CODEC_ERROR";
        case 0xC00D28B7:
            return "NS_E_DRM_RIV_TOO_SMALL";
        default:
            return "unknown";
    }
}

void CWMVFormat::checkResult(HRESULT result, int line) {
    if (result >= 0) return;
    throw common::CZELError(
        (vora::CStringFormat("CWMVFormat: Error while calling wmf-api in line %d error %s")
         << line << vora::String(errorName(result)))
            .toString());
}

// Gives the longest distance between key frames in 100-ns units: 8, 6, 4 or 3 seconds, shorter as
// the bit rate rises. The bounds belong to the upper step, so exactly 300000 gives 6 seconds and
// 2000000 gives 3.
std::int64_t CWMVFormat::keyFrameSpacing(int bitrate) {
    if (bitrate < 300000) return 80000000;
    if (bitrate < 600000) return 60000000;
    if (bitrate < 2000000) return 40000000;
    return 30000000;
}

// Searches the installed video codecs for the exact name in codecName and returns its first format
// as a template for configureStream. Returns null if no such codec with a format exists, which
// openWriter must check; failed calls throw.
ComPtr<IWMStreamConfig> CWMVFormat::createStreamConfig() {
    ComPtr<IWMProfileManager> manager;
    checkResult(WMCreateProfileManager(&manager), lineProfileManager);
    ComPtr<IWMCodecInfo2> codecs;
    checkResult(manager.As(&codecs), lineQueryCodecInfo);
    DWORD count = 0;
    checkResult(codecs->GetCodecInfoCount(WMMEDIATYPE_Video, &count), lineCodecCount);
    const vora::P<vora::IMemoryManager> memory = host_->getMemoryManager();
    for (DWORD codec = 0; codec < count; ++codec) {
        DWORD length = 0;
        // With a null buffer the call only reports the length needed; the second call below
        // fetches the text.
        checkResult(codecs->GetCodecName(WMMEDIATYPE_Video, codec, nullptr, &length), lineCodecNameLength);
        const vora::P<vora::IMemoryBlock> name =
            memory->getBlock(static_cast<int>((length + 1) * sizeof(wchar_t)));
        auto* text = static_cast<wchar_t*>(name->getData());
        // The block has room for one character more than reported, so the comparison always finds
        // a terminator.
        text[length] = 0;
        checkResult(codecs->GetCodecName(WMMEDIATYPE_Video, codec, text, &length), lineCodecName);
        if (std::wcscmp(text, codecName) != 0) continue;
        DWORD formats = 0;
        checkResult(codecs->GetCodecFormatCount(WMMEDIATYPE_Video, codec, &formats), lineFormatCount);
        // A codec without formats offers no configuration to start from, so the search moves on.
        if (formats == 0) continue;
        ComPtr<IWMStreamConfig> config;
        checkResult(codecs->GetCodecFormat(WMMEDIATYPE_Video, codec, 0, &config), lineCodecFormat);
        return config;
    }
    return nullptr;
}

// Overwrites the codec's template with the requested size, rates and key frame distance. The
// interface obtained on the way is handed back through video, so the caller decides when it is
// released.
void CWMVFormat::configureStream(IWMStreamConfig& config, ComPtr<IWMVideoMediaProps>& video) {
    const int width = field(offsetWidth);
    const int height = field(offsetHeight);
    const int bitrate = field(offsetBitrate);
    checkResult(config.SetBitrate(static_cast<DWORD>(bitrate)), lineSetBitrate);
    checkResult(config.SetStreamNumber(streamNumber), lineSetStreamNumber);
    checkResult(config.SetBufferWindow(bufferWindowMs), lineSetBufferWindow);
    checkResult(config.QueryInterface(IID_PPV_ARGS(&video)), lineQueryVideoProps);
    checkResult(video->SetMaxKeyFrameSpacing(keyFrameSpacing(bitrate)), lineKeyFrameSpacing);
    DWORD size = 0;
    // The media type varies in size because the format data follows the structure, so its size is
    // asked for first and one block holds both.
    checkResult(video->GetMediaType(nullptr, &size), lineMediaTypeSize);
    const vora::P<vora::IMemoryBlock> block = host_->getMemoryManager()->getBlock(static_cast<int>(size));
    auto* type = static_cast<WM_MEDIA_TYPE*>(block->getData());
    checkResult(video->GetMediaType(type, &size), lineMediaType);
    // These checks must pass before pbFormat is treated as a VIDEOINFOHEADER; a different or
    // shorter format would be written past its end.
    if (size < sizeof(WM_MEDIA_TYPE) || type->formattype != formatVideoInfo || !type->pbFormat ||
        type->cbFormat < sizeof(VIDEOINFOHEADER))
        fail("CWMVFormat::open pType->formattype != WMFORMAT_VideoInfo");

    // Points into the block fetched above, so the changes below reach the codec through
    // SetMediaType at the end.
    auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat);
    info->rcSource.right = width;
    info->rcSource.bottom = height;
    info->rcTarget = info->rcSource;
    info->dwBitRate = static_cast<DWORD>(bitrate);
    info->dwBitErrorRate = static_cast<DWORD>(bitrate / 10);
    // The duration of one frame as a fraction of a second: 1/25 gives 0.04 s, or 400000 units. The
    // cast to double comes first because an integer division would give 0. open has already ruled
    // out a zero denominator.
    info->AvgTimePerFrame = static_cast<REFERENCE_TIME>(static_cast<double>(field(offsetFrameNumerator)) /
                                                        field(offsetFrameDenominator) * unitsPerSecond);
    info->bmiHeader.biWidth = width;
    info->bmiHeader.biHeight = height;
    info->bmiHeader.biBitCount = bitsPerPixel;
    // Four bytes per pixel, so 640 by 480 gives 1228800. The pixel limit checked in open keeps
    // this product within 32 bits.
    info->bmiHeader.biSizeImage = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
    checkResult(video->SetMediaType(type), lineSetMediaType);
}

// A second call on an open object does nothing. The parameters are checked before any codec or
// file is touched.
void CWMVFormat::open() {
    if (open_) return;
    // A block that was not copied, or one that names no picture, would reach the codec as zeros
    // and divisions by zero; such a request is refused here.
    const std::int64_t pixels = std::int64_t{field(offsetWidth)} * field(offsetHeight);
    // 0x3FFFFFFF pixels of four bytes are 4294967292 bytes, the most that still fits the 32-bit
    // image size. The product is formed in 64 bits, since 65536 by 65536 would already overflow
    // 32.
    if (field(offsetWidth) <= 0 || field(offsetHeight) <= 0 || pixels > 0x3FFFFFFF ||
        field(offsetBitrate) <= 0 || field(offsetFrameNumerator) <= 0 || field(offsetFrameDenominator) <= 0)
        fail("CWMVFormat::open the parameters give no picture size, bit rate or frame duration");
    try {
        openWriter();
    } catch (...) {
        // The writer made before the failure goes at once, and with it the output file.
        preprocessor_.Reset();
        writer_.Reset();
        throw;
    }
    // Set only after openWriter has succeeded, because writeFrame takes this flag as proof that
    // the writer accepts samples.
    open_ = true;
}

// Builds everything in the order the runtime needs: a finished stream configuration, a profile
// holding it, a writer with file name and profile, and only then the start of writing. It may
// throw at any step and leaves the cleanup to open.
void CWMVFormat::openWriter() {
    ComPtr<IWMStreamConfig> config = createStreamConfig();
    if (!config) fail("CWMVFormat::open could not find wmf codec for video encoding");
    const bool twoPasses = field(offsetPass) == passFirst;
    if (twoPasses) {
        ComPtr<IWMPropertyVault> vault;
        checkResult(config.As(&vault), lineQueryVault);
        if (field(offsetMaxBitrate) <= 0) fail("CWMVFormat::open params.video.vbr.nMaxBitrate must be > 0");
    }
    ComPtr<IWMVideoMediaProps> video;
    // The configuration has to be complete before it is added to the profile below.
    configureStream(*config.Get(), video);

    checkResult(WMCreateWriter(nullptr, &writer_), lineCreateWriter);
    const vora::win32::WideText path(vora::IPathes::get()->uriToPath(uri_.get(), 0));
    checkResult(writer_->SetOutputFilename(path), lineOutputFilename);

    ComPtr<IWMProfile> profile;
    {
        ComPtr<IWMProfileManager> manager;
        checkResult(WMCreateProfileManager(&manager), lineProfileManagerForProfile);
        checkResult(manager->CreateEmptyProfile(WMT_VER_8_0, &profile), lineCreateProfile);
    }
    checkResult(profile->AddStream(config.Get()), lineAddStream);
    checkResult(profile->ReconfigStream(config.Get()), lineReconfigStream);
    checkResult(writer_->SetProfile(profile.Get()), lineSetProfile);

    DWORD streams = 0;
    checkResult(profile->GetStreamCount(&streams), lineStreamCount);
    videoInput_ = -1;
    // Finds the index of the video stream, which serves as the input number in all later sample
    // calls. The profile was created empty and received one stream, so the search normally stops
    // at 0.
    for (DWORD index = 0; index < streams && videoInput_ < 0; ++index) {
        ComPtr<IWMStreamConfig> stream;
        checkResult(profile->GetStream(index, &stream), lineGetStream);
        GUID type{};
        checkResult(stream->GetStreamType(&type), lineStreamType);
        if (type == WMMEDIATYPE_Video) videoInput_ = static_cast<int>(index);
    }
    profile.Reset();
    video.Reset();
    config.Reset();
    checkResult(writer_->BeginWriting(), lineBeginWriting);

    // The preprocessor is another interface of the same writer. Holding it in preprocessor_ is
    // part of what marks the first pass in writeFrame.
    if (twoPasses) {
        checkResult(writer_.As(&preprocessor_), lineQueryPreprocess);
        DWORD passes = 0;
        checkResult(preprocessor_->GetMaxPreprocessingPasses(static_cast<DWORD>(videoInput_), 0, &passes),
                    lineMaxPasses);
        // Zero passes means the codec cannot analyse frames ahead of encoding, so a request for
        // two passes cannot be met.
        if (passes == 0) fail("CWMFFormat could not initialize multipass encoding");
        checkResult(preprocessor_->SetNumPreprocessingPasses(static_cast<DWORD>(videoInput_), 0, 1),
                    lineSetPasses);
        checkResult(preprocessor_->BeginPreprocessingPass(static_cast<DWORD>(videoInput_), 0), lineBeginPass);
    }
}

// Ends the analysis pass. Dropping the preprocessor and changing the pass field both switch
// writeFrame over to the writer, so the caller has to send the frames again from the start. A
// second call finds no first pass and throws.
void CWMVFormat::openSecondPassEncoding() {
    if (field(offsetPass) != passFirst || !preprocessor_)
        fail("CWMVFormat::openSecondPassEncoding called without first pass encoding");
    checkResult(preprocessor_->EndPreprocessingPass(static_cast<DWORD>(videoInput_), 0), lineEndPass);
    preprocessor_.Reset();
    setField(offsetPass, passSecond);
}

// Sends one picture to the preprocessor or the writer, depending on the pass. All checks on the
// picture come before a buffer is made, so a refused picture leaves the encoder as it was.
void CWMVFormat::writeFrame(common::IZELPicture* picture) {
    if (!open_) fail("CWMVFormat::writeFrame called before open");
    const bool firstPass = field(offsetPass) == passFirst && preprocessor_;
    // A null picture is the signal that the first pass is complete; in any other state it is an
    // error.
    if (!picture) {
        if (!firstPass) fail("CWMVFormat::writeFrame pPicture should not be nullptr");
        openSecondPassEncoding();
        return;
    }
    if (picture->getPixelFormat() != common::IZELPicture::pixelFormatXRGB)
        fail("CWMVFormat::writeFrame only supports xrgb images");
    // The codec was told the block's size; another size would be read past its pixels.
    if (picture->getWidth() != field(offsetWidth) || picture->getHeight() != field(offsetHeight))
        fail("CWMVFormat::writeFrame the picture's size is not the configured one");
    const double seconds = picture->getTime();
    // Written as a negated comparison so that not-a-number, for which every comparison is false,
    // is refused too.
    if (!(seconds >= 0)) fail("CWMVFormat::writeFrame the picture's time is negative or not a number");
    // A sample time is an unsigned 64-bit count of 100-ns units; a later time has none.
    if (!(seconds * unitsPerSecond < largestSampleTime))
        fail("CWMVFormat::writeFrame the picture's time is beyond the last sample time");

    {
        ComPtr<INSSBuffer> buffer;
        try {
            // Wraps the picture as a media buffer for the runtime. The constructor's complaint
            // about a block that is too small is translated into this class's own error type.
            buffer = adoptCom<INSSBuffer>(new CZelInsBuffer(host_.get(), picture));
        } catch (const vora::CInvalidArgError&) {
            fail("CWMVFormat::writeFrame the picture's block is smaller than its size");
        }
        // 1.5 seconds become 15000000 units. The range checks above must come first, because
        // converting a double that does not fit the integer type is undefined.
        const auto time = static_cast<QWORD>(seconds * unitsPerSecond);
        const auto input = static_cast<DWORD>(videoInput_);
        if (firstPass) {
            checkResult(preprocessor_->PreprocessSample(input, time, 0, buffer.Get()), linePreprocessSample);
        } else {
            const HRESULT result = writer_->WriteSample(input, time, 0, buffer.Get());
            // Only this one result leads to a second attempt; any other failure is thrown at once.
            if (result == resultWriterBusy) {
                // A busy writer takes the frame once it has written what it holds; one that still
                // refuses it has lost it, and the caller must know.
                checkResult(writer_->Flush(), lineFlushAndRetry);
                checkResult(writer_->WriteSample(input, time, 0, buffer.Get()), lineRetryWriteSample);
            } else {
                checkResult(result, lineWriteSample);
            }
        }
    }
    // Runs after every frame in both passes, once this function's own reference to the buffer has
    // been released.
    checkResult(writer_->Flush(), lineFlush);
}

void CWMVFormat::close() {
    // The result is kept and checked only at the end, so the writer is released and the object
    // marked closed even when finishing the file fails. Without a writer the call succeeds and
    // only resets the state.
    const HRESULT ended = writer_ ? writer_->EndWriting() : S_OK;
    preprocessor_.Reset();
    writer_.Reset();
    open_ = false;
    checkResult(ended, lineEndWriting);
}

}  // namespace zel2::wmf
