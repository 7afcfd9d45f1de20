/*
 * Muxes encoded audio and video into an ASF file through FFmpeg, with all bytes going out through
 * a Windows handle. A sample opens its stream's encoder on first use, is encoded, and its packets
 * are handed to the muxer, or queued while another encoder is still unopened and the header cannot
 * be written. One stream number indexes the settings, the encoders and FFmpeg's streams alike. The
 * first Windows-level write error is not visible to FFmpeg's callers, so it is kept beside the
 * handle and preferred over the muxer's own result. Finishing opens the remaining encoders, drains
 * them all and then writes the trailer.
 */
#include "CAsfOutput.h"

#include <nserror.h>

#include <algorithm>

#include "CAudioEncoder.h"
#include "CVideoEncoder.h"

namespace zel2::standin {

namespace {
constexpr int kOutputBufferSize = 64 * 1024;
}

/// The file as FFmpeg's output, written through its Windows handle.
struct CAsfOutput::FileOutput {
    ~FileOutput() {
        // FFmpeg may have replaced the buffer since it was handed over, so it is freed through the
        // context, which does not free it itself. The handle closes last.
        if (io) av_freep(&io->buffer);
        avio_context_free(&io);
        if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }

    static int write(void* opaque, uint8_t* buffer, int size) {
        auto& self = *static_cast<FileOutput*>(opaque);
        DWORD written = 0;
        if (!WriteFile(self.handle, buffer, static_cast<DWORD>(size), &written, nullptr) ||
            written != static_cast<DWORD>(size)) {
            // FFmpeg only gets a general I/O error back, so the Windows error is stored here for
            // failure() to return. It is never reset. A short write that leaves no error code
            // counts as a full disk.
            const DWORD error = GetLastError();
            self.failure = HRESULT_FROM_WIN32(error ? error : ERROR_DISK_FULL);
            return AVERROR(EIO);
        }
        return size;
    }

    static int64_t seek(void* opaque, int64_t offset, int whence) {
        auto& self = *static_cast<FileOutput*>(opaque);
        LARGE_INTEGER move;
        move.QuadPart = offset;
        LARGE_INTEGER position{};
        // AVSEEK_FORCE is a flag mixed into whence and has to go before the comparisons.
        // AVSEEK_SIZE is a question about the file's size and leaves the position alone.
        whence &= ~AVSEEK_FORCE;
        if (whence == AVSEEK_SIZE) {
            LARGE_INTEGER size{};
            return GetFileSizeEx(self.handle, &size) ? size.QuadPart : AVERROR(EIO);
        }
        const DWORD origin = whence == SEEK_SET ? FILE_BEGIN : whence == SEEK_CUR ? FILE_CURRENT : FILE_END;
        if (!SetFilePointerEx(self.handle, move, &position, origin)) return AVERROR(EIO);
        return position.QuadPart;
    }

    HANDLE handle = INVALID_HANDLE_VALUE;
    AVIOContext* io = nullptr;
    HRESULT failure = S_OK;
};

HRESULT CAsfOutput::create(const std::wstring& path, std::vector<OutputStream> streams,
                           std::unique_ptr<CAsfOutput>& output) {
    output.reset();
    std::unique_ptr<CAsfOutput> made(new CAsfOutput);
    made->file_ = std::make_unique<FileOutput>();
    FileOutput& file = *made->file_;
    file.handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file.handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_WRITE_PROTECT)
            return E_ACCESSDENIED;
        return HRESULT_FROM_WIN32(error);
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(kOutputBufferSize));
    if (!buffer) return E_OUTOFMEMORY;
    file.io = avio_alloc_context(buffer, kOutputBufferSize, 1, &file, nullptr, &FileOutput::write,
                                 &FileOutput::seek);
    // Until the context exists the buffer belongs to this function. Afterwards FileOutput's
    // destructor frees it, which is why the later early returns need no cleanup.
    if (!file.io) {
        av_free(buffer);
        return E_OUTOFMEMORY;
    }
    if (avformat_alloc_output_context2(&made->format_, nullptr, "asf", nullptr) < 0) return E_OUTOFMEMORY;
    made->format_->pb = file.io;
    for (const OutputStream& stream : streams) {
        // One FFmpeg stream and one encoder are added per turn, in the same order, so that both
        // can be indexed by the caller's stream number.
        if (!avformat_new_stream(made->format_, nullptr)) return E_OUTOFMEMORY;
        if (stream.settings.type == WMMEDIATYPE_Audio) {
            made->encoders_.push_back(std::make_unique<CAudioEncoder>(
                stream.input, *stream.settings.mediaType.wave(), stream.bitrate));
        } else {
            made->encoders_.push_back(
                std::make_unique<CVideoEncoder>(stream.input, *stream.settings.mediaType.videoInfo(),
                                                stream.bitrate, stream.settings.keyFrameSpacing));
        }
    }
    made->streams_ = std::move(streams);
    output = std::move(made);
    return S_OK;
}

CAsfOutput::~CAsfOutput() {
    encoders_.clear();
    if (format_) {
        format_->pb = nullptr;  // the file's own
        avformat_free_context(format_);
    }
}

HRESULT CAsfOutput::failure(HRESULT fallback) const {
    return FAILED(file_->failure) ? file_->failure : fallback;
}

HRESULT CAsfOutput::openEncoder(std::size_t stream) {
    if (encoders_[stream]->isOpen()) return S_OK;
    AVStream& target = *format_->streams[stream];
    // Opening fills the stream's codec parameters, which the header is then written from.
    if (HRESULT result = encoders_[stream]->open(*target.codecpar); FAILED(result)) return result;
    return writeHeaderWhenReady();
}

HRESULT CAsfOutput::writeHeaderWhenReady() {
    if (headerWritten_) return S_OK;
    // The header describes all streams, so a single unopened encoder holds it back. With sound and
    // video, the first sound sample leaves its packets waiting until the first video sample
    // arrives.
    if (!std::all_of(encoders_.begin(), encoders_.end(),
                     [](const auto& encoder) { return encoder->isOpen(); }))
        return S_OK;
    if (avformat_write_header(format_, nullptr) < 0) return failure(NS_E_INVALID_OUTPUT_FORMAT);
    headerWritten_ = true;
    // Muxing an empty list sends the packets that waited for the header.
    std::vector<EncodedPacket> none;
    return mux(none);
}

HRESULT CAsfOutput::mux(std::vector<EncodedPacket>& packets) {
    if (!headerWritten_) {
        // Which stream each packet belongs to travels with it.
        for (EncodedPacket& packet : packets) waiting_.emplace_back(packet->stream_index, std::move(packet));
        packets.clear();
        return S_OK;
    }
    auto send = [&](std::size_t stream, AVPacket& packet) {
        packet.stream_index = static_cast<int>(stream);
        // Packets arrive timed in 100-ns units, while the muxer chose its own time base when the
        // header was written. With a base of 1/1000, 25,000,000 units become 2,500.
        av_packet_rescale_ts(&packet, kHundredNanosecondBase, format_->streams[stream]->time_base);
        return av_interleaved_write_frame(format_, &packet) < 0 ? failure(E_FAIL) : S_OK;
    };
    // Waiting packets go first, since they are older than the ones passed in.
    for (auto& [stream, packet] : waiting_)
        if (HRESULT result = send(stream, *packet); FAILED(result)) return result;
    waiting_.clear();
    for (EncodedPacket& packet : packets)
        if (HRESULT result = send(static_cast<std::size_t>(packet->stream_index), *packet); FAILED(result))
            return result;
    packets.clear();
    return S_OK;
}

HRESULT CAsfOutput::write(std::size_t stream, ULONGLONG time, const BYTE* data, DWORD length) {
    if (HRESULT result = openEncoder(stream); FAILED(result)) return result;
    std::vector<EncodedPacket> packets;
    if (HRESULT result = encoders_[stream]->encode(time, data, length, packets); FAILED(result))
        return result;
    for (EncodedPacket& packet : packets) packet->stream_index = static_cast<int>(stream);
    return mux(packets);
}

HRESULT CAsfOutput::beginAnalysis(std::size_t stream) {
    // Analysis goes straight to the encoder: it neither opens it through openEncoder nor yields
    // packets, so it cannot cause the header to be written.
    return encoders_[stream]->beginAnalysis();
}

HRESULT CAsfOutput::analyse(std::size_t stream, ULONGLONG time, const BYTE* data, DWORD length) {
    return encoders_[stream]->analyse(time, data, length);
}

HRESULT CAsfOutput::endAnalysis(std::size_t stream) {
    return encoders_[stream]->endAnalysis();
}

HRESULT CAsfOutput::flush() {
    // avio_flush returns nothing, so an error shows only in the failure that the write callback
    // recorded.
    if (headerWritten_) avio_flush(format_->pb);
    return failure(S_OK);
}

HRESULT CAsfOutput::finish() {
    // A stream that never got a sample is opened here. Otherwise the header would still be missing
    // when the trailer is written, and the other streams' packets would stay in the queue.
    for (std::size_t stream = 0; stream < encoders_.size(); ++stream)
        if (HRESULT result = openEncoder(stream); FAILED(result)) return result;
    for (std::size_t stream = 0; stream < encoders_.size(); ++stream) {
        std::vector<EncodedPacket> packets;
        if (HRESULT result = encoders_[stream]->drain(packets); FAILED(result)) return result;
        for (EncodedPacket& packet : packets) packet->stream_index = static_cast<int>(stream);
        if (HRESULT result = mux(packets); FAILED(result)) return result;
    }
    if (av_write_trailer(format_) < 0) return failure(E_FAIL);
    avio_flush(format_->pb);
    // The last bytes may reach the disk only in the flush above, so a write error can appear after
    // the trailer itself succeeded.
    if (FAILED(file_->failure)) return file_->failure;
    return FlushFileBuffers(file_->handle) ? S_OK : HRESULT_FROM_WIN32(GetLastError());
}

}  // namespace zel2::standin
