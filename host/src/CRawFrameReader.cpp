/*
 * Reads a file of bare 4-byte pixels, one whole frame at a time. The constructor works out frames_
 * from the file's size and refuses a file that is empty or ends inside a frame. readFrame goes on
 * from the handle's current position, and rewind puts that back to the start for another pass.
 */
#include "zel2/host/CRawFrameReader.h"

#include <limits>

#include "zel2/host/hostError.h"
#include "zel2/host/pathChecks.h"
#include "zel2/host/wideText.h"

namespace zel2::host {

// The bytes of one frame, 307200 for 320x240, or -1 when a side is not positive or the result does
// not fit an int.
std::int64_t frameBytes(int width, int height) {
    if (width <= 0 || height <= 0) return -1;
    // Multiplied in 64 bits, since 30000x20000 already gives 2400000000, more than an int holds.
    const std::int64_t bytes = std::int64_t{width} * height * 4;
    return bytes <= std::numeric_limits<int>::max() ? bytes : -1;
}

CRawFrameReader::CRawFrameReader(std::wstring path, int width, int height, bool bottomUp)
    : path_(std::move(path)), width_(width), height_(height), bottomUp_(bottomUp) {
    const std::wstring size = std::to_wstring(width) + L"x" + std::to_wstring(height);
    const std::int64_t frame = frameBytes(width, height);
    // This must come before the divisions below, which need a frame above 0.
    if (frame < 0) throwHostError(L"frames of " + size + L" cannot be read: no size, or over 2 GiB a frame");
    file_ = openToRead(path_);
    LARGE_INTEGER fileSize{};
    if (!GetFileSizeEx(file_.get(), &fileSize))
        throwHostError(L"cannot read " + path_ + L": " + systemMessage(GetLastError()));
    const std::int64_t bytes = fileSize.QuadPart;
    const std::wstring frameText = L"frames of " + size + L" (" + std::to_wstring(frame) + L" bytes each)";
    std::wstring wrong;
    if (bytes == 0) {
        wrong = L" holds no frame: it is empty";
    } else if (bytes % frame != 0) {
        // For 320x240, a file of 700000 bytes is reported as 2 frames and 85600 bytes more.
        wrong = L" ends inside a frame: its " + std::to_wstring(bytes) + L" bytes are " +
                std::to_wstring(bytes / frame) + L" " + frameText + L" and " +
                std::to_wstring(bytes % frame) + L" bytes more";
    } else if (bytes / frame > std::numeric_limits<int>::max()) {
        wrong = L" holds more frames than can be counted";
    }
    if (!wrong.empty()) throwHostError(path_ + wrong);
    frames_ = static_cast<int>(bytes / frame);
}

// The caller's buffer must hold a whole frame, as frameBytes counts it.
void CRawFrameReader::readFrame(void* pixels) {
    const DWORD size = static_cast<DWORD>(frameBytes(width_, height_));
    auto* bytes = static_cast<unsigned char*>(pixels);
    DWORD done = 0;
    // One ReadFile may give less than asked, so the loop goes on until the frame is full.
    while (done < size) {
        DWORD got = 0;
        if (!ReadFile(file_.get(), bytes + done, size - done, &got, nullptr))
            throwHostError(L"cannot read " + path_ + L": " + systemMessage(GetLastError()));
        // Zero bytes means the end of the file; without this throw the loop would never finish.
        if (got == 0) throwHostError(path_ + L" ended before its last frame: it changed while being read");
        done += got;
    }
}

void CRawFrameReader::rewind() {
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(file_.get(), start, nullptr, FILE_BEGIN))
        throwHostError(L"cannot read " + path_ + L" again: " + systemMessage(GetLastError()));
}

}  // namespace zel2::host
