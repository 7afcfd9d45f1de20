#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "CMediaType.h"
#include "CStreamConfig.h"
#include "CStreamEncoder.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace zel2::standin {

/// One stream of a file being written: the profile's stream, the format of its input and the bit rate
/// to encode at.
struct OutputStream {
    StreamSettings settings;
    CMediaType input;
    DWORD bitrate;
};

/// A file being written through FFmpeg's ASF muxer: the file itself, opened by the Windows path so that
/// the system decides who may write it, and one encoder a stream. The header goes out once every
/// encoder is open (with its first sample); packets wait until then. Belongs to one writer, which
/// guards it.
class CAsfOutput {
public:
    /// Creates (or empties) the file. E_ACCESSDENIED when it may not be written (a read-only file, a
    /// folder, a file another program holds), the system's error as an HRESULT otherwise.
    static HRESULT create(const std::wstring& path, std::vector<OutputStream> streams,
                          std::unique_ptr<CAsfOutput>& output);
    /// Closes the file; one that was not finished stays as far as it was written.
    ~CAsfOutput();
    CAsfOutput(const CAsfOutput&) = delete;
    CAsfOutput& operator=(const CAsfOutput&) = delete;

    /// A sample of a stream's input at time (100-ns units). The encoder's failure, or the file's
    /// when writing it failed.
    HRESULT write(std::size_t stream, ULONGLONG time, const BYTE* data, DWORD length);
    HRESULT beginAnalysis(std::size_t stream);
    HRESULT analyse(std::size_t stream, ULONGLONG time, const BYTE* data, DWORD length);
    HRESULT endAnalysis(std::size_t stream);
    /// Writes what the muxer has buffered to the file.
    HRESULT flush();
    /// Encodes what is held back and completes the file. Once only.
    HRESULT finish();

private:
    struct FileOutput;

    CAsfOutput() = default;
    HRESULT openEncoder(std::size_t stream);
    HRESULT mux(std::vector<EncodedPacket>& packets);
    HRESULT writeHeaderWhenReady();
    /// The file's failure when writing it failed, else fallback.
    HRESULT failure(HRESULT fallback) const;

    std::unique_ptr<FileOutput> file_;
    AVFormatContext* format_ = nullptr;
    std::vector<OutputStream> streams_;
    std::vector<std::unique_ptr<CStreamEncoder>> encoders_;
    std::vector<std::pair<std::size_t, EncodedPacket>> waiting_;  // packets before the header
    bool headerWritten_ = false;
};

}  // namespace zel2::standin
