#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "vora/win32/base/win32Toolkit.h"

#include "zel2/host/pcmInput.h"

namespace zel2::host {

/// Reads the samples of a PCM WAV file as they lie in it, a piece at a time: 8-bit unsigned, or 16,
/// 24 or 32-bit signed little-endian, in the plain WAV form or the extensible one with the PCM
/// sub-format, as ffmpeg writes them. Chunks other than "fmt " and "data" are skipped. A data size
/// that runs past the end of the file (a WAV written to a pipe leaves it unknown) is cut to the file;
/// a partial frame at the end is left out, so read always gives whole frames. One thread at a time.
class CWavReader final : public IPcmInput {
public:
    /// Reads the header. Throws vora::CError naming the file and what is wrong with it: it cannot be
    /// opened, is no RIFF WAVE file, ends inside its header, holds no "fmt " or "data" chunk, or has
    /// samples other than integer PCM of 8 to 32 bits.
    explicit CWavReader(std::wstring path);
    CWavReader(const CWavReader&) = delete;
    CWavReader& operator=(const CWavReader&) = delete;

    int rate() const override { return rate_; }
    int channels() const override { return channels_; }
    int bytesPerSample() const override { return bytesPerSample_; }
    double seconds() const override;
    /// Whole frames of samples, at most size bytes; 0 at the end. Throws vora::CError when the
    /// disk fails.
    std::size_t read(void* data, std::size_t size) override;

    /// The bytes of samples the file holds, whole frames only.
    std::uint64_t dataBytes() const { return dataBytes_; }

private:
    std::size_t readSome(void* data, std::size_t size);
    void readExactly(void* data, std::size_t size, const wchar_t* what);
    void skip(std::uint64_t bytes, const wchar_t* what);
    [[noreturn]] void malformed(const std::wstring& why) const;

    const std::wstring path_;
    vora::win32::UniqueHandle file_;
    int rate_ = 0;
    int channels_ = 0;
    int bytesPerSample_ = 0;
    std::uint64_t dataBytes_ = 0;
    std::uint64_t left_ = 0;
};

}  // namespace zel2::host
