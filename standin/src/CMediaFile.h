#pragma once

#include <windows.h>
#include <objidl.h>

#include <memory>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

namespace zel2::standin {

/// A media file opened by FFmpeg's demuxers, which know it by its content, not by its name: read
/// through a caller's IStream or from a path. It belongs to one object, which guards it.
class CMediaFile {
public:
    /// Reads through stream only, holding a reference to it until destroyed; while held, the stream
    /// counts as a live object ("IStream held by IWMSyncReader"). Fails with the stream's own result
    /// when reading it failed, otherwise with NS_E_UNRECOGNIZED_STREAM_TYPE for content no demuxer
    /// knows (an empty stream too).
    static HRESULT open(IStream* stream, std::unique_ptr<CMediaFile>& file);
    /// Opens the file at a Windows path. NS_E_FILE_NOT_FOUND when there is no such file,
    /// NS_E_UNRECOGNIZED_STREAM_TYPE as above.
    static HRESULT open(const std::wstring& path, std::unique_ptr<CMediaFile>& file);

    ~CMediaFile();
    CMediaFile(const CMediaFile&) = delete;
    CMediaFile& operator=(const CMediaFile&) = delete;

    AVFormatContext& format() const { return *format_; }
    /// The length the file states, in 100-ns units; 0 when it states none.
    UINT64 duration() const;

    /// The next packet of any stream into packet; false at the end of the data or when reading fails
    /// (then readFailure tells whether the caller's stream failed).
    bool read(AVPacket& packet);
    /// The failure the caller's stream returned, S_OK when it never failed.
    HRESULT readFailure() const;
    /// Moves to a point at or before time (100-ns units from the start of the file).
    HRESULT seek(UINT64 time);

private:
    struct StreamInput;

    CMediaFile() = default;
    HRESULT finishOpening(const char* url, const AVInputFormat* format);

    std::unique_ptr<StreamInput> input_;
    AVFormatContext* format_ = nullptr;
};

/// Converts time stamps of stream to 100-ns units, and back.
INT64 toHundredNanoseconds(const AVStream& stream, INT64 timestamp);
INT64 fromHundredNanoseconds(const AVStream& stream, INT64 time);

}  // namespace zel2::standin
