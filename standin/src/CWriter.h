#pragma once

#include <windows.h>
#include <wmsdk.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CAsfOutput.h"
#include "CProfile.h"
#include "CWriterReport.h"
#include "TComObject.h"

namespace zel2::standin {

/// The writer: IWMWriter, with IWMWriterPreprocess for two-pass video and IWMWriterAdvanced, 2 and 3
/// to be held (their methods are E_NOTIMPL). It writes a real ASF file through FFmpeg (CAsfOutput):
/// input n feeds stream n of the profile.
///
/// The order is the runtime's: SetProfile (and SetInputProps, SetOutputFilename) before BeginWriting;
/// samples between BeginWriting and EndWriting; after EndWriting the writer may begin again with a
/// new output name. A profile's streams must have a media type of the codec list's; video needs an
/// even width, a height, a frame duration and a bit rate. Audio inputs take PCM of 8, 16, 24 or 32
/// bits, 1 to 8 channels, 1000 to 192000 Hz, and samples of any whole number of frames; video inputs
/// take 32-bit RGB at the stream's size (bottom-up by default) and samples of exactly one picture.
/// Only video inputs offer a preprocessing pass (at most one); with one set, WriteSample is refused
/// until it has ended, and the pass itself writes nothing.
///
/// Results: NS_E_INVALID_REQUEST for a call out of order (SetProfile, SetInputProps or
/// SetOutputFilename while writing; samples, Flush or EndWriting when not writing; a pass out of
/// turn); NS_E_NOT_CONFIGURED for inputs or BeginWriting without a profile, and BeginWriting without
/// an output name; NS_E_INVALIDPROFILE for a profile without streams or with a stream without a
/// media type; NS_E_INVALID_OUTPUT_FORMAT for a media type the stand-in cannot write;
/// NS_E_INVALID_INPUT_FORMAT for an input format it does not take; NS_E_INVALID_NUM_PASSES beyond the
/// passes an input offers; E_INVALIDARG for an input that does not exist, a profile that is not the
/// stand-in's, and a sample of the wrong size; CAsfOutput's for a file that cannot be written.
///
/// Every call takes the writer's lock, so different threads may share a writer.
class CWriter final : public TComObject<IWMWriter, IWMWriterAdvanced3, IWMWriterPreprocess> {
public:
    CWriter();
    ~CWriter() override;

    // IWMWriter
    HRESULT STDMETHODCALLTYPE SetProfileByID(REFGUID) override { return E_NOTIMPL; }
    /// Copies the profile; later changes to it do not reach the writer. The inputs start with the
    /// stream's format as PCM or RGB.
    HRESULT STDMETHODCALLTYPE SetProfile(IWMProfile* profile) override;
    /// The file is created at BeginWriting.
    HRESULT STDMETHODCALLTYPE SetOutputFilename(const WCHAR* name) override;
    HRESULT STDMETHODCALLTYPE GetInputCount(DWORD* count) override;
    HRESULT STDMETHODCALLTYPE GetInputProps(DWORD input, IWMInputMediaProps** props) override;
    HRESULT STDMETHODCALLTYPE SetInputProps(DWORD input, IWMInputMediaProps* props) override;
    HRESULT STDMETHODCALLTYPE GetInputFormatCount(DWORD, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetInputFormat(DWORD, DWORD, IWMInputMediaProps**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE BeginWriting() override;
    /// Ends a running preprocessing pass, encodes what is held back and completes the file.
    HRESULT STDMETHODCALLTYPE EndWriting() override;
    /// A buffer of that many bytes, its length 0 until set.
    HRESULT STDMETHODCALLTYPE AllocateSample(DWORD size, INSSBuffer** sample) override;
    /// time in 100-ns units; the flags are not looked at.
    HRESULT STDMETHODCALLTYPE WriteSample(DWORD input, QWORD time, DWORD flags, INSSBuffer* sample) override;
    HRESULT STDMETHODCALLTYPE Flush() override;

    // IWMWriterAdvanced, 2 and 3: held, not served.
    HRESULT STDMETHODCALLTYPE GetSinkCount(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSink(DWORD, IWMWriterSink**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AddSink(IWMWriterSink*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RemoveSink(IWMWriterSink*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE WriteStreamSample(WORD, QWORD, DWORD, QWORD, DWORD, INSSBuffer*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetLiveSource(WINBOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE IsRealTime(WINBOOL*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetWriterTime(QWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetStatistics(WORD, WM_WRITER_STATISTICS*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetSyncTolerance(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetSyncTolerance(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetInputSetting(DWORD, LPCWSTR, WMT_ATTR_DATATYPE*, BYTE*, WORD*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetInputSetting(DWORD, LPCWSTR, WMT_ATTR_DATATYPE, const BYTE*, WORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetStatisticsEx(WORD, WM_WRITER_STATISTICS_EX*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetNonBlocking() override { return E_NOTIMPL; }

    // IWMWriterPreprocess; the flags are not looked at.
    /// 1 for a video input, 0 for audio.
    HRESULT STDMETHODCALLTYPE GetMaxPreprocessingPasses(DWORD input, DWORD flags, DWORD* passes) override;
    /// Before the input's first pass and its first sample.
    HRESULT STDMETHODCALLTYPE SetNumPreprocessingPasses(DWORD input, DWORD flags, DWORD passes) override;
    /// While writing, one input's pass at a time.
    HRESULT STDMETHODCALLTYPE BeginPreprocessingPass(DWORD input, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE PreprocessSample(DWORD input, QWORD time, DWORD flags,
                                               INSSBuffer* sample) override;
    HRESULT STDMETHODCALLTYPE EndPreprocessingPass(DWORD input, DWORD flags) override;

private:
    enum class State { unconfigured, configured, writing };
    struct Input {
        CMediaType type;
        DWORD passes = 0;
        DWORD passesDone = 0;
        bool inPass = false;
        unsigned long long samples = 0;
        unsigned long long preprocessed = 0;
        QWORD firstTime = 0;
        QWORD lastTime = 0;
    };

    void* findInterface(REFIID iid) override {
        return answer<IWMWriter, IWMWriterAdvanced3, IWMWriterAdvanced2, IWMWriterAdvanced,
                      IWMWriterPreprocess>(iid);
    }
    /// The input of that number of a configured writer, or the failure to report.
    HRESULT findInput(DWORD input, Input*& found);
    /// The sample's bytes when its size suits the input; E_INVALIDARG otherwise.
    HRESULT sampleBytes(DWORD input, INSSBuffer* sample, BYTE*& data, DWORD& length);
    /// Everything the report says, anew.
    void report();

    std::mutex mutex_;
    State state_ = State::unconfigured;
    ProfileSettings profile_;
    std::vector<Input> inputs_;
    std::wstring path_;
    std::unique_ptr<CAsfOutput> output_;
    std::shared_ptr<CWriterReport> report_;
    const char* ended_ = nullptr;  // how the last file ended, for the report
};

}  // namespace zel2::standin
