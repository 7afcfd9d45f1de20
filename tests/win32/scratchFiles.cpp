/*
 * Gives tests uniquely named files in the current folder, with plain Win32 calls to write, read,
 * hold and delete them. The constructor settles name and full path once; file access goes through
 * the full path, while relativeURI depends on the folder that is current when it is used.
 */
#include "scratchFiles.h"

#include <atomic>
#include <stdexcept>
#include <vector>

#include "support/tempFolder.h"
#include "vora/text/stringConv.h"
#include "vora/uri/CURI.h"

namespace vora::win32::test {

namespace {

std::wstring fullPathOf(const std::wstring& name) {
    // With size 0 the call returns the length needed including the terminator, which the second
    // call then fills.
    std::vector<wchar_t> buffer(GetFullPathNameW(name.c_str(), 0, nullptr, nullptr));
    GetFullPathNameW(name.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    return buffer.data();
}

// Turns each char into one wchar_t without decoding, so stems have to be ASCII.
std::wstring widen(std::string_view text) {
    return std::wstring(text.begin(), text.end());
}

}  // namespace

ScratchFile::ScratchFile(std::string_view stem) {
    // The counter separates the files of one process and the process id those of parallel ones.
    static std::atomic<int> counter{0};
    name_ = widen(stem) + L"-" + vora::test::beyondBMP + L"-" + std::to_wstring(GetCurrentProcessId()) +
            L"-" + std::to_wstring(++counter) + L".tmp";
    path_ = fullPathOf(name_);
}

ScratchFile::~ScratchFile() {
    // The result is ignored, as the file may not have been made. A handle still open without
    // FILE_SHARE_DELETE would keep it there.
    DeleteFileW(path_.c_str());
}

P<IURI> ScratchFile::uri() const {
    return fileURI(path_);
}

P<IURI> ScratchFile::relativeURI() const {
    return newObject<CURI>(stringFromWChar(name_.c_str(), -1));
}

void ScratchFile::write(std::string_view bytes) const {
    // Share mode 0 makes this fail while another handle is open.
    const UniqueHandle file(
        CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file || !WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        throw std::runtime_error("the scratch file could not be written");
}

std::string ScratchFile::read() const {
    const UniqueHandle file(CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw std::runtime_error("the scratch file could not be opened");
    std::string bytes;
    char buffer[4096];
    // A successful read of 0 bytes marks the end of the file.
    for (DWORD count = 0; ReadFile(file.get(), buffer, sizeof buffer, &count, nullptr) && count > 0;)
        bytes.append(buffer, count);
    return bytes;
}

bool ScratchFile::exists() const {
    return GetFileAttributesW(path_.c_str()) != INVALID_FILE_ATTRIBUTES;
}

UniqueHandle ScratchFile::hold(DWORD access, DWORD share) const {
    // OPEN_ALWAYS makes the file when it is missing.
    UniqueHandle file(
        CreateFileW(path_.c_str(), access, share, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw std::runtime_error("the scratch file could not be held");
    return file;
}

P<IURI> fileURI(const std::wstring& path) {
    std::wstring text = L"file:///" + path;
    for (wchar_t& c : text)
        if (c == L'\\') c = L'/';
    return newObject<CURI>(stringFromWChar(text.c_str(), -1));
}

}  // namespace vora::win32::test
