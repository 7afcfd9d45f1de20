/*
 * Writes a PCM WAV file under a temporary name beside the target and puts it in the target's place
 * on commit(). The constructor writes a header for no data, write() appends samples and counts
 * them, and commit() writes the header again with the final size. Until committed_ is set, the
 * destructor deletes the temporary file, so a run that fails leaves an existing target untouched.
 */
#include "zel2/host/CWavWriter.h"

#include <array>
#include <cstring>

#include "zel2/host/hostError.h"
#include "zel2/host/wideText.h"

namespace zel2::host {

namespace {

void put16(unsigned char* at, std::uint32_t value) {
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void put32(unsigned char* at, std::uint32_t value) {
    put16(at, value);
    put16(at + 2, value >> 16);
}

// The same folder keeps the final move a plain rename, and the process id keeps two processes that
// write the same path apart.
std::wstring temporaryNameFor(const std::wstring& path) {
    return path + L"." + std::to_wstring(GetCurrentProcessId()) + L".partial";
}

}  // namespace

// Members are initialised in the order of their declaration, so path_ has to be declared before
// temporaryPath_, and that before deletedWhenInterrupted_.
CWavWriter::CWavWriter(std::wstring path, int rate, int channels, int bytesPerSample)
    : path_(std::move(path)),
      temporaryPath_(temporaryNameFor(path_)),
      deletedWhenInterrupted_(temporaryPath_),
      rate_(rate),
      channels_(channels),
      bytesPerSample_(bytesPerSample) {
    if (!holds(rate, channels, bytesPerSample))
        throwHostError(L"a WAV file cannot hold " + std::to_wstring(rate) + L" Hz, " +
                       std::to_wstring(channels) + L" channels, " + std::to_wstring(bytesPerSample) +
                       L" bytes per sample");
    // Without this check a folder as target would show only when commit() tries to replace it,
    // after all the work.
    const DWORD attributes = GetFileAttributesW(path_.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throwHostError(path_ + L" is a folder: name a file to write");
    // Shared for deleting: an interruption deletes the file while it is open here.
    file_.reset(CreateFileW(temporaryPath_.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file_) throwHostError(L"cannot write " + path_ + L": " + systemMessage(GetLastError()));
    // A constructor that throws gets no destructor call, so the file is closed and deleted here.
    try {
        writeHeader();
    } catch (...) {
        file_.reset();
        DeleteFileW(temporaryPath_.c_str());
        throw;
    }
}

CWavWriter::~CWavWriter() {
    file_.reset();  // before the file can be deleted
    if (!committed_) DeleteFileW(temporaryPath_.c_str());
}

void CWavWriter::write(const void* data, std::size_t size) {
    // Compares with the room left, as the sum of both sizes could wrap.
    if (size > maxDataBytes - dataBytes_)
        throwHostError(L"the sound passes the 4 GiB that a WAV file can hold: " + path_ +
                       L" stays as it was");
    writeAll(data, size);
    dataBytes_ += size;
}

void CWavWriter::commit() {
    // The pad byte is not counted in dataBytes_; writeHeader() adds it to the RIFF size alone.
    if (dataBytes_ % 2 != 0) {
        const unsigned char pad = 0;
        writeAll(&pad, 1);
    }
    // The position asked for is 0, so INVALID_SET_FILE_POINTER can only mean failure here.
    if (SetFilePointer(file_.get(), 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER)
        throwHostError(L"cannot write " + path_ + L": " + systemMessage(GetLastError()));
    writeHeader();
    // Released first, so that the handle is closed once and a failing close is noticed before the
    // target is replaced.
    const BOOL closed = CloseHandle(file_.release());
    if (!closed) throwHostError(L"cannot write " + path_ + L": " + systemMessage(GetLastError()));
    if (!MoveFileExW(temporaryPath_.c_str(), path_.c_str(), MOVEFILE_REPLACE_EXISTING))
        throwHostError(L"cannot move " + temporaryPath_ + L" to " + path_ + L": " +
                       systemMessage(GetLastError()));
    // Set last: a throw from any step above leaves the deletion to the destructor.
    committed_ = true;
}

void CWavWriter::writeAll(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const DWORD part = static_cast<DWORD>(size < (1u << 30) ? size : (1u << 30));
        DWORD written = 0;
        // A write that succeeds with 0 bytes counts as failed, or the loop would not end.
        if (!WriteFile(file_.get(), bytes, part, &written, nullptr) || written == 0)
            throwHostError(L"cannot write " + path_ + L": " + systemMessage(GetLastError()));
        bytes += written;
        size -= written;
    }
}

// Writes at the current file position, so commit() has to rewind first.
void CWavWriter::writeHeader() {
    const auto data = static_cast<std::uint32_t>(dataBytes_);
    const std::uint32_t blockAlign = static_cast<std::uint32_t>(channels_ * bytesPerSample_);
    std::array<unsigned char, headerBytes> header{};
    std::memcpy(&header[0], "RIFF", 4);
    // Counts what follows this field: 36 bytes of header, the data and its pad byte. For 3 bytes
    // of data that is 40, in a file of 48.
    put32(&header[4], 36 + data + data % 2);
    std::memcpy(&header[8], "WAVEfmt ", 8);
    put32(&header[16], 16);
    put16(&header[20], 1);  // integer PCM
    put16(&header[22], static_cast<std::uint32_t>(channels_));
    put32(&header[24], static_cast<std::uint32_t>(rate_));
    put32(&header[28], static_cast<std::uint32_t>(rate_) * blockAlign);
    put16(&header[32], blockAlign);
    put16(&header[34], static_cast<std::uint32_t>(bytesPerSample_ * 8));
    std::memcpy(&header[36], "data", 4);
    put32(&header[40], data);
    writeAll(header.data(), header.size());
}

}  // namespace zel2::host
