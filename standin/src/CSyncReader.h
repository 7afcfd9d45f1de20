#pragma once

#include <windows.h>
#include <wmsdk.h>

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "CAudioDecoder.h"
#include "CMediaFile.h"
#include "TComObject.h"

namespace zel2::standin {

/// The synchronous reader: IWMSyncReader over FFmpeg, and its profile (IWMProfile) by QueryInterface.
///
/// OpenStream reads the caller's IStream only and holds it until Close or destruction; Open by name
/// is not offered. Streams are the file's audio and video streams in file order, numbered from 1;
/// output n belongs to stream n + 1. Audio comes decoded as 16-bit interleaved PCM at the file's
/// rate and channels, one sample per decoded frame, or compressed as the file's packets. Video comes
/// only compressed; in decoded mode its packets are passed over. Decoded times are true: after
/// SetRange(start, ...) the first sample begins at start, and each sample begins where the one before
/// ended. Compressed times are the packets' own.
///
/// Results: NS_E_INVALID_REQUEST for a call that needs an open reader on a closed one (and for
/// OpenStream on an open one) and for GetNextSample on a stream that is not selected; E_INVALIDARG
/// for a stream or output that does not exist and for a range that starts beyond the file's length;
/// NS_E_NO_MORE_SAMPLES at the end of the range or the data (a truncated file ends where its data
/// does); the failure of the caller's stream when reading it failed; OpenStream's own in CMediaFile.
///
/// Every call takes the reader's lock, so different threads may share a reader, and different readers
/// run at once.
class CSyncReader final : public TComObject<IWMSyncReader, IWMProfile> {
public:
    CSyncReader();
    ~CSyncReader() override;

    // IWMSyncReader
    HRESULT STDMETHODCALLTYPE Open(const WCHAR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Close() override;
    /// Start and duration in 100-ns units; a duration of 0 reads to the end.
    HRESULT STDMETHODCALLTYPE SetRange(QWORD start, LONGLONG duration) override;
    HRESULT STDMETHODCALLTYPE SetRangeByFrame(WORD, QWORD, LONGLONG) override { return E_NOTIMPL; }
    /// Stream 0 takes the next sample of any selected stream. The flags, output and stream number
    /// may be null.
    HRESULT STDMETHODCALLTYPE GetNextSample(WORD streamNumber, INSSBuffer** sample, QWORD* time,
                                            QWORD* duration, DWORD* flags, DWORD* output,
                                            WORD* sampleStream) override;
    /// All streams start selected; WMT_CLEANPOINT_ONLY counts as WMT_ON.
    HRESULT STDMETHODCALLTYPE SetStreamsSelected(WORD count, WORD* numbers,
                                                 WMT_STREAM_SELECTION* selections) override;
    HRESULT STDMETHODCALLTYPE GetStreamSelected(WORD streamNumber, WMT_STREAM_SELECTION* selection) override;
    /// Takes effect from the next packet; samples decoded but not yet taken are dropped.
    HRESULT STDMETHODCALLTYPE SetReadStreamSamples(WORD streamNumber, BOOL compressed) override;
    HRESULT STDMETHODCALLTYPE GetReadStreamSamples(WORD streamNumber, BOOL* compressed) override;
    HRESULT STDMETHODCALLTYPE GetOutputSetting(DWORD, LPCWSTR, WMT_ATTR_DATATYPE*, BYTE*, WORD*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetOutputSetting(DWORD, LPCWSTR, WMT_ATTR_DATATYPE, const BYTE*,
                                               WORD) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetOutputCount(DWORD* count) override;
    /// Audio: 16-bit PCM (WMFORMAT_WaveFormatEx). Video: the compressed format (WMFORMAT_VideoInfo).
    HRESULT STDMETHODCALLTYPE GetOutputProps(DWORD output, IWMOutputMediaProps** props) override;
    HRESULT STDMETHODCALLTYPE SetOutputProps(DWORD, IWMOutputMediaProps*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetOutputFormatCount(DWORD, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetOutputFormat(DWORD, DWORD, IWMOutputMediaProps**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetOutputNumberForStream(WORD streamNumber, DWORD* output) override;
    HRESULT STDMETHODCALLTYPE GetStreamNumberForOutput(DWORD output, WORD* streamNumber) override;
    HRESULT STDMETHODCALLTYPE GetMaxOutputSampleSize(DWORD, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMaxStreamSampleSize(WORD, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OpenStream(IStream* stream) override;

    // IWMProfile: the open file's streams, read-only.
    HRESULT STDMETHODCALLTYPE GetVersion(WMT_VERSION*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetName(WCHAR*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetName(const WCHAR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDescription(WCHAR*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetDescription(const WCHAR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetStreamCount(DWORD* count) override;
    /// A snapshot of the stream at index (from 0).
    HRESULT STDMETHODCALLTYPE GetStream(DWORD index, IWMStreamConfig** config) override;
    HRESULT STDMETHODCALLTYPE GetStreamByNumber(WORD streamNumber, IWMStreamConfig** config) override;
    HRESULT STDMETHODCALLTYPE RemoveStream(IWMStreamConfig*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RemoveStreamByNumber(WORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AddStream(IWMStreamConfig*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ReconfigStream(IWMStreamConfig*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateNewStream(REFGUID, IWMStreamConfig**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMutualExclusionCount(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMutualExclusion(DWORD, IWMMutualExclusion**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RemoveMutualExclusion(IWMMutualExclusion*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AddMutualExclusion(IWMMutualExclusion*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateNewMutualExclusion(IWMMutualExclusion**) override { return E_NOTIMPL; }

private:
    struct Stream {
        const AVStream* source = nullptr;
        WORD number = 0;
        GUID type{};
        bool selected = true;
        bool compressed = false;
        std::unique_ptr<CAudioDecoder> decoder;  // audio only
        // The decoded timeline: the first sample after a move fixes the origin (the range start, or
        // the sample's own time when it begins later); each later one starts origin + frames / rate.
        bool anchored = false;
        INT64 origin = 0;
        INT64 frames = 0;
        bool discontinuity = false;
    };
    struct Sample {
        WORD number;
        std::vector<BYTE> data;
        QWORD time;
        QWORD duration;
        DWORD flags;
    };

    /// The stream of that number, null when there is none (or the reader is closed).
    Stream* find(WORD streamNumber);
    /// The stream of that number of an open reader, or the failure to report.
    HRESULT openedStream(WORD streamNumber, Stream*& stream);
    HRESULT streamConfig(WORD streamNumber, IWMStreamConfig** config);
    /// Reads one packet and queues what it gives for wanted (any selected stream when null).
    void readPacket(const Stream* wanted);
    void queueCompressed(Stream& stream, const AVPacket& packet);
    void queueDecoded(Stream& stream, DecodedAudio audio);
    /// Starts reading at start: drops queued samples and decoder state, re-anchors every timeline.
    void restart(QWORD start, LONGLONG duration);
    void dropQueued(WORD streamNumber);

    std::mutex mutex_;
    std::unique_ptr<CMediaFile> file_;
    std::vector<Stream> streams_;
    std::deque<Sample> ready_;
    AVPacket* packet_ = nullptr;
    QWORD rangeStart_ = 0;
    QWORD rangeEnd_ = 0;
    bool endOfData_ = false;
};

}  // namespace zel2::standin
