// Each runtime call of the source and of the two writers fails in turn, through the built DLL: the
// error the host gets names the call's line, nothing of the runtime stays alive, and the same
// object opens and works again once the runtime does.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "guestHost.h"
#include "support/media.h"
#include "vora/core/errors.h"
#include "zel2/audio/CAudioChunk.h"
#include "zel2/common/CRGBPicture.h"
#include "zel2/common/CZELError.h"
#include "zel2/common/IFormat.h"
#include "zel2/common/ISource.h"
#include "zel2/host/decodeToWav.h"
#include "zel2/host/wideText.h"
#include "zel2/host/writing.h"
#include "zel2_standin/control.h"

namespace zel2::test {
namespace {

/// Which object, and for the video writer one pass or two.
enum class Object { source, wma, wmv, wmvTwoPasses };
/// Where the failure is met: the source's header probe at creation, open, a chunk read, a seek,
/// a written chunk or frame, the end of a first pass (a null frame), close.
enum class Step { probe, open, read, seek, write, endPass, close };
/// What reaches the host: an exception of one of these classes, or only a severe log message.
enum class Error { zel, endOfFile, accessDenied, logged, none };

// The literal is above the range of a signed 32-bit value, so it is cast; the messages that print
// results in decimal show it as a negative number.
constexpr HRESULT kFailure = static_cast<HRESULT>(0x80041234);  // no name of its own: -2147216844
constexpr HRESULT kProtected = static_cast<HRESULT>(0xC00D0BBD);
constexpr HRESULT kIndividualize = static_cast<HRESULT>(0xC00D2728);
// From WriteSample this makes the WMV writer flush and try the frame once more; the WMA writer
// reports it like any other failed WriteSample.
constexpr HRESULT kBusy = static_cast<HRESULT>(0xC00D002E);
// The two levels are the keys under which the tests look up the recorded log messages.
constexpr int levelSevere = 0;
constexpr int levelTrace = 2;

// One row of the table: at the given step of the given object, the named runtime call returns the
// result, and the host must then see the error with the message. The step has to suit the object:
// read and seek need a source, endPass a video writer, write and close a writer.
struct Case {
    Object object;
    Step step;
    const char* call;
    HRESULT result;
    int after;
    // In a row, logged means that nothing is thrown and the message is found in the severe log. As
    // the outcome of an attempt, the same value marks an unexpected exception.
    Error error;
    /// "%s" stands for the URI; a profile that could not be built is met at one of two later steps,
    /// so "<profile>" stands for either message.
    const char* message;
    /// A second rule, armed with the first, that the first one's failure leads to.
    const char* thenCall = nullptr;
    // Read only when thenCall is set, so the default has no effect on the other rows.
    HRESULT thenResult = S_OK;
};

// Holds no "%s", so replaced() returns it unchanged and the test can recognise these rows by
// comparing the text.
constexpr const char* wmaProfile = "<profile>";

// clang-format off
const Case cases[] = {
    // The source. A header that cannot be read leaves the length unknown and is no error.
    {Object::source, Step::probe, "WMCreateEditor", E_OUTOFMEMORY, 0, Error::none, ""},
    {Object::source, Step::probe, "IWMMetadataEditor::Open", E_FAIL, 0, Error::none, ""},
    {Object::source, Step::probe, "IWMMetadataEditor::QueryInterface", E_NOINTERFACE, 0, Error::none, ""},
    {Object::source, Step::probe, "IWMHeaderInfo::GetAttributeByName", E_FAIL, 0, Error::none, ""},
    {Object::source, Step::open, "WMCreateSyncReader", E_OUTOFMEMORY, 0, Error::zel,
     "CWMASource: Error while calling wma-api in line 297 error -2147024882"},
    {Object::source, Step::open, "IWMSyncReader::OpenStream", E_FAIL, 0, Error::zel,
     "CWMASource: Error while calling wma-api in line 302 error -2147467259"},
    {Object::source, Step::open, "IWMSyncReader::OpenStream", kProtected, 0, Error::zel,
     "CWMASource: NS_E_PROTECTED_CONTENT in line 302"},
    {Object::source, Step::open, "IWMSyncReader::QueryInterface", E_NOINTERFACE, 0, Error::zel,
     "CWMASource: Error while calling wma-api in line 307 error -2147467262"},
    {Object::source, Step::open, "IWMProfile::GetStreamCount", E_FAIL, 0, Error::zel,
     "CWMASource: Error while calling wma-api in line 343 error -2147467259"},
    {Object::source, Step::open, "IWMProfile::GetStream", E_UNEXPECTED, 0, Error::zel,
     "CWMASource: Error while calling wma-api in line 343 error -2147418113"},
    {Object::source, Step::open, "IWMStreamConfig::GetStreamNumber", kFailure, 0, Error::zel,
     "CWMASource: Error while calling wma-api in line 343 error -2147216844"},
    {Object::source, Step::open, "IWMStreamConfig::GetStreamType", E_FAIL, 0, Error::zel,
     "CWMASource: Error while calling wma-api in line 343 error -2147467259"},
    {Object::source, Step::open, "IWMSyncReader::SetStreamsSelected", E_FAIL, 0, Error::zel,
     "CWMASource: Error while calling wma-api in line 351 error -2147467259"},
    {Object::source, Step::open, "IWMSyncReader::SetRange", kIndividualize, 0, Error::zel,
     "CWMASource: NS_E_DRM_NEEDS_INDIVIDUALIZATION in line 355"},
    {Object::source, Step::open, "IWMSyncReader::SetReadStreamSamples", E_FAIL, 0, Error::zel,
     "CWMASource: Error while calling wma-api in line 360 error -2147467259"},
    {Object::source, Step::open, "IWMSyncReader::GetOutputNumberForStream", E_FAIL, 0, Error::zel,
     "CWMASource: Error while calling wma-api in line 366 error -2147467259"},
    {Object::source, Step::open, "IWMSyncReader::GetOutputProps", E_FAIL, 0, Error::zel,
     "CWMASource: Error while calling wma-api in line 372 error -2147467259"},
    {Object::source, Step::open, "IWMMediaProps::GetMediaType", E_FAIL, 0, Error::zel,
     "CWMASource: Error while calling wma-api in line 399 error -2147467259"},
    {Object::source, Step::open, "IWMMediaProps::GetMediaType", E_OUTOFMEMORY, 1, Error::zel,
     "CWMASource: Error while calling wma-api in line 399 error -2147024882"},
    {Object::source, Step::read, "IWMSyncReader::GetNextSample", E_FAIL, 2, Error::logged,
     "CWMASource: failed to get next audio chunk 'CWMASource: GetNextSample returned 0x80004005 "
     "(-2147467259)' for '%s'"},
    {Object::source, Step::read, "INSSBuffer::GetBufferAndLength", kFailure, 0, Error::logged,
     "CWMASource: failed to get next audio chunk 'CWMASource: GetBufferAndLength returned 0x80041234 "
     "(-2147216844)' for '%s'"},
    {Object::source, Step::seek, "IWMSyncReader::SetRange", E_FAIL, 0, Error::endOfFile,
     "CWMASource::skipToTime() - SetRange returned 0x80004005 (-2147467259)"},

    // The WMA writer: every failed step of opening is logged with its line before it is thrown.
    {Object::wma, Step::open, "WMCreateProfileManager", kFailure, 0, Error::zel, wmaProfile},
    {Object::wma, Step::open, "IWMProfileManager::QueryInterface", kFailure, 0, Error::zel, wmaProfile},
    {Object::wma, Step::open, "IWMProfileManager::CreateEmptyProfile", kFailure, 0, Error::zel, wmaProfile},
    {Object::wma, Step::open, "IWMProfile::SetName", kFailure, 0, Error::zel, wmaProfile},
    {Object::wma, Step::open, "IWMCodecInfo::GetCodecInfoCount", kFailure, 0, Error::zel, wmaProfile},
    {Object::wma, Step::open, "IWMCodecInfo2::GetCodecName", kFailure, 0, Error::zel, wmaProfile},
    {Object::wma, Step::open, "IWMCodecInfo3::SetCodecEnumerationSetting", kFailure, 0, Error::zel, wmaProfile},
    {Object::wma, Step::open, "IWMCodecInfo::GetCodecFormatCount", kFailure, 0, Error::zel, wmaProfile},
    {Object::wma, Step::open, "IWMCodecInfo2::GetCodecFormatDesc", kFailure, 0, Error::zel, wmaProfile},
    {Object::wma, Step::open, "IWMProfile::CreateNewStream", kFailure, 0, Error::zel, wmaProfile},
    {Object::wma, Step::open, "IWMStreamConfig::SetBitrate", kFailure, 0, Error::zel, wmaProfile},
    {Object::wma, Step::open, "IWMMediaProps::SetMediaType", kFailure, 0, Error::zel, wmaProfile},
    {Object::wma, Step::open, "IWMPropertyVault::SetProperty", kFailure, 0, Error::zel, wmaProfile},
    {Object::wma, Step::open, "IWMProfile::AddStream", kFailure, 0, Error::zel, wmaProfile},
    {Object::wma, Step::open, "WMCreateWriter", kFailure, 0, Error::zel,
     "CWMAFormat: error CreateWriter (%s) - result: -2147216844 line: 166"},
    {Object::wma, Step::open, "IWMWriter::QueryInterface", kFailure, 0, Error::zel,
     "CWMAFormat: error QueryInterface WriterAdvanced3 (%s) - result: -2147216844 line: 174"},
    {Object::wma, Step::open, "IWMWriter::SetProfile", kFailure, 0, Error::zel,
     "CWMAFormat: error SetProfile (%s) - result: -2147216844 line: 178"},
    {Object::wma, Step::open, "IWMWriter::GetInputCount", kFailure, 0, Error::zel,
     "CWMAFormat: error GetInputCount (%s) - result: -2147216844 line: 181"},
    {Object::wma, Step::open, "IWMWriter::GetInputProps", kFailure, 0, Error::zel,
     "CWMAFormat: error GetInputProps (%s) - result: -2147216844 line: 186"},
    {Object::wma, Step::open, "IWMMediaProps::GetType", kFailure, 0, Error::zel,
     "CWMAFormat: error GetType (%s) - result: -2147216844 line: 192"},
    // The first SetMediaType is the profile's stream's; the second the input's.
    {Object::wma, Step::open, "IWMMediaProps::SetMediaType", kFailure, 1, Error::zel,
     "CWMAFormat: error SetMediaType (%s) - result: -2147216844 line: 204"},
    {Object::wma, Step::open, "IWMWriter::SetInputProps", kFailure, 0, Error::zel,
     "CWMAFormat: error SetInputProps (%s) - result: -2147216844 line: 212"},
    {Object::wma, Step::open, "IWMWriter::SetOutputFilename", kFailure, 0, Error::zel,
     "CWMAFormat: error SetOutputFilename (%s) - result: -2147216844 line: 225"},
    {Object::wma, Step::open, "IWMWriter::SetOutputFilename", E_ACCESSDENIED, 0, Error::accessDenied,
     "CWMAFormat: error SetOutputFilename (%s) - result: -2147024891 line: 225"},
    {Object::wma, Step::open, "IWMWriter::BeginWriting", kFailure, 0, Error::zel,
     "CWMAFormat: error BeginWriting (%s) - result: -2147216844 line: 229"},
    {Object::wma, Step::write, "IWMWriter::AllocateSample", kFailure, 0, Error::zel,
     "CWMAFormat: error AllocateSample (%s)"},
    {Object::wma, Step::write, "INSSBuffer::GetBuffer", kFailure, 0, Error::zel, "CWMAFormat: error GetBuffer (%s)"},
    {Object::wma, Step::write, "INSSBuffer::SetLength", kFailure, 0, Error::zel, "CWMAFormat: error SetLength (%s)"},
    {Object::wma, Step::write, "IWMWriter::WriteSample", kFailure, 0, Error::zel,
     "CWMAFormat: error WriteSample (%s)"},
    {Object::wma, Step::write, "IWMWriter::WriteSample", kBusy, 0, Error::zel, "CWMAFormat: error WriteSample (%s)"},
    {Object::wma, Step::close, "IWMWriter::EndWriting", E_FAIL, 0, Error::zel,
     "CWMAFormat: error EndWriting (%s) - result: -2147467259"},

    // The WMV writer: the line and the result's name.
    {Object::wmv, Step::open, "WMCreateProfileManager", E_OUTOFMEMORY, 0, Error::zel, "line 81 error E_OUTOFMEMORY"},
    {Object::wmv, Step::open, "IWMProfileManager::QueryInterface", E_NOINTERFACE, 0, Error::zel, "line 88 error unknown"},
    {Object::wmv, Step::open, "IWMCodecInfo::GetCodecInfoCount", E_FAIL, 0, Error::zel, "line 89 error E_FAIL"},
    {Object::wmv, Step::open, "IWMCodecInfo2::GetCodecName", E_POINTER, 0, Error::zel, "line 95 error E_POINTER"},
    {Object::wmv, Step::open, "IWMCodecInfo2::GetCodecName", E_INVALIDARG, 1, Error::zel, "line 99 error E_INVALIDARG"},
    {Object::wmv, Step::open, "IWMCodecInfo::GetCodecFormatCount", static_cast<HRESULT>(0xC00D003C), 0, Error::zel,
     "line 108 error NS_E_INVALID_STREAM"},
    {Object::wmv, Step::open, "IWMCodecInfo::GetCodecFormat", static_cast<HRESULT>(0xC00D0BBC), 0, Error::zel,
     "line 112 error NS_E_NOT_CONFIGURED"},
    {Object::wmvTwoPasses, Step::open, "IWMStreamConfig::QueryInterface", E_UNEXPECTED, 0, Error::zel,
     "line 150 error E_UNEXPECTED"},
    {Object::wmv, Step::open, "IWMStreamConfig::SetBitrate", static_cast<HRESULT>(0xC00D0BBB), 0, Error::zel,
     "line 172 error NS_E_INVALID_OUTPUT_FORMAT"},
    {Object::wmv, Step::open, "IWMStreamConfig::SetStreamNumber", static_cast<HRESULT>(0xC00D0BC2), 0, Error::zel,
     "line 173 error NS_E_AUDIO_CODEC_NOT_INSTALLED"},
    {Object::wmv, Step::open, "IWMStreamConfig::SetBufferWindow", static_cast<HRESULT>(0xC00D0BC3), 0, Error::zel,
     "line 174 error NS_E_AUDIO_CODEC_ERROR"},
    {Object::wmv, Step::open, "IWMStreamConfig::QueryInterface", static_cast<HRESULT>(0xC00D0BC4), 0, Error::zel,
     "line 178 error NS_E_VIDEO_CODEC_NOT_INSTALLED"},
    {Object::wmv, Step::open, "IWMVideoMediaProps::SetMaxKeyFrameSpacing", static_cast<HRESULT>(0xC00D0BC5), 0,
     Error::zel, "line 179 error NS_E_VIDEO_CODEC_ERROR"},
    {Object::wmv, Step::open, "IWMMediaProps::GetMediaType", static_cast<HRESULT>(0xC00D28B7), 0, Error::zel,
     "line 182 error NS_E_DRM_RIV_TOO_SMALL"},
    {Object::wmv, Step::open, "IWMMediaProps::GetMediaType", E_FAIL, 1, Error::zel, "line 186 error E_FAIL"},
    {Object::wmv, Step::open, "IWMMediaProps::SetMediaType", E_FAIL, 0, Error::zel, "line 211 error E_FAIL"},
    {Object::wmv, Step::open, "WMCreateWriter", E_OUTOFMEMORY, 0, Error::zel, "line 217 error E_OUTOFMEMORY"},
    {Object::wmv, Step::open, "IWMWriter::SetOutputFilename", E_ACCESSDENIED, 0, Error::zel, "line 218 error unknown"},
    {Object::wmv, Step::open, "WMCreateProfileManager", E_FAIL, 1, Error::zel, "line 224 error E_FAIL"},
    {Object::wmv, Step::open, "IWMProfileManager::CreateEmptyProfile", E_FAIL, 0, Error::zel, "line 225 error E_FAIL"},
    {Object::wmv, Step::open, "IWMProfile::AddStream", E_FAIL, 0, Error::zel, "line 229 error E_FAIL"},
    {Object::wmv, Step::open, "IWMProfile::ReconfigStream", E_FAIL, 0, Error::zel, "line 230 error E_FAIL"},
    {Object::wmv, Step::open, "IWMWriter::SetProfile", E_FAIL, 0, Error::zel, "line 232 error E_FAIL"},
    {Object::wmv, Step::open, "IWMProfile::GetStreamCount", E_FAIL, 0, Error::zel, "line 283 error E_FAIL"},
    {Object::wmv, Step::open, "IWMProfile::GetStream", E_FAIL, 0, Error::zel, "line 287 error E_FAIL"},
    {Object::wmv, Step::open, "IWMStreamConfig::GetStreamType", E_FAIL, 0, Error::zel, "line 289 error E_FAIL"},
    {Object::wmv, Step::open, "IWMWriter::BeginWriting", E_FAIL, 0, Error::zel, "line 249 error E_FAIL"},
    {Object::wmvTwoPasses, Step::open, "IWMWriter::QueryInterface", E_FAIL, 0, Error::zel, "line 253 error E_FAIL"},
    {Object::wmvTwoPasses, Step::open, "IWMWriterPreprocess::GetMaxPreprocessingPasses", E_FAIL, 0, Error::zel,
     "line 254 error E_FAIL"},
    {Object::wmvTwoPasses, Step::open, "IWMWriterPreprocess::SetNumPreprocessingPasses", E_FAIL, 0, Error::zel,
     "line 258 error E_FAIL"},
    {Object::wmvTwoPasses, Step::open, "IWMWriterPreprocess::BeginPreprocessingPass", E_FAIL, 0, Error::zel,
     "line 259 error E_FAIL"},
    {Object::wmvTwoPasses, Step::endPass, "IWMWriterPreprocess::EndPreprocessingPass", E_FAIL, 0, Error::zel,
     "line 270 error E_FAIL"},
    {Object::wmvTwoPasses, Step::write, "IWMWriterPreprocess::PreprocessSample", E_FAIL, 0, Error::zel,
     "line 384 error E_FAIL"},
    {Object::wmvTwoPasses, Step::write, "IWMWriterPreprocess::PreprocessSample", kBusy, 0, Error::zel,
     "line 384 error unknown"},
    {Object::wmv, Step::write, "IWMWriter::WriteSample", kBusy, 0, Error::zel, "line 390 error E_FAIL",
     "IWMWriter::Flush", E_FAIL},
    {Object::wmv, Step::write, "IWMWriter::WriteSample", kBusy, 0, Error::zel, "line 391 error unknown"},
    {Object::wmv, Step::write, "IWMWriter::WriteSample", E_FAIL, 0, Error::zel, "line 395 error E_FAIL"},
    {Object::wmv, Step::write, "IWMWriter::Flush", E_FAIL, 0, Error::zel, "line 399 error E_FAIL"},
    {Object::wmv, Step::close, "IWMWriter::EndWriting", E_FAIL, 0, Error::zel, "line 312 error E_FAIL"},
};
// clang-format on

std::string replaced(std::string text, const std::string& uri) {
    // Replaces the first "%s" alone, which is enough as no message has two. Texts without one,
    // such as those of the WMV rows, come back as they are.
    if (const auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, uri);
    return text;
}

// Brings the library's string to UTF-8 by way of wide text, so that it can be compared with the
// narrow literals of the table.
std::string describe(const vora::CException& error) {
    return host::toUtf8(host::toWide(error.getDescription()));
}

// The order decides: an error that is both an end-of-file error and a general one counts as
// endOfFile, because that class is asked for first.
Error classOf(const vora::CException& error) {
    if (dynamic_cast<const common::CZELEOFError*>(&error)) return Error::endOfFile;
    if (dynamic_cast<const common::CZELError*>(&error)) return Error::zel;
    if (dynamic_cast<const vora::CFileAccessDeniedError*>(&error)) return Error::accessDenied;
    // Fails any row it turns up in, because the test changes an expected logged into none before
    // it compares.
    return Error::logged;  // some other library error: never expected
}

// The defaults describe an action that threw nothing.
struct Caught {
    Error error = Error::none;
    std::string text;
};

// Runs the action and turns whatever it throws into a value, so that the test can go on to clear
// the failure, check the log and close the object.
template <class Action>
Caught attempt(Action action) {
    try {
        action();
    } catch (const vora::CException& error) {
        return {classOf(error), describe(error)};
    } catch (...) {
        // Described inside the handler, while there is still a current exception to describe. The
        // prefix tells it from a library error in the output.
        return {Error::logged, "not a library error: " + host::toUtf8(host::describeCurrentException())};
    }
    // No exception: Error::none and an empty text. A failure that is merely logged ends here too.
    return {};
}

// Holds the loaded plug-in library and the three stages a case passes through: make() creates the
// object unopened, meet() brings it to the step and sets off the failure, and useFully() then does
// a whole run with the same object. Objects travel as IBase, and each stage finds out by
// dynamic_cast whether it has a source, an audio writer or a video writer.
class Failures : public GuestTest {
protected:
    void SetUp() override {
        GuestTest::SetUp();
        library_ = load();
    }
    void TearDown() override {
        // The reverse of SetUp: the library goes first and the base class comes last. Objects made
        // by the plug-in must have been released by then.
        library_.reset();
        // The writers' files are made in the current folder under fixed names. A test may have
        // made neither, and deleting a missing file just fails, so the results are not looked at.
        DeleteFileW(L"failing.wma");
        DeleteFileW(L"failing.wmv");
        GuestTest::TearDown();
    }

    // The reference belongs to library_, so it can be used between SetUp and TearDown and must not
    // be kept longer.
    common::IZELPlugin& plugin() { return *library_->plugin(); }

    // Creates the object without opening it. Creating a source already reads the file's header,
    // which is why a probe failure has to be armed before this call and the others can wait for
    // meet().
    vora::P<vora::IBase> make(Object object) {
        if (object == Object::source) {
            host::SourceParameters parameters;
            parameters.rate = 44100;
            parameters.channels = 2;
            parameters.bytesPerSample = 2;
            return plugin().createSource(host::fileURI(vora::test::mediaPath(L"tone-stereo.wma")).get(),
                                         common::IZELPlugin::requestAudioSource, 0, &parameters);
        }
        host::WriterParameters parameters;
        if (object == Object::wma) {
            // These values have to agree with chunk(), which computes its block size from the same
            // rate, channels and sample width.
            parameters.rate = 44100;
            parameters.channels = 2;
            parameters.bytesPerSample = 2;
            return plugin().createFormat(host::fileURI(L"failing.wma").get(),
                                         common::IZELPlugin::requestAudioFormat, 0, &parameters);
        }
        // The size and the frame time of 1/25 second have to agree with picture(), which makes 32
        // by 24 pixels and sets frame n at n/25 seconds.
        parameters.width = 32;
        parameters.height = 24;
        parameters.bitrate = 300000;
        parameters.frameNumerator = 1;
        parameters.frameDenominator = 25;
        parameters.maxBitrate = 600000;
        // A two-pass writer starts in its first pass and goes on to the second when it is given a
        // null frame.
        parameters.pass = object == Object::wmvTwoPasses ? host::WriterParameters::passFirst
                                                         : host::WriterParameters::passOne;
        return plugin().createFormat(host::fileURI(L"failing.wmv").get(),
                                     common::IZELPlugin::requestVideoFormat, 0, &parameters);
    }

    /// A tenth of a second of silence in the WMA writer's format.
    vora::P<audio::IAudioChunk> chunk() {
        // 4410 sample frames of 2 channels with 2 bytes each make 17640 bytes; at 44100 frames a
        // second that is 0.1 second.
        constexpr int bytes = 4410 * 2 * 2;
        const auto block = host->getMemoryManager()->getBlock(bytes);
        std::memset(block->getData(), 0, bytes);
        return vora::newObject<audio::CAudioChunk>(0.0, block);
    }

    vora::P<common::IZELPicture> picture(int frame) {
        // 32 by 24 pixels of 4 bytes each make 3072 bytes.
        constexpr int bytes = 32 * 24 * 4;
        const auto block = host->getMemoryManager()->getBlock(bytes);
        // Gives each frame of a short run its own content: frame 0 is filled with 0 and frame 3
        // with 30. The value reaches 250 at frame 25, the last that fits into a byte.
        std::memset(block->getData(), frame * 10, bytes);
        // Dividing by 25.0 keeps the fraction, so frame 3 is at 0.12 second; an integer division
        // would put the first 25 frames all at 0.
        return vora::newObject<common::CRGBPicture>(host->getMemoryManager().get(), frame / 25.0, block, 32,
                                                    24, true);
    }

    void writeFrames(common::IVideoFormat& video, int frames) {
        // Counts from frame 0 at each call, so calling it once per pass gives both passes the same
        // pictures at the same times.
        for (int i = 0; i < frames; ++i) video.writeFrame(picture(i).get());
    }

    /// What a host does with the object when the runtime works: everything, from open to close.
    void useFully(Object object, vora::IBase& made) {
        // Tries the source first, then the audio writer, and takes anything else for a video
        // writer. That last cast is to a reference, so an object of a wrong kind throws and does
        // not pass unnoticed.
        if (auto* source = dynamic_cast<common::IAudioSource*>(&made)) {
            source->open();
            int chunks = 0;
            while (source->getNextAudioChunk()) ++chunks;
            // A null chunk ends the loop after a failed read as well as at the end of the tone, so
            // the end of the stream is asked for separately. The chunk count shows that the
            // reading did not stop early.
            EXPECT_TRUE(source->isEndOfStream());
            EXPECT_GT(chunks, 100);
            source->close();
        } else if (auto* audio = dynamic_cast<common::IAudioFormat*>(&made)) {
            audio->open();
            for (int i = 0; i < 3; ++i) audio->writeAudioChunk(chunk().get());
            audio->close();
            EXPECT_EQ(standin::lastWriter()["state"], "ended");
        } else {
            auto& video = dynamic_cast<common::IVideoFormat&>(made);
            video.open();
            writeFrames(video, 3);
            // The object's kind has to be passed in, as both video writers have the same
            // interface. The first three frames are preprocessed, the null frame ends that pass,
            // and the same three are then written.
            if (object == Object::wmvTwoPasses) {
                video.writeFrame(nullptr);
                writeFrames(video, 3);
            }
            video.close();
            EXPECT_EQ(standin::lastWriter()["state"], "ended");
        }
    }

    /// Brings the object to the step, with the failure armed just before it, and meets it.
    Caught meet(const Case& c, vora::IBase& made) {
        // Arms the row's rule when it is called, so that each step can choose the moment. Calls
        // needed to reach the step must come before it.
        const auto arm = [&] {
            standin::fail(c.call, c.result, c.after, c.thenCall ? 1 : standin::kAlways);
            if (c.thenCall) standin::fail(c.thenCall, c.thenResult);
        };
        // Each cast gives null for an interface the object lacks. The steps below rely on that to
        // tell audio from video, and on the rows to pair steps with suitable objects.
        auto* source = dynamic_cast<common::IAudioSource*>(&made);
        auto* audio = dynamic_cast<common::IAudioFormat*>(&made);
        auto* video = dynamic_cast<common::IVideoFormat*>(&made);
        auto* format = dynamic_cast<common::IFormat*>(&made);
        switch (c.step) {
            // The failure was already met inside make(), so nothing is left to do, and the empty
            // result matches the rows' Error::none.
            case Step::probe:
                return {};
            case Step::open:
                // Creation has already happened, so the rule meets the calls of open() itself.
                arm();
                return attempt([&] { source ? source->open() : format->open(); });
            case Step::read:
                source->open();
                arm();
                return attempt([&] {
                    // A failed read is logged and gives a null chunk, which ends the loop. The
                    // limit of 10000 keeps a source that gives chunks without end from hanging the
                    // test.
                    for (int i = 0; i < 10000 && source->getNextAudioChunk(); ++i) {
                    }
                    // The host must be able to tell a failed read from the end of the file,
                    // although both give it a null chunk.
                    EXPECT_FALSE(source->isEndOfStream()) << "the failure ended the stream";
                });
            case Step::seek:
                source->open();
                arm();
                return attempt([&] { source->skipToTime(1.0); });
            case Step::write:
                format->open();
                // One frame goes through before the failure, so a video writer meets it in the
                // middle of its work. A two-pass writer is still in its first pass here, so its
                // rows name PreprocessSample.
                if (video) writeFrames(*video, 1);
                arm();
                return attempt([&] {
                    video ? video->writeFrame(picture(1).get()) : audio->writeAudioChunk(chunk().get());
                });
            case Step::endPass:
                format->open();
                // Gives the pass some frames to end; the null frame below then calls
                // EndPreprocessingPass with the failure armed.
                writeFrames(*video, 2);
                arm();
                return attempt([&] { video->writeFrame(nullptr); });
            case Step::close:
                format->open();
                // Something is written first, so that the failing close() has a started file to
                // finish.
                if (video) writeFrames(*video, 2);
                if (audio) audio->writeAudioChunk(chunk().get());
                arm();
                return attempt([&] { format->close(); });
        }
        return {};
    }

private:
    std::unique_ptr<host::CPluginLibrary> library_;
};

// Takes each row through the same path: make, meet the failure, compare what was thrown or logged,
// close, and then use the same object once more without failures. The live-object counts in
// between show at which point the runtime's objects must be gone.
TEST_F(Failures, EachRuntimeCallFailsWithItsErrorLeavesNothingAndOpensAgain) {
    for (const Case& c : cases) {
        const std::string label = std::string(c.call) + " at step " +
                                  std::to_string(static_cast<int>(c.step)) + " of object " +
                                  std::to_string(static_cast<int>(c.object));
        SCOPED_TRACE(label);
        // The checks below look at the last message of a level, which must come from this row and
        // not from the one before.
        recorded.clear();
        // The header is read while the object is being created, so this rule has to be in place
        // before make(); the other steps arm theirs in meet().
        if (c.step == Step::probe) standin::fail(c.call, c.result, c.after);
        vora::P<vora::IBase> made = make(c.object);
        // Holds for probe rows as well: a header that cannot be read must not keep the source from
        // being created.
        ASSERT_TRUE(made);
        if (c.step == Step::probe) {
            // -1 is the unknown length. Any other value would mean that the armed failure was not
            // met.
            EXPECT_EQ(dynamic_cast<common::ISource&>(*made).getLength(), -1.0) << "the header was read";
        }
        // Asked of the object itself, so that the expected text has the URI in the form the object
        // reports. Sources and writers offer it through different interfaces, hence the two casts.
        const auto uri =
            host::toUtf8(host::toWide(dynamic_cast<common::ISource*>(made.get())
                                          ? dynamic_cast<common::ISource&>(*made).getURI()->toASCIIString()
                                          : dynamic_cast<common::IFormat&>(*made).getURI()->toASCIIString()));
        const Caught caught = meet(c, *made);
        // Must come before the closing and the second use below: a rule armed with kAlways would
        // go on failing them.
        standin::clearFailures();

        const std::string expected = replaced(c.message, uri);
        // A logged failure throws nothing, so none is what the host must catch; the message itself
        // is looked for in the log further down.
        const Error reaching = c.error == Error::logged ? Error::none : c.error;
        // Compared as integers, so that a mismatch prints plain numbers; the caught text is added
        // to explain them.
        EXPECT_EQ(static_cast<int>(caught.error), static_cast<int>(reaching)) << caught.text;
        switch (c.object) {
            case Object::source:
                if (c.error == Error::logged) {
                    // Fatal, because back() on an empty list would be undefined.
                    ASSERT_FALSE(recorded.at(levelSevere).empty());
                    EXPECT_EQ(recorded.at(levelSevere).back(), expected);
                } else if (c.error != Error::none) {
                    EXPECT_EQ(caught.text, expected);
                }
                if (c.step == Step::open) {
                    // A source that fails to open has closed itself, and said so.
                    EXPECT_FALSE(dynamic_cast<common::ISource&>(*made).isOpen());
                    ASSERT_FALSE(recorded.at(levelTrace).empty());
                    EXPECT_EQ(recorded.at(levelTrace).back(), "CWMASource: " + uri + " closed");
                    // Counted before anyone calls close(), so it proves that the failed open()
                    // released everything by itself.
                    EXPECT_EQ(standin::liveObjects(), 0) << standin::liveObjectNames();
                }
                break;
            case Object::wma: {
                ASSERT_FALSE(recorded.at(levelTrace).empty());
                // The WMA writer logs its failures in writing and closing too, so each row finds
                // its message here, whatever class of error was thrown.
                const std::string logged = recorded.at(levelTrace).back();
                if (expected == wmaProfile) {
                    // Whatever the runtime says to a profile that was left half made, the writer
                    // meets it at SetProfile or finds no audio input.
                    const std::string setProfile =
                        replaced("CWMAFormat: error SetProfile (%s) - result: ", uri);
                    // Only the beginning and the line are compared. The result number between them
                    // depends on which call left the profile incomplete.
                    const bool atSetProfile =
                        logged.starts_with(setProfile) && logged.ends_with(" line: 178");
                    EXPECT_TRUE(atSetProfile ||
                                logged == replaced("CWMAFormat: error finding audioinputindex (%s) - result: "
                                                   "-2147467259 line: 221",
                                                   uri))
                        << logged;
                } else {
                    EXPECT_EQ(logged, expected);
                }
                // Here the thrown text must be the very one that was logged. For an access-denied
                // error only the class and the log are compared.
                if (c.error == Error::zel) {
                    EXPECT_EQ(caught.text, logged);
                }
                // A writer whose open() or close() failed must already be closed and hold nothing.
                // After a failed write it is still open, so the count waits for the close() below.
                if (c.step == Step::open || c.step == Step::close) {
                    EXPECT_FALSE(dynamic_cast<common::IFormat&>(*made).isOpen());
                    EXPECT_EQ(standin::liveObjects(), 0) << standin::liveObjectNames();
                }
                break;
            }
            default:
                EXPECT_EQ(caught.text, "CWMVFormat: Error while calling wmf-api in " + expected);
                break;
        }
        // Whatever the failure left open is closed as a host closes it, and then nothing of the
        // runtime is held; the same object then does its whole work.
        if (auto* format = dynamic_cast<common::IFormat*>(made.get())) {
            // Closing after a failure may throw again, and for the close rows this is the second
            // call. The outcome is dropped, since the count below is what matters.
            attempt([&] { format->close(); });
        } else {
            dynamic_cast<common::ISource&>(*made).close();
        }
        EXPECT_EQ(standin::liveObjects(), 0) << standin::liveObjectNames();
        // Run on the object that has just failed and not on a new one, so anything the failure
        // left behind in it would show here.
        useFully(c.object, *made);
        // Gives up the test's reference first, so that the last count includes what the object
        // would release only on its destruction.
        made = nullptr;
        EXPECT_EQ(standin::liveObjects(), 0) << standin::liveObjectNames();
        // An ASSERT in this body leaves the test by itself; this ends the loop after a fatal
        // failure raised inside a function it called.
        if (HasFatalFailure()) return;
    }
}

// A runtime that stays busy takes no frame, even after a Flush: each frame it did not take is an
// error naming the retry's line, in one pass and in the second of two, and only the frames it took
// reach the file. A runtime busy once takes the frame on the second try.
TEST_F(Failures, AFrameABusyRuntimeDidNotTakeIsAnError) {
    // Four frames: the first is taken, which leaves three to meet a runtime that stays busy.
    constexpr int frames = 4;
    for (const Object object : {Object::wmv, Object::wmvTwoPasses}) {
        for (const bool staysBusy : {true, false}) {
            SCOPED_TRACE(std::string(object == Object::wmv ? "one pass" : "two passes") +
                         (staysBusy ? ", stays busy" : ", busy once"));
            vora::P<vora::IBase> made = make(object);
            auto& video = dynamic_cast<common::IVideoFormat&>(*made);
            video.open();
            if (object == Object::wmvTwoPasses) {
                // The first pass hands its frames to PreprocessSample, so the WriteSample rule
                // armed below first counts frames in the second pass.
                writeFrames(video, frames);
                video.writeFrame(nullptr);
            }
            // The first frame is taken; from the second on the runtime is busy.
            standin::fail("IWMWriter::WriteSample", kBusy, 1, staysBusy ? standin::kAlways : 1);
            int refused = 0;
            for (int i = 0; i < frames; ++i) {
                // Each frame has its own attempt, so a refused one does not keep the next from
                // being offered to the same open writer.
                const Caught caught = attempt([&] { video.writeFrame(picture(i).get()); });
                if (caught.error == Error::none) continue;
                ++refused;
                EXPECT_EQ(static_cast<int>(caught.error), static_cast<int>(Error::zel)) << i;
                EXPECT_EQ(caught.text, "CWMVFormat: Error while calling wmf-api in line 391 error unknown")
                    << i;
            }
            // Cleared before closing, so that close() runs on a working runtime and the next round
            // starts without an old rule.
            standin::clearFailures();
            video.close();
            // Staying busy refuses 4 - 1 = 3 frames. Busy once refuses none, because the retry
            // after the Flush delivers the second frame.
            EXPECT_EQ(refused, staysBusy ? frames - 1 : 0);
            EXPECT_EQ(standin::lastWriter()["input0.samples"], staysBusy ? "1" : std::to_string(frames));
            // Refused frames must not spoil the file: it is still brought to its end with the
            // frames that were taken.
            EXPECT_EQ(standin::lastWriter()["state"], "ended");
            made = nullptr;
            EXPECT_EQ(standin::liveObjects(), 0) << standin::liveObjectNames();
        }
    }
}

}  // namespace
}  // namespace zel2::test
