/*
 * Demuxes an IStream with FFmpeg and hands out its audio and video as timed samples, pulled one at
 * a time. GetNextSample looks in ready_ first and, while nothing there fits, has readPacket read
 * one more packet, which queueCompressed or queueDecoded turns into queued samples. OpenStream and
 * SetRange both end in restart, which sets the range and clears what the earlier position left
 * behind. mutex_ guards this state and is not recursive: the private helpers count on their caller
 * to hold it, except streamConfig, which takes it itself.
 */
#include "CSyncReader.h"

#include <nserror.h>

#include <algorithm>
#include <limits>

#include "COutputMediaProps.h"
#include "CSampleBuffer.h"
#include "CStreamConfig.h"

namespace zel2::standin {

namespace {

constexpr const char* kName = "IWMSyncReader";
constexpr INT64 kSecond = 10'000'000;
// A move lands this far before the range start and decodes up to it, so that decoders that draw on
// earlier packets (the bit reservoir of MP3, the overlap of WMA) are warm when the range begins.
constexpr QWORD kWarmUp = kSecond / 2;
// The range end when the duration is 0; no sample time reaches it, so only the end of the data
// stops the reading.
constexpr QWORD kNoEnd = std::numeric_limits<QWORD>::max();

// In the stream's own time base. Decoded timestamps are counted from here, so in a stream whose
// start_time is 1105 a frame stamped 1105 lies at time 0.
INT64 startOf(const AVStream& stream) {
    return stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time;
}

}  // namespace

CSyncReader::CSyncReader() : TComObject(kName), packet_(av_packet_alloc()) {
    if (!packet_) throw std::bad_alloc();
}

// The members go after this body in reverse order of declaration, so streams_, whose entries point
// into the file, goes before file_.
CSyncReader::~CSyncReader() {
    av_packet_free(&packet_);
}

HRESULT CSyncReader::OpenStream(IStream* stream) {
    if (!stream) return E_POINTER;
    std::lock_guard lock(mutex_);
    if (file_) return NS_E_INVALID_REQUEST;
    if (HRESULT failure = injectedFailure(kName, "OpenStream"); FAILED(failure)) return failure;
    return guarded([&] {
        // File and streams are built in locals and moved into the members once everything has
        // succeeded, so a failure on the way leaves the reader closed and OpenStream can be called
        // again.
        std::unique_ptr<CMediaFile> file;
        if (HRESULT result = CMediaFile::open(stream, file); FAILED(result)) return result;
        std::vector<Stream> streams;
        for (unsigned index = 0; index < file->format().nb_streams; ++index) {
            const AVStream& source = *file->format().streams[index];
            const AVMediaType kind = source.codecpar->codec_type;
            // Skipped streams take no number: with a subtitle stream at index 0 and audio at index
            // 1, the audio is stream 1 here, while its source->index stays 1 for matching packets.
            if (kind != AVMEDIA_TYPE_AUDIO && kind != AVMEDIA_TYPE_VIDEO) continue;
            Stream& added = streams.emplace_back();
            added.source = &source;
            // The entry is already in the vector, so the first gets 1. find relies on number being
            // the position plus 1.
            added.number = static_cast<WORD>(streams.size());
            added.type = kind == AVMEDIA_TYPE_AUDIO ? WMMEDIATYPE_Audio : WMMEDIATYPE_Video;
            if (kind == AVMEDIA_TYPE_AUDIO) {
                if (HRESULT result = CAudioDecoder::create(source, added.decoder); FAILED(result))
                    return result;
            }
        }
        if (streams.empty()) return NS_E_UNRECOGNIZED_STREAM_TYPE;
        // Moving the unique_ptr does not move the CMediaFile, so the source pointers taken above
        // stay valid.
        file_ = std::move(file);
        streams_ = std::move(streams);
        restart(0, 0);
        return S_OK;
    });
}

HRESULT CSyncReader::Close() {
    std::lock_guard lock(mutex_);
    if (!file_) return NS_E_INVALID_REQUEST;
    if (HRESULT failure = injectedFailure(kName, "Close"); FAILED(failure)) return failure;
    ready_.clear();
    // Before file_.reset(), because each Stream points to an AVStream that belongs to the file.
    streams_.clear();
    file_.reset();
    return S_OK;
}

HRESULT CSyncReader::SetRange(QWORD start, LONGLONG duration) {
    std::lock_guard lock(mutex_);
    if (!file_) return NS_E_INVALID_REQUEST;
    const QWORD length = file_->duration();
    // A length of 0 turns the check against the length off. A start equal to the length is
    // accepted.
    if (duration < 0 || (length && start > length)) return E_INVALIDARG;
    if (HRESULT failure = injectedFailure(kName, "SetRange"); FAILED(failure)) return failure;
    // A start of 20,000,000 (2 s) seeks to 15,000,000; a start of 3,000,000 seeks to 0, as the
    // subtraction would wrap in unsigned arithmetic. The seek comes before restart, so if it fails
    // the queue and the old range remain.
    if (HRESULT result = file_->seek(start > kWarmUp ? start - kWarmUp : 0); FAILED(result)) return result;
    restart(start, duration);
    return S_OK;
}

HRESULT CSyncReader::GetNextSample(WORD streamNumber, INSSBuffer** sample, QWORD* time, QWORD* duration,
                                   DWORD* flags, DWORD* output, WORD* sampleStream) {
    if (!sample || !time || !duration) return E_POINTER;
    *sample = nullptr;
    *time = 0;
    *duration = 0;
    if (flags) *flags = 0;
    if (output) *output = 0;
    if (sampleStream) *sampleStream = 0;
    std::lock_guard lock(mutex_);
    if (!file_) return NS_E_INVALID_REQUEST;
    Stream* wanted = nullptr;
    if (streamNumber != 0) {
        wanted = find(streamNumber);
        if (!wanted) return E_INVALIDARG;
        if (!wanted->selected) return NS_E_INVALID_REQUEST;
    }
    if (HRESULT failure = injectedFailure(kName, "GetNextSample"); FAILED(failure)) return failure;
    return guarded([&] {
        for (;;) {
            // The oldest queued sample that fits. Samples of other streams stay in the queue for
            // later calls.
            auto next = std::find_if(ready_.begin(), ready_.end(), [&](const Sample& queued) {
                return !wanted || queued.number == wanted->number;
            });
            if (next != ready_.end()) {
                // The sample stays queued, so asking again gives the same answer without reading
                // on. One that begins before the end is delivered whole, even if it runs past it.
                if (next->time >= rangeEnd_) return NS_E_NO_MORE_SAMPLES;
                ComPtr<CSampleBuffer> buffer = make<CSampleBuffer>(std::move(next->data));
                *time = next->time;
                *duration = next->duration;
                if (flags) *flags = next->flags;
                if (output) *output = next->number - 1u;
                if (sampleStream) *sampleStream = next->number;
                // Last use of next: erasing from the deque invalidates the iterator, so its fields
                // are copied out before.
                ready_.erase(next);
                *sample = buffer.Detach();
                return S_OK;
            }
            // Reached once the queue has nothing that fits, so samples obtained before a read
            // failure are still delivered before the failure is reported.
            if (endOfData_) return FAILED(file_->readFailure()) ? file_->readFailure() : NS_E_NO_MORE_SAMPLES;
            readPacket(wanted);
        }
    });
}

// May queue nothing, one sample or several, which is why GetNextSample calls it in a loop. Packets
// of other streams met while looking for wanted are passed over, not queued; a caller who wants
// all streams in step reads with stream number 0.
void CSyncReader::readPacket(const Stream* wanted) {
    if (!file_->read(*packet_)) {
        endOfData_ = true;
        // Decoders may hold back audio until they are told that no more comes; a null packet asks
        // for that rest. Streams read compressed have nothing in the decoder to fetch.
        for (Stream& stream : streams_) {
            if (!stream.decoder || stream.compressed || !stream.selected) continue;
            std::vector<DecodedAudio> tail;
            stream.decoder->decode(nullptr, tail);
            for (DecodedAudio& audio : tail) queueDecoded(stream, std::move(audio));
        }
        return;
    }
    // packet_ is reused for each read, so its data must be released on every way out, the early
    // return and an exception included.
    struct Unref {
        AVPacket* packet;
        ~Unref() { av_packet_unref(packet); }
    } unref{packet_};
    // Matches by the file's own index, which differs from number - 1 as soon as OpenStream has
    // skipped a stream.
    auto stream = std::find_if(streams_.begin(), streams_.end(), [&](const Stream& candidate) {
        return candidate.source->index == packet_->stream_index;
    });
    if (stream == streams_.end() || !stream->selected || (wanted && &*stream != wanted)) return;
    if (stream->compressed) {
        // Copies the packet's bytes into the sample, since the packet is released when this method
        // ends.
        queueCompressed(*stream, *packet_);
    } else if (stream->decoder) {
        std::vector<DecodedAudio> decoded;
        stream->decoder->decode(packet_, decoded);
        for (DecodedAudio& audio : decoded) queueDecoded(*stream, std::move(audio));
    }
}

void CSyncReader::queueCompressed(Stream& stream, const AVPacket& packet) {
    // Presentation time where the packet has one, else decoding time; with neither the time
    // becomes 0. Negative times are raised to 0, because as a QWORD they would turn into huge
    // values that look like the end of the range.
    const INT64 stamp = packet.pts != AV_NOPTS_VALUE ? packet.pts : packet.dts;
    const QWORD time =
        stamp == AV_NOPTS_VALUE ? 0 : std::max<INT64>(0, toHundredNanoseconds(*stream.source, stamp));
    const QWORD duration = std::max<INT64>(0, toHundredNanoseconds(*stream.source, packet.duration));
    // With a range start of 20,000,000, a packet at 19,700,000 lasting 200,000 ends before it and
    // is dropped; one lasting 400,000 reaches into the range and is kept whole, with its own time.
    // This return comes before the discontinuity flag is taken, so the flag waits for the first
    // packet that is kept.
    if (time < rangeStart_ && time + duration <= rangeStart_) return;  // the warm-up before the range
    DWORD flags = (packet.flags & AV_PKT_FLAG_KEY) ? WM_SF_CLEANPOINT : 0;
    if (std::exchange(stream.discontinuity, false)) flags |= WM_SF_DISCONTINUITY;
    ready_.push_back(
        {stream.number, std::vector<BYTE>(packet.data, packet.data + packet.size), time, duration, flags});
}

// Only the frame that anchors the timeline is placed by its timestamp; later ones are placed by
// counting the audio frames queued since. Samples therefore join without gaps or overlaps,
// whatever rounding the container's timestamps carry.
void CSyncReader::queueDecoded(Stream& stream, DecodedAudio audio) {
    const INT64 rate = stream.decoder->rate();
    // Bytes of one 16-bit value for each channel: 4 for stereo.
    const std::size_t frameBytes = static_cast<std::size_t>(stream.decoder->channels()) * 2;
    if (!stream.anchored) {
        const INT64 rangeStart = static_cast<INT64>(rangeStart_);
        // A frame without a timestamp is taken to begin at the range start, so it is neither
        // dropped nor cut.
        const INT64 start =
            audio.timestamp == AV_NOPTS_VALUE
                ? rangeStart
                : toHundredNanoseconds(*stream.source, audio.timestamp - startOf(*stream.source));
        const INT64 end = start + av_rescale(audio.frames, kSecond, rate);
        // Still warm-up: the decoder has had the packet, but its sound lies before the range. The
        // stream stays unanchored, so the next frame is tested the same way.
        if (end <= rangeStart) return;
        INT64 origin = start;
        // At 44,100 Hz with a range start of 20,000,000, a frame of 1152 that starts at 19,900,000
        // loses 441 (1764 bytes in stereo). The other 711 start at exactly 20,000,000, and the
        // next sample at 20,161,224.
        if (start < rangeStart) {
            // The frame that straddles the range start loses the part before it.
            const int cut = static_cast<int>(
                std::min<INT64>(av_rescale(rangeStart - start, rate, kSecond), audio.frames));
            audio.pcm.erase(audio.pcm.begin(),
                            audio.pcm.begin() + static_cast<std::ptrdiff_t>(cut * frameBytes));
            audio.frames -= cut;
            origin = rangeStart;
        }
        // Rounding can let the cut take the whole frame; the next one then sets the origin.
        if (audio.frames == 0) return;
        stream.anchored = true;
        stream.origin = origin;
        stream.frames = 0;
    }
    // Both ends are computed from the running total, so rounding errors do not add up. From origin
    // 0 at 44,100 Hz, frames of 1152 start at 0, 261,224 and 522,449; the first two last 261,224
    // and 261,225.
    const QWORD time = stream.origin + av_rescale(stream.frames, kSecond, rate);
    stream.frames += audio.frames;
    const QWORD next = stream.origin + av_rescale(stream.frames, kSecond, rate);
    DWORD flags = WM_SF_CLEANPOINT;
    if (std::exchange(stream.discontinuity, false)) flags |= WM_SF_DISCONTINUITY;
    ready_.push_back({stream.number, std::move(audio.pcm), time, next - time, flags});
}

// Selection and the compressed setting are left alone, so they survive a SetRange. Clearing
// endOfData_ lets reading go on after the end was reached once.
void CSyncReader::restart(QWORD start, LONGLONG duration) {
    ready_.clear();
    endOfData_ = false;
    rangeStart_ = start;
    rangeEnd_ = duration > 0 ? start + static_cast<QWORD>(duration) : kNoEnd;
    for (Stream& stream : streams_) {
        if (stream.decoder) stream.decoder->reset();
        stream.anchored = false;
        stream.discontinuity = true;
    }
}

void CSyncReader::dropQueued(WORD streamNumber) {
    std::erase_if(ready_, [&](const Sample& queued) { return queued.number == streamNumber; });
}

// The pointer stays good while the lock is held: streams_ changes only in OpenStream and Close,
// which take the same lock.
CSyncReader::Stream* CSyncReader::find(WORD streamNumber) {
    if (streamNumber < 1 || streamNumber > streams_.size()) return nullptr;
    return &streams_[streamNumber - 1u];
}

HRESULT CSyncReader::openedStream(WORD streamNumber, Stream*& stream) {
    stream = nullptr;
    if (!file_) return NS_E_INVALID_REQUEST;
    stream = find(streamNumber);
    return stream ? S_OK : E_INVALIDARG;
}

HRESULT CSyncReader::SetStreamsSelected(WORD count, WORD* numbers, WMT_STREAM_SELECTION* selections) {
    if (count && (!numbers || !selections)) return E_POINTER;
    std::lock_guard lock(mutex_);
    if (!file_) return NS_E_INVALID_REQUEST;
    // The whole list is checked before anything is changed, so a bad entry leaves the selection as
    // it was. If a number occurs twice, the later entry wins.
    for (WORD i = 0; i < count; ++i) {
        if (!find(numbers[i]) || selections[i] < WMT_OFF || selections[i] > WMT_ON) return E_INVALIDARG;
    }
    if (HRESULT failure = injectedFailure(kName, "SetStreamsSelected"); FAILED(failure)) return failure;
    for (WORD i = 0; i < count; ++i) {
        Stream& stream = *find(numbers[i]);
        stream.selected = selections[i] != WMT_OFF;
        if (!stream.selected) dropQueued(stream.number);
    }
    return S_OK;
}

HRESULT CSyncReader::GetStreamSelected(WORD streamNumber, WMT_STREAM_SELECTION* selection) {
    if (!selection) return E_POINTER;
    *selection = WMT_OFF;
    std::lock_guard lock(mutex_);
    Stream* stream;
    if (HRESULT result = openedStream(streamNumber, stream); FAILED(result)) return result;
    return serveValue(kName, "GetStreamSelected", selection, stream->selected ? WMT_ON : WMT_OFF);
}

HRESULT CSyncReader::SetReadStreamSamples(WORD streamNumber, BOOL compressed) {
    std::lock_guard lock(mutex_);
    Stream* stream;
    if (HRESULT result = openedStream(streamNumber, stream); FAILED(result)) return result;
    if (HRESULT failure = injectedFailure(kName, "SetReadStreamSamples"); FAILED(failure)) return failure;
    // Any nonzero BOOL counts as true. Setting the mode already in force does nothing and keeps
    // the queued samples.
    if (stream->compressed != static_cast<bool>(compressed)) {
        stream->compressed = compressed;
        dropQueued(streamNumber);
        if (stream->decoder) stream->decoder->reset();
        // The next decoded frame fixes a new origin from its own timestamp, since the frame count
        // does not cover packets read in the other mode.
        stream->anchored = false;
    }
    return S_OK;
}

HRESULT CSyncReader::GetReadStreamSamples(WORD streamNumber, BOOL* compressed) {
    if (!compressed) return E_POINTER;
    *compressed = FALSE;
    std::lock_guard lock(mutex_);
    Stream* stream;
    if (HRESULT result = openedStream(streamNumber, stream); FAILED(result)) return result;
    return serveValue(kName, "GetReadStreamSamples", compressed, stream->compressed ? TRUE : FALSE);
}

HRESULT CSyncReader::GetOutputCount(DWORD* count) {
    if (!count) return E_POINTER;
    *count = 0;
    std::lock_guard lock(mutex_);
    if (!file_) return NS_E_INVALID_REQUEST;
    return serveValue(kName, "GetOutputCount", count, static_cast<DWORD>(streams_.size()));
}

HRESULT CSyncReader::GetOutputProps(DWORD output, IWMOutputMediaProps** props) {
    if (!props) return E_POINTER;
    *props = nullptr;
    std::lock_guard lock(mutex_);
    if (!file_) return NS_E_INVALID_REQUEST;
    if (output >= streams_.size()) return E_INVALIDARG;
    if (HRESULT failure = injectedFailure(kName, "GetOutputProps"); FAILED(failure)) return failure;
    return guarded([&] {
        const Stream& stream = streams_[output];
        const AVCodecParameters& codec = *stream.source->codecpar;
        // Having a decoder is what marks a stream as audio. The PCM format is reported even while
        // the stream is set to be read compressed.
        CMediaType type = stream.decoder ? CMediaType::pcm(static_cast<DWORD>(stream.decoder->rate()),
                                                           static_cast<WORD>(stream.decoder->channels()))
                                         : CMediaType::video(codec.codec_tag, codec.width, codec.height,
                                                             static_cast<DWORD>(codec.bit_rate));
        *props = make<COutputMediaProps>(std::move(type)).Detach();
        return S_OK;
    });
}

HRESULT CSyncReader::GetOutputNumberForStream(WORD streamNumber, DWORD* output) {
    if (!output) return E_POINTER;
    *output = 0;
    std::lock_guard lock(mutex_);
    Stream* stream;
    if (HRESULT result = openedStream(streamNumber, stream); FAILED(result)) return result;
    return serveValue(kName, "GetOutputNumberForStream", output, static_cast<DWORD>(streamNumber - 1u));
}

HRESULT CSyncReader::GetStreamNumberForOutput(DWORD output, WORD* streamNumber) {
    if (!streamNumber) return E_POINTER;
    *streamNumber = 0;
    std::lock_guard lock(mutex_);
    if (!file_) return NS_E_INVALID_REQUEST;
    if (output >= streams_.size()) return E_INVALIDARG;
    return serveValue(kName, "GetStreamNumberForOutput", streamNumber, static_cast<WORD>(output + 1));
}

HRESULT CSyncReader::GetStreamCount(DWORD* count) {
    if (!count) return E_POINTER;
    *count = 0;
    std::lock_guard lock(mutex_);
    if (!file_) return NS_E_INVALID_REQUEST;
    // The profile's methods pass their own interface name here instead of kName.
    return serveValue("IWMProfile", "GetStreamCount", count, static_cast<DWORD>(streams_.size()));
}

HRESULT CSyncReader::GetStream(DWORD index, IWMStreamConfig** config) {
    if (!config) return E_POINTER;
    *config = nullptr;
    if (HRESULT failure = injectedFailure("IWMProfile", "GetStream"); FAILED(failure)) return failure;
    // Keeps index + 1 within a WORD: 65,534 gives 65,535, while 65,535 would wrap to 0. The lock
    // is left to streamConfig, as taking it here too would lock it twice.
    if (index >= std::numeric_limits<WORD>::max()) return E_INVALIDARG;
    return streamConfig(static_cast<WORD>(index + 1), config);
}

HRESULT CSyncReader::GetStreamByNumber(WORD streamNumber, IWMStreamConfig** config) {
    if (!config) return E_POINTER;
    *config = nullptr;
    if (HRESULT failure = injectedFailure("IWMProfile", "GetStreamByNumber"); FAILED(failure)) return failure;
    return streamConfig(streamNumber, config);
}

HRESULT CSyncReader::streamConfig(WORD streamNumber, IWMStreamConfig** config) {
    std::lock_guard lock(mutex_);
    Stream* stream;
    if (HRESULT result = openedStream(streamNumber, stream); FAILED(result)) return result;
    return guarded([&] {
        const AVCodecParameters& codec = *stream->source->codecpar;
        StreamSettings settings;
        settings.type = stream->type;
        settings.number = stream->number;
        // A negative bit rate would become a huge DWORD, so it is raised to 0. The audio format
        // below gets it divided by 8, from bits to bytes: 128,000 gives 16,000.
        settings.bitrate = static_cast<DWORD>(std::max<int64_t>(0, codec.bit_rate));
        // The stream's compressed format, as the file states it.
        settings.mediaType =
            stream->decoder ? CMediaType::compressedAudio(
                                  static_cast<WORD>(codec.codec_tag), static_cast<DWORD>(codec.sample_rate),
                                  static_cast<WORD>(codec.ch_layout.nb_channels), settings.bitrate / 8)
                            : CMediaType::video(codec.codec_tag, codec.width, codec.height, settings.bitrate);
        *config = make<CStreamConfig>(std::move(settings)).Detach();
        return S_OK;
    });
}

}  // namespace zel2::standin
