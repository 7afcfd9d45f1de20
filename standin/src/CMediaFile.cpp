#include "CMediaFile.h"

#include <nserror.h>

#include <utility>

#include <wrl/client.h>

#include "LiveObjects.h"
#include "Text.h"

namespace zel2::standin {

namespace {

constexpr int kInputBufferSize = 64 * 1024;

// A runtime keeps its diagnostics to itself; results say what went wrong.
[[maybe_unused]] const bool quietLibraries = (av_log_set_level(AV_LOG_QUIET), true);
constexpr AVRational kHundredNanoseconds{1, 10'000'000};

}  // namespace

/// The caller's IStream as FFmpeg's input. FFmpeg calls it only inside the owner's calls, so on the
/// owner's thread; the stream is never used from elsewhere.
struct CMediaFile::StreamInput {
    explicit StreamInput(IStream* source) : stream(source) {}
    ~StreamInput() {
        if (io) av_freep(&io->buffer);
        avio_context_free(&io);
    }

    static int read(void* opaque, uint8_t* buffer, int size) {
        auto& self = *static_cast<StreamInput*>(opaque);
        ULONG got = 0;
        if (HRESULT result = self.stream->Read(buffer, static_cast<ULONG>(size), &got); FAILED(result)) {
            self.failure = result;
            return AVERROR(EIO);
        }
        return got ? static_cast<int>(got) : AVERROR_EOF;
    }

    static int64_t seek(void* opaque, int64_t offset, int whence) {
        auto& self = *static_cast<StreamInput*>(opaque);
        whence &= ~AVSEEK_FORCE;
        if (whence == AVSEEK_SIZE) return self.size();
        if (whence == SEEK_END) {
            // Counted from the start: a caller's stream may read a move from its end either way round.
            const int64_t size = self.size();
            if (size < 0) return size;
            offset += size;
            whence = SEEK_SET;
        }
        return self.moveTo(offset, whence == SEEK_SET ? STREAM_SEEK_SET : STREAM_SEEK_CUR);
    }

    int64_t moveTo(int64_t offset, DWORD origin) {
        LARGE_INTEGER move;
        move.QuadPart = offset;
        ULARGE_INTEGER position{};
        if (HRESULT result = stream->Seek(move, origin, &position); FAILED(result)) {
            failure = result;
            return AVERROR(EIO);
        }
        return static_cast<int64_t>(position.QuadPart);
    }

    int64_t size() {
        STATSTG status{};
        if (SUCCEEDED(stream->Stat(&status, STATFLAG_NONAME))) {
            if (status.pwcsName) CoTaskMemFree(status.pwcsName);  // a stream that ignored the flag
            return static_cast<int64_t>(status.cbSize.QuadPart);
        }
        // Without Stat, the end is where a seek to it lands.
        const int64_t here = moveTo(0, STREAM_SEEK_CUR);
        if (here < 0) return here;
        const int64_t end = moveTo(0, STREAM_SEEK_END);
        moveTo(here, STREAM_SEEK_SET);
        return end;
    }

    Microsoft::WRL::ComPtr<IStream> stream;
    CLiveObject live{"IStream held by IWMSyncReader"};
    AVIOContext* io = nullptr;
    HRESULT failure = S_OK;
};

HRESULT CMediaFile::open(IStream* stream, std::unique_ptr<CMediaFile>& file) {
    file.reset();
    if (!stream) return E_POINTER;
    std::unique_ptr<CMediaFile> opened(new CMediaFile);
    opened->input_ = std::make_unique<StreamInput>(stream);
    StreamInput& input = *opened->input_;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kInputBufferSize));
    if (!buffer) return E_OUTOFMEMORY;
    input.io = avio_alloc_context(buffer, kInputBufferSize, 0, &input, &StreamInput::read, nullptr,
                                  &StreamInput::seek);
    if (!input.io) {
        av_free(buffer);
        return E_OUTOFMEMORY;
    }
    const AVInputFormat* format = nullptr;
    if (av_probe_input_buffer2(input.io, &format, "", nullptr, 0, 0) < 0 || !format)
        return FAILED(input.failure) ? input.failure : NS_E_UNRECOGNIZED_STREAM_TYPE;

    opened->format_ = avformat_alloc_context();
    if (!opened->format_) return E_OUTOFMEMORY;
    opened->format_->pb = input.io;
    opened->format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (HRESULT result = opened->finishOpening("", format); FAILED(result))
        return FAILED(input.failure) ? input.failure : result;
    file = std::move(opened);
    return S_OK;
}

HRESULT CMediaFile::open(const std::wstring& path, std::unique_ptr<CMediaFile>& file) {
    file.reset();
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return NS_E_FILE_NOT_FOUND;
    std::unique_ptr<CMediaFile> opened(new CMediaFile);
    if (HRESULT result = opened->finishOpening(utf8(path).c_str(), nullptr); FAILED(result)) return result;
    file = std::move(opened);
    return S_OK;
}

HRESULT CMediaFile::finishOpening(const char* url, const AVInputFormat* format) {
    // On failure avformat_open_input frees the context and nulls the pointer; the custom input stays ours.
    if (avformat_open_input(&format_, url, format, nullptr) < 0) return NS_E_UNRECOGNIZED_STREAM_TYPE;
    if (avformat_find_stream_info(format_, nullptr) < 0) return NS_E_UNRECOGNIZED_STREAM_TYPE;
    return S_OK;
}

CMediaFile::~CMediaFile() {
    if (format_) avformat_close_input(&format_);
}

UINT64 CMediaFile::duration() const {
    if (format_->duration == AV_NOPTS_VALUE || format_->duration <= 0) return 0;
    return static_cast<UINT64>(av_rescale_q(format_->duration, AV_TIME_BASE_Q, kHundredNanoseconds));
}

bool CMediaFile::read(AVPacket& packet) {
    return av_read_frame(format_, &packet) >= 0;
}

HRESULT CMediaFile::readFailure() const {
    return input_ ? input_->failure : S_OK;
}

HRESULT CMediaFile::seek(UINT64 time) {
    // Time counts from the file's start time (where an MP3 decoder's delay ends, for one), but the
    // start itself is the first packet, which may lie before it.
    int64_t target = av_rescale_q(static_cast<int64_t>(time), kHundredNanoseconds, AV_TIME_BASE_Q);
    if (time > 0 && format_->start_time != AV_NOPTS_VALUE) target += format_->start_time;
    if (av_seek_frame(format_, -1, target, AVSEEK_FLAG_BACKWARD) < 0) {
        if (FAILED(readFailure())) return readFailure();
        return NS_E_INVALID_REQUEST;
    }
    return S_OK;
}

INT64 toHundredNanoseconds(const AVStream& stream, INT64 timestamp) {
    return av_rescale_q(timestamp, stream.time_base, kHundredNanoseconds);
}

INT64 fromHundredNanoseconds(const AVStream& stream, INT64 time) {
    return av_rescale_q(time, kHundredNanoseconds, stream.time_base);
}

}  // namespace zel2::standin
