#pragma once

#include <cstdint>

#include "vora/core/CObject.h"
#include "vora/core/P.h"
#include "vora/streams/IMemoryBlock.h"
#include "vora/text/String.h"
#include "vora/uri/IURI.h"
#include "zel2/common/ISource.h"
#include "zel2/common/IZELHost.h"
#include "zel2/samplerateconverter/CSampleRateConverter.h"
#include "zel2/wmf/CIStreamWrapper.h"
#include "zel2/wmf/wmRuntime.h"

namespace zel2::wmf {

/// Reads a WMA, MP3 or ".qvtaudio" file through the Windows Media synchronous reader and delivers
/// its sound as PCM audio chunks in the format the host asked for, through a sample-rate converter
/// when the file's decoded format differs.
///
/// Made closed, with the file's header already read; the host opens, reads and closes it, and may
/// open it again after a close. The file is read through the stream manager, never by the runtime
/// itself. Failures of opening and seeking are exceptions; a failure while fetching a chunk is
/// written to the host's log and gives no chunk. One caller at a time; the runtime runs on the
/// calling thread.
class CWMASource final : public vora::CObject, public virtual common::IAudioSource {
public:
    CWMASource(common::IZELHost* host, const vora::String& pluginName, vora::IURI* uri, int sampleRate,
               int channels, int bytesPerSample);
    ~CWMASource() override;
    CWMASource(const CWMASource&) = delete;
    CWMASource& operator=(const CWMASource&) = delete;

    bool isOpen() override { return reader_ != nullptr; }
    /// Opens the reader on the file and seeks to the start position. An open source is closed
    /// first. A failed runtime call closes the source and throws common::CZELError; a file that no
    /// stream factory opens, or a start the reader refuses, throws and leaves the source open with
    /// what it has, for the host's close.
    void open() override;
    /// Releases the reader and the stream; the converter, the lengths and the start position stay.
    void close() override;
    /// An open source only (common::CZELError otherwise); a negative or not-a-number time means 0.
    /// A position the reader refuses throws common::CZELEOFError. The end-of-stream flag stays.
    /// A converter starts afresh there: the first chunk after the seek holds nothing from before it
    /// and carries the seek's time.
    void skipToTime(double seconds) override;
    /// Seconds; -1 until known, the measured length once opened.
    double getLength() override { return length_; }
    int operation5() override { return 100; }
    bool isEndOfStream() override { return endOfStream_; }
    void setStartPosition(double seconds) override { startPosition_ = seconds; }
    double getStartPosition() override { return startPosition_; }
    vora::P<vora::IURI> getURI() override { return uri_; }
    bool operation10() override { return true; }
    vora::String getPluginName() override { return pluginName_; }

    vora::P<vora::IBase> operation0() override { return {}; }
    void operation1(int) override {}
    /// The next decoded sample as a chunk; null at the end (which sets the end-of-stream flag) and
    /// after a failure, which is written to the host's log at its most severe level.
    vora::P<audio::IAudioChunk> getNextAudioChunk() override;
    // The format of the chunks the host receives, which is the one it asked for.
    int getSampleRate() override { return requestedRate_; }
    int getChannels() override { return requestedChannels_; }
    int getBytesPerSample() override { return requestedBytes_; }
    /// Mono 4, stereo 3, any other count 0.
    int getChannelLayout() override;

    /// Passes a result of 0 or above; throws common::CZELError naming the line for any other.
    static void checkResult(HRESULT result, int line);
    /// Seconds of the header for each second of the measured length, by which a seek scales its
    /// time; 1 unless both are known and positive.
    static double seekScale(double headerDuration, double length) {
        return headerDuration > 0 && length > 0 ? headerDuration / length : 1.0;
    }

private:
    void probeHeader();
    void openReader();
    /// The number of the first audio stream; a failure names the last failing query.
    WORD findAudioStream();
    void readOutputFormat(DWORD output);
    void measureLength();
    vora::P<audio::IAudioChunk> readChunk();
    void writeLog(int level, const vora::String& message);
    /// The URI's text for the log: ASCII, the rest percent-encoded.
    vora::String uriText() const;

    vora::P<vora::IURI> uri_;
    vora::P<common::IZELHost> host_;
    int requestedRate_;
    int requestedChannels_;
    int requestedBytes_;
    int fileRate_ = 0;
    int fileChannels_ = 0;
    int fileBytes_ = 0;
    vora::String pluginName_;
    vora::P<samplerateconverter::CSampleRateConverter> converter_;
    double headerDuration_ = 0.0;
    double length_ = -1.0;
    double startPosition_ = 0.0;
    vora::P<vora::IMemoryBlock> lastBlock_;
    ComPtr<CIStreamWrapper> streamAdapter_;
    ComPtr<IWMSyncReader> reader_;
    WORD streamNumber_ = 0;
    bool endOfStream_ = false;
};

}  // namespace zel2::wmf
