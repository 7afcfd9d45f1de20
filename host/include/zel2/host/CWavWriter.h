#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "vora/win32/base/win32Toolkit.h"

#include "zel2/host/interruption.h"

namespace zel2::host {

/// Writes interleaved PCM samples as a canonical WAV file (a RIFF header of 44 bytes, "fmt " and
/// "data"): 8-bit samples are unsigned, 16, 24 and 32-bit ones signed little-endian, as the bytes per
/// sample say. The samples go straight to the file as they come; the writer keeps nothing of them.
///
/// The file appears under its name only through commit: until then it is a temporary file beside it,
/// which the destructor deletes. So an existing file of that name is replaced only by a complete
/// WAV, and never touched when writing fails or stops before commit. One thread at a time.
class CWavWriter {
public:
    /// RIFF sizes are 32-bit: the data may not grow past this many bytes.
    static constexpr std::uint64_t maxDataBytes = 0xFFFFFFFFull - 36 - 1;
    static constexpr int headerBytes = 44;

    /// Whether a WAV file can hold the format: the header's byte rate is 32-bit and its block
    /// alignment 16-bit, and samples are 1 to 4 bytes.
    static bool holds(int rate, int channels, int bytesPerSample) {
        return bytesPerSample >= 1 && bytesPerSample <= 4 && channels >= 1 &&
               channels <= 0xFFFF / bytesPerSample && rate >= 1 &&
               static_cast<std::uint64_t>(rate) * channels * bytesPerSample <= 0xFFFFFFFFull;
    }

    /// Throws vora::CError when the format has no WAV form (a rate or channel count out of range,
    /// bytes per sample other than 1 to 4), when the path is a folder, or when the temporary file
    /// cannot be made.
    CWavWriter(std::wstring path, int rate, int channels, int bytesPerSample);
    /// Deletes the temporary file unless commit succeeded.
    ~CWavWriter();
    CWavWriter(const CWavWriter&) = delete;
    CWavWriter& operator=(const CWavWriter&) = delete;

    /// Appends the bytes as they stand. Throws vora::CError when the disk refuses them or the data
    /// would pass maxDataBytes; the temporary file then stays until the destructor removes it.
    void write(const void* data, std::size_t size);
    /// Writes the final sizes into the header (and a pad byte after odd data, as RIFF asks), closes
    /// the file and moves it over the path. Throws vora::CError when any of that fails.
    void commit();

    std::uint64_t dataBytes() const { return dataBytes_; }
    /// Where the samples go until commit.
    const std::wstring& temporaryPath() const { return temporaryPath_; }

private:
    void writeAll(const void* data, std::size_t size);
    void writeHeader();

    const std::wstring path_;
    const std::wstring temporaryPath_;
    const CTemporaryFileName deletedWhenInterrupted_;
    const int rate_;
    const int channels_;
    const int bytesPerSample_;
    vora::win32::UniqueHandle file_;
    std::uint64_t dataBytes_ = 0;
    bool committed_ = false;
};

}  // namespace zel2::host
